/*
 * Builds the form described by kPagesForm inside a harness UI session and checks it through the
 * screen and the controls' own state. PagesWindow binds typed references to the controls by name.
 * UiPagesTest creates the session before the window, then loads the form and pumps messages until
 * idle. The tests cover tab pages showing and hiding their children, position offsets, menu
 * clicks, pictures decoded from PNG and JPEG bytes, picture-button states, frame clipping and
 * menu-title highlighting. SolidPng and GreyJpeg make the image bytes. PixelAt and TitleColour
 * pump pending paints before they read screen pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/ui/form.h"
#include "platform/ui/menu_bar.h"
#include "platform/window/window.h"
#include "support/ui_harness.h"

// Last: it defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace {

using namespace win;
using ui::Kind;

// After kind, name and parent name, each entry gives x, y, width, height and text. The trailing
// number on children of 高级选择夹1 selects their page (0 for 标签2, 1 for 外形框3). The tab text holds two
// newline-separated titles, so PageCount is 2. 图片框1 starts at x 50 in an 80-wide frame and
// overhangs it. 透明标签1 shares 画板1's origin and covers only its top 20 rows.
const ui::FormSpec kPagesForm{
    "页面",
    30,
    30,
    400,
    360,
    {
        {Kind::MenuItem, "功能", "", 0, 0, 0, 0, "功能"},
        {Kind::MenuItem, "设置", "功能", 0, 0, 0, 0, "设置"},
        {Kind::MenuItem, "分隔", "功能", 0, 0, 0, 0, "-"},
        {Kind::MenuItem, "更新", "功能", 0, 0, 0, 0, "检查更新"},
        {Kind::MenuItem, "帮助", "", 0, 0, 0, 0, "帮助"},
        {Kind::MenuItem, "关于", "帮助", 0, 0, 0, 0, "关于"},
        {Kind::Label, "标签1", "", 0, 0, 60, 20, "顶端"},
        {Kind::TabControl, "高级选择夹1", "", 0, 30, 390, 200, "集数\n剧场版"},
        {Kind::Label, "标签2", "高级选择夹1", 5, 5, 100, 20, "第一页", 0},
        {Kind::Frame, "外形框3", "高级选择夹1", 5, 5, 80, 40, "", 1},
        {Kind::PictureBox, "图片框1", "外形框3", 50, 0, 100, 20, "", 0},
        {Kind::PictureBox, "画板1", "", 200, 240, 60, 40},
        {Kind::TransparentLabel, "透明标签1", "", 200, 240, 60, 20, "透明"},
        {Kind::PictureButton, "图形按钮1", "", 280, 240, 40, 20},
    },
};

// The reference members are initialised after the Form base constructor has run, so every Get
// lookup sees the controls built from kPagesForm.
struct PagesWindow : ui::Form {
    PagesWindow() : Form(kPagesForm) {}
    ui::MenuItem& 功能 = Get<ui::MenuItem>("功能");
    ui::MenuItem& 设置 = Get<ui::MenuItem>("设置");
    ui::MenuItem& 分隔 = Get<ui::MenuItem>("分隔");
    ui::MenuItem& 更新 = Get<ui::MenuItem>("更新");
    ui::MenuItem& 帮助 = Get<ui::MenuItem>("帮助");
    ui::Label& 标签1 = Get<ui::Label>("标签1");
    ui::TabControl& 高级选择夹1 = Get<ui::TabControl>("高级选择夹1");
    ui::Label& 标签2 = Get<ui::Label>("标签2");
    ui::Frame& 外形框3 = Get<ui::Frame>("外形框3");
    ui::PictureBox& 图片框1 = Get<ui::PictureBox>("图片框1");
    ui::PictureBox& 画板1 = Get<ui::PictureBox>("画板1");
    ui::TransparentLabel& 透明标签1 = Get<ui::TransparentLabel>("透明标签1");
    ui::PictureButton& 图形按钮1 = Get<ui::PictureButton>("图形按钮1");
};

// Every pixel holds the same ARGB value. width * height is multiplied as int before it becomes the
// vector size.
std::string SolidPng(int width, int height, std::uint32_t argb) {
    display::Image image{width, height,
                         std::vector<std::uint32_t>(std::size_t(width * height), argb)};
    return display::EncodePng(image);
}

// A JPEG of one grey level.
std::string GreyJpeg(int width, int height, unsigned char level) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // libjpeg needs the error manager attached before jpeg_create_compress, which may already
    // report errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The memory destination grows buffer as data is written and sets buffer and size when
    // compression finishes.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // All three components of every pixel equal level, giving a neutral grey.
    std::vector<unsigned char> row(std::size_t(width) * 3, level);
    // The same row is fed once per scanline, and next_scanline advances by one on each write.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before the buffer is released with free, which matches the memory
    // destination's allocation.
    std::string file(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return file;
}

// The pixel at a client point of a control, as the screen shows it.
std::uint32_t PixelAt(harness::UiSession& session, const ui::Control& control, POINT client) {
    // Pumping first lets pending paints reach the display before the capture.
    harness::PumpUntilIdle();
    ClientToScreen(control.Hwnd(), &client);
    display::Image screen = session.Display().CaptureScreen();
    // The mask drops the alpha byte, so results compare against plain 0xRRGGBB values.
    return screen.At(client.x, client.y) & 0xFFFFFFu;
}

// session is declared before window, so it is constructed first and destroyed last, outliving the
// form.
class UiPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.Load();
        harness::PumpUntilIdle();
    }
    harness::UiSession session;
    PagesWindow window;
};

TEST_F(UiPagesTest, ControlsShowWithTheirPage) {
    EXPECT_TRUE(IsWindowVisible(window.标签2.Hwnd()));
    // 外形框3 sits on page 1 while page 0 is current. The page hides its window, but the control's
    // own Visible flag stays true.
    EXPECT_FALSE(IsWindowVisible(window.外形框3.Hwnd()));
    EXPECT_TRUE(window.外形框3.Visible());  // its own visibility stays

    window.高级选择夹1.SetCurrentPage(1);
    EXPECT_FALSE(IsWindowVisible(window.标签2.Hwnd()));
    EXPECT_TRUE(IsWindowVisible(window.外形框3.Hwnd()));

    // Setting a control visible on a page that is not current must not show its window.
    window.标签2.SetVisible(true);  // still on the hidden page
    EXPECT_FALSE(IsWindowVisible(window.标签2.Hwnd()));
    // The control's own hidden state survives switching pages away and back; showing a page only
    // reveals controls that are themselves visible.
    window.外形框3.SetVisible(false);
    window.高级选择夹1.SetCurrentPage(0);
    window.高级选择夹1.SetCurrentPage(1);
    EXPECT_FALSE(IsWindowVisible(window.外形框3.Hwnd()));
    EXPECT_EQ(window.高级选择夹1.PageCount(), 2);
}

TEST_F(UiPagesTest, ClickingATabSwitchesThePage) {
    int changes = 0;
    window.高级选择夹1.PageChanged = [&] { ++changes; };
    // Page titles sit side by side in the strip; the second starts right of the first.
    session.ClickAt(window.高级选择夹1, POINT{70, 10});
    EXPECT_EQ(window.高级选择夹1.CurrentPage(), 1);
    EXPECT_EQ(changes, 1);
    window.高级选择夹1.SetCurrentPage(0);  // from code: not reported
    EXPECT_EQ(changes, 1);
}

// Form-given coordinates exclude the menu bar. 标签1 reports Top 0 while its real window sits
// kMenuBarHeight down the client area. 标签2 reports Top relative to its page.
TEST_F(UiPagesTest, PagesAndTheMenuBarKeepControlPlacesAsTheFormGivesThem) {
    EXPECT_EQ(window.标签1.Top(), 0);
    RECT rect{};
    GetWindowRect(window.标签1.Hwnd(), &rect);
    // The RECT is treated as two POINTs so both corners are mapped from screen to window
    // coordinates.
    MapWindowPoints(nullptr, window.Hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.top, ui::Form::kMenuBarHeight);
    EXPECT_EQ(window.标签2.Top(), 5);
    // std::nullopt for x moves only the top edge.
    window.标签2.Move(std::nullopt, 8);
    EXPECT_EQ(window.标签2.Top(), 8);
}

// 更新 is disabled, and 分隔 has text "-". Choosing either adds nothing; 更新 reports again once
// re-enabled.
TEST_F(UiPagesTest, MenuEntriesReportClicksUnlessDisabled) {
    std::vector<std::string> clicked;
    window.设置.Clicked = [&] { clicked.push_back("设置"); };
    window.更新.Clicked = [&] { clicked.push_back("更新"); };
    window.更新.SetEnabled(false);

    session.ChooseMenu(window.功能, window.设置);
    session.ChooseMenu(window.功能, window.更新);
    session.ChooseMenu(window.功能, window.分隔);
    EXPECT_EQ(clicked, std::vector<std::string>{"设置"});

    window.更新.SetEnabled(true);
    session.ChooseMenu(window.功能, window.更新);
    EXPECT_EQ(clicked, (std::vector<std::string>{"设置", "更新"}));
}

// 画板1 is 60x40 on a white background, and the 30x10 red picture is drawn at its top-left. (29,30)
// and (5,25) lie below the picture, so they show white. (28,1) is inside the picture and under
// 透明标签1.
TEST_F(UiPagesTest, PicturesFromPngBytesDrawFromTheCorner) {
    window.画板1.SetBackColor(RGB(255, 255, 255));
    EXPECT_TRUE(window.画板1.SetPicture(SolidPng(30, 10, 0xFFFF0000u)));
    EXPECT_EQ(window.画板1.PictureWidth(), 30);
    EXPECT_EQ(PixelAt(session, window.画板1, POINT{29, 30}), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(session, window.画板1, POINT{5, 25}), 0xFFFFFFu);
    // Under the transparent label's text band the picture still shows.
    EXPECT_EQ(PixelAt(session, window.画板1, POINT{28, 1}), 0xFF0000u);

    // The JPEG is 40x30. JPEG is lossy, so grey is checked within 3 of level 128, while x 45 falls
    // past the picture's width.
    EXPECT_TRUE(window.画板1.SetPicture(GreyJpeg(40, 30, 128)));
    std::uint32_t grey = PixelAt(session, window.画板1, POINT{35, 25});
    EXPECT_NEAR(int(grey & 0xFF), 128, 3);
    EXPECT_EQ(PixelAt(session, window.画板1, POINT{45, 25}), 0xFFFFFFu);

    const std::string bad[] = {GreyJpeg(16, 16, 128).substr(0, 40), "", "not a picture",
                               SolidPng(2, 2, 0xFF00FF00u).substr(0, 30)};
    // Truncated JPEG, empty, non-image and truncated PNG bytes each fail. The first of them
    // follows the successful JPEG, so a failed SetPicture also leaves no picture.
    for (const std::string& bytes : bad) {
        EXPECT_FALSE(window.画板1.SetPicture(bytes));
        EXPECT_FALSE(window.画板1.HasPicture());
    }
}

// The picture button swaps to its hot picture under the mouse and to the
// pressed one while held; a canvas reports the release of the button.
TEST_F(UiPagesTest, PictureButtonFollowsTheMouse) {
    ui::PictureButton& button = window.图形按钮1;
    // The three pictures are normal blue, hot green and pressed red, in that order, as the pixel
    // checks below show.
    ASSERT_TRUE(button.SetPictures(SolidPng(40, 20, 0xFF0000FFu), SolidPng(40, 20, 0xFF00FF00u),
                                   SolidPng(40, 20, 0xFFFF0000u)));
    int clicks = 0;
    button.Clicked = [&] { ++clicks; };
    EXPECT_EQ(PixelAt(session, button, POINT{30, 15}), 0x0000FFu);
    session.MoveOver(button, POINT{30, 15});
    EXPECT_EQ(PixelAt(session, button, POINT{30, 15}), 0x00FF00u);
    session.Press(button.Hwnd(), POINT{30, 15});
    EXPECT_EQ(PixelAt(session, button, POINT{30, 15}), 0xFF0000u);
    session.Release(button.Hwnd(), POINT{30, 15});
    EXPECT_EQ(clicks, 1);
    // Moving onto 画板1 takes the mouse off the button, which returns to its normal picture.
    session.MoveOver(window.画板1, POINT{5, 30});
    EXPECT_EQ(PixelAt(session, button, POINT{30, 15}), 0x0000FFu);

    int released = 0;
    // Only releases reported at client y 30 are counted, so the event must carry the clicked
    // point.
    window.画板1.LeftReleased = [&](const ui::MouseEvent& at) { released += at.y == 30; };
    session.ClickAt(window.画板1, POINT{5, 30});
    EXPECT_EQ(released, 1);
}

// Page 1 must be current for 外形框3 to show. (60,10) falls on 图片框1, which starts at x 50, while
// (100,10) lies past the frame's 80-pixel width where the child is clipped.
TEST_F(UiPagesTest, AFrameShowsItsChildrenOnlyInsideIt) {
    window.高级选择夹1.SetCurrentPage(1);
    window.图片框1.SetBackColor(RGB(0, 0, 255));
    // The frame is 80 wide; its child starts at 50 and reaches to 150.
    EXPECT_EQ(PixelAt(session, window.外形框3, POINT{60, 10}), 0x0000FFu);
    std::uint32_t outside = PixelAt(session, window.外形框3, POINT{100, 10});
    EXPECT_NE(outside, 0x0000FFu);
}

}  // namespace

namespace {

// The menu bar's colour a little inside a title's left edge (clear of its
// text), at the bar's middle height.
std::uint32_t TitleColour(harness::UiSession& session, const ui::MenuItem& title) {
    // The sample point is 3 pixels inside the title's left edge at half its height. A failed
    // rectangle lookup is recorded by EXPECT_TRUE.
    harness::PumpUntilIdle();
    RECT rect{};
    EXPECT_TRUE(ui::MenuItemScreenRect(title, &rect));
    return session.Display().CaptureScreen().At(rect.left + 3, (rect.top + rect.bottom) / 2) &
           0xFFFFFFu;
}

// The plain colour is taken before any hover. The highlight then moves from 功能 to 帮助 with the
// mouse and clears once the mouse is 60 pixels below the bar.
TEST_F(UiPagesTest, AMenuTitleLightsUpUnderTheMouseUntilItLeaves) {
    const std::uint32_t plain = TitleColour(session, window.功能);
    RECT rect{};
    ASSERT_TRUE(ui::MenuItemScreenRect(window.功能, &rect));
    session.MoveToScreen(POINT{rect.left + 3, (rect.top + rect.bottom) / 2});
    const std::uint32_t lit = TitleColour(session, window.功能);
    EXPECT_NE(lit, plain);
    EXPECT_EQ(TitleColour(session, window.帮助), plain);
    // Over the next title the light moves along; off the bar it goes out.
    ASSERT_TRUE(ui::MenuItemScreenRect(window.帮助, &rect));
    session.MoveToScreen(POINT{rect.left + 3, (rect.top + rect.bottom) / 2});
    EXPECT_EQ(TitleColour(session, window.帮助), lit);
    EXPECT_EQ(TitleColour(session, window.功能), plain);
    session.MoveToScreen(POINT{rect.left + 3, rect.bottom + 60});
    EXPECT_EQ(TitleColour(session, window.帮助), plain);
}

}  // namespace
