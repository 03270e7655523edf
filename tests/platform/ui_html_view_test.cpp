// The HTML view as the player window uses it: the class walk from the
// view's window to "Internet Explorer_Server", the plug-in window of a
// windowed movie coming up on a later turn of the loop (none for opaque or
// transparent movies), the plug-in's context menu and a subclass that keeps
// it away, new-window links, and pages from local files and over HTTP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html_test_pages.h"
#include "platform/kernel/files.h"
#include "platform/ui/form.h"
#include "platform/ui/page_window.h"
#include "platform/ui/plugin_window.h"
#include "platform/ui/popup_menu.h"
#include "platform/window/window.h"
#include "support/fixture_site.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"

namespace {

using namespace win;
using namespace html_test;
using ui::Kind;
using ui::PageBlock;

// The view covers 480 by 320 at the form's origin; those are the sizes the windowed-movie cases
// expect for 100% width and height.
const ui::FormSpec kViewForm{
    "播放",
    40,
    40,
    520,
    420,
    {
        {Kind::HtmlView, "超文本浏览框1", "", 0, 0, 480, 320},
    },
};

struct ViewWindow : ui::Form {
    ViewWindow() : Form(kViewForm) {}
    // Bound at construction by name, so it must match the control name in kViewForm exactly.
    ui::HtmlView& 超文本浏览框1 = Get<ui::HtmlView>("超文本浏览框1");
};

// The buffer starts zeroed, so a failed GetClassNameA yields the empty string.
std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, int(sizeof name));
    return name;
}

// The walk the player window makes: from the view's window down through
// first children until the class is "Internet Explorer_Server", giving up
// after 10 steps. *steps tells how many it took.
HWND WalkToContent(HWND start, int* steps) {
    HWND window = start;
    // The class is tested before stepping down, so steps is 0 when start is itself the content
    // window. Steps 0 through 10 are tested, eleven windows at most, and a window with no child
    // ends the walk with null; *steps is written only on success.
    for (int step = 0; window; ++step) {
        if (ClassOf(window) == "Internet Explorer_Server") {
            *steps = step;
            return window;
        }
        // Placed after the class test, so the window reached on step 10 is still tested before the
        // walk gives up.
        if (step == 10) {
            break;
        }
        window = GetWindow(window, GW_CHILD);
    }
    return nullptr;
}

// The plug-in window as the player window finds it: the first child of the
// content window, of any class and title.
HWND PluginOf(const ui::HtmlView& view) {
    int steps = 0;
    HWND content = WalkToContent(view.Hwnd(), &steps);
    // With null class and title, FindWindowExA returns the first child, whatever it is; the tests
    // check elsewhere that the content window has just one child.
    return content ? FindWindowExA(content, nullptr, nullptr, nullptr) : nullptr;
}

std::uint32_t Pixel(COLORREF color) {
    // COLORREF keeps red in the low byte, while the capture's pixels are compared with red in the
    // third byte and alpha set. For example 0x00332211 becomes 0xFF112233.
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

POINT CentreOnScreen(const RECT& rect) {
    // Integer halves of the edges; the point is in whatever coordinates the rect used, client or
    // screen.
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Globals, because a window procedure gets no context of its own; the subclass test resets the
// count before installing.
WNDPROC swallowedProc = nullptr;
int swallowedClicks = 0;

// The player window's procedure for the plug-in window.
LRESULT SwallowRightClicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Down and up are both counted and dropped, so one right click adds 2; every other message
    // goes on to the saved procedure.
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
        ++swallowedClicks;
        return 0;
    }
    return CallWindowProcA(swallowedProc, window, message, wParam, lParam);
}

class HtmlViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.Load();
        // Pumping after Load lets the view create its child windows before any test walks them.
        harness::PumpUntilIdle();
    }

    ui::HtmlView& View() { return window.超文本浏览框1; }
    // Dereferenced without a check, so it must only be called while the content window exists and
    // has a page window.
    ui::PageWindow& Shown() { return *ui::PageWindow::Of(View().ContentWindow()); }
    std::string WritePage(const std::string& name, const std::string& html) {
        std::string path = folder.Gbk(name);
        EXPECT_TRUE(files::WriteWholeFile(path, html));
        return path;
    }
    // Movie blocks are skipped, so a page's texts can be compared without knowing where its movies
    // sit.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const PageBlock& block : Shown().Blocks()) {
            if (block.kind != PageBlock::Kind::Movie) {
                texts.push_back(block.text);
            }
        }
        return texts;
    }
    // Direct children only, in Z order; used to check that a page yields exactly one plug-in
    // window.
    std::vector<HWND> ChildrenOfContent() {
        std::vector<HWND> children;
        for (HWND child = GetWindow(View().ContentWindow(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            children.push_back(child);
        }
        return children;
    }

    // Members are built in declaration order: the UI session before the form, the folder before
    // any page is written; destruction runs in reverse.
    harness::UiSession session;
    verdel_test::TempFolder folder{"verdel_html"};
    ViewWindow window;
};

TEST_F(HtmlViewTest, ClassWalkFromTheViewReachesTheContentAndItsPlugin) {
    int steps = -1;
    HWND content = WalkToContent(View().Hwnd(), &steps);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content, View().ContentWindow());
    // The walk needs at least one step: the view's own window is not the content window.
    EXPECT_GE(steps, 1);
    EXPECT_LE(steps, 10);
    // Before any address is set, the content window has no child.
    EXPECT_EQ(FindWindowExA(content, nullptr, nullptr, nullptr), nullptr);

    View().SetAddress(WritePage("Verdel_播放.htm", kSohuPage));
    harness::PumpUntilIdle();
    HWND plugin = PluginOf(View());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(ClassOf(plugin), ui::HtmlView::kPluginClass);
    EXPECT_EQ(GetParent(plugin), content);
    // The new plug-in below the content window does not change where the walk stops, because the
    // class is tested before stepping down.
    EXPECT_EQ(WalkToContent(View().Hwnd(), &steps), content);  // the plug-in is below it
}

TEST_F(HtmlViewTest, WindowedMoviesGetAPluginWindowOnALaterTurnOthersNone) {
    struct Case {
        const char* name;
        std::string html;
        std::string windowedMovie;  // empty: no plug-in window
        SIZE size{};                // of the plug-in window
    };
    // Sizes are percentages of the 480 by 320 view, so 200px by 50% gives 200 by 160, and an embed
    // with no size gets 300 by 150. Tags, attribute names and the Window value appear in mixed
    // case and unquoted, so matching must ignore both.
    const Case cases[] = {
        {"乐视", kLetvPage, kLetvMovie, {480, 320}},  // 100% of the view
        {"搜狐_国语", kSohuPage, kSohuMovie, {480, 320}},
        {"搜狐_日语", kJapanesePage, kJapaneseMovie, {480, 320}},
        {"爱奇艺 (opaque)", kIqiyiPage, ""},
        {"transparent", Page("<embed src='t.swf' wmode='transparent'>"), ""},
        {"wmode window",
         Page("<EMBED SRC=w.swf WMODE=Window WIDTH=200px height=50%>"),
         "w.swf",
         {200, 160}},
        {"no size", Page("<embed src=n.swf>"), "n.swf", {300, 150}},
        {"no movie", Page("<p>没有影片</p>"), ""},
    };
    for (const Case& page : cases) {
        SCOPED_TRACE(page.name);
        View().SetAddress(WritePage("Verdel_播放.htm", page.html));
        // The page is shown on the SetAddress turn, but the plug-in window comes only on a later
        // turn of the loop.
        EXPECT_EQ(PluginOf(View()), nullptr);  // not on the turn that loads the page
        harness::PumpUntilIdle();
        HWND plugin = PluginOf(View());
        if (page.windowedMovie.empty()) {
            EXPECT_EQ(plugin, nullptr);
            continue;
        }
        ASSERT_NE(plugin, nullptr);
        // The reported address is the src exactly as written in the page, query string included.
        EXPECT_EQ(ui::MovieOf(plugin).address, page.windowedMovie);
        EXPECT_EQ(ChildrenOfContent().size(), 1u);
        RECT place{};
        GetClientRect(plugin, &place);
        EXPECT_EQ(place.right, page.size.cx);
        EXPECT_EQ(place.bottom, page.size.cy);
    }
}

TEST_F(HtmlViewTest, SwfAddressIsOneMovieFillingTheViewAndFollowsItsSize) {
    // Content starts with the FWS signature and has no HTML around it; setting its path alone
    // shows one movie at the full 480 by 320.
    std::string movie = WritePage("Verdel_缓冲.swf", "FWS\x0A movie bytes");
    View().SetAddress(movie);
    harness::PumpUntilIdle();
    HWND plugin = PluginOf(View());
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(ui::MovieOf(plugin).address, movie);
    RECT place{};
    GetClientRect(plugin, &place);
    EXPECT_EQ(place.right, 480);
    EXPECT_EQ(place.bottom, 320);

    // Moving by -2 and growing gives 524 by 340, which the plug-in takes on after a pump.
    View().Move(-2, -2, 524, 340);  // as the player window's resize rules do
    harness::PumpUntilIdle();
    GetClientRect(plugin, &place);
    EXPECT_EQ(place.right, 524);
    EXPECT_EQ(place.bottom, 340);

    // A missing .swf gives the error page, its title then the address, and no plug-in.
    View().SetAddress(folder.Gbk("不存在.swf"));
    harness::PumpUntilIdle();
    EXPECT_EQ(PluginOf(View()), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{ui::kPageErrorTitle, folder.Gbk("不存在.swf")}));
}

TEST_F(HtmlViewTest, ClearingOrReloadingTheAddressRemovesTheOldPlugin) {
    std::string path = WritePage("Verdel_播放.htm", kLetvPage);
    View().SetAddress(path);
    harness::PumpUntilIdle();
    HWND first = PluginOf(View());
    ASSERT_NE(first, nullptr);

    // Clearing destroys the plug-in at once, without a turn of the loop, and leaves the page with
    // no blocks.
    View().SetAddress("");
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(PluginOf(View()), nullptr);
    EXPECT_TRUE(Shown().Blocks().empty());
    harness::PumpUntilIdle();
    EXPECT_EQ(PluginOf(View()), nullptr);

    // The player window's reload: the empty address, then the play file.
    View().SetAddress(path);
    harness::PumpUntilIdle();
    HWND second = PluginOf(View());
    ASSERT_NE(second, nullptr);
    View().SetAddress("");
    // Empty then the path with no pump in between still destroys the old plug-in straight away and
    // ends with one child, not two.
    View().SetAddress(path);
    EXPECT_FALSE(IsWindow(second));
    harness::PumpUntilIdle();
    ASSERT_NE(PluginOf(View()), nullptr);
    EXPECT_EQ(ChildrenOfContent().size(), 1u);

    // The same address set again loads it again.
    HWND third = PluginOf(View());
    // Setting an unchanged address is not ignored: the old plug-in goes at once and a new one
    // comes after the pump.
    View().SetAddress(path);
    EXPECT_FALSE(IsWindow(third));
    harness::PumpUntilIdle();
    EXPECT_NE(PluginOf(View()), nullptr);
    EXPECT_EQ(View().Address(), path);
}

TEST_F(HtmlViewTest, APageLeftBeforeItsPluginCameGetsNone) {
    // The windowed page is replaced before its plug-in would come, and the later turn must not add
    // that plug-in to the opaque page.
    View().SetAddress(WritePage("windowed.htm", kSohuPage));
    View().SetAddress(WritePage("opaque.htm", kIqiyiPage));
    harness::PumpUntilIdle();
    EXPECT_EQ(PluginOf(View()), nullptr);
}

TEST_F(HtmlViewTest, RightClickOpensThePluginMenuWhoseEntryAsksForANewWindow) {
    std::vector<std::string> asked;
    bool allow = false;
    // The handler's return decides whether a window opens; each request is recorded whatever the
    // answer.
    View().NewWindowRequested = [&](const std::string& address) {
        asked.push_back(address);
        return allow;
    };
    View().SetAddress(WritePage("Verdel_播放.htm", kJapanesePage));
    harness::PumpUntilIdle();
    HWND plugin = PluginOf(View());
    ASSERT_NE(plugin, nullptr);

    session.Click(plugin, POINT{60, 40}, windowing::MouseButton::Right);
    HWND menu = ui::CurrentPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ClassOf(menu), ui::kPopupMenuClass);
    RECT notice{};
    // Entry 0 is a notice: releasing on it keeps the menu open and asks for nothing.
    ASSERT_TRUE(ui::PopupEntryScreenRect(0, &notice));
    session.MoveToScreen(CentreOnScreen(notice));
    session.PressScreen(CentreOnScreen(notice));
    session.ReleaseScreen(CentreOnScreen(notice));
    EXPECT_EQ(ui::CurrentPopupMenu(), menu);  // the notice is no choice
    EXPECT_TRUE(asked.empty());

    RECT openMovie{};
    // Entry 2 asks for a new window with the movie's address; with allow false the session opens
    // nothing.
    ASSERT_TRUE(ui::PopupEntryScreenRect(2, &openMovie));
    session.MoveToScreen(CentreOnScreen(openMovie));
    session.PressScreen(CentreOnScreen(openMovie));
    session.ReleaseScreen(CentreOnScreen(openMovie));
    EXPECT_EQ(ui::CurrentPopupMenu(), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{kJapaneseMovie});
    EXPECT_TRUE(session.OpenedAddresses().empty());  // refused

    // A press outside closes the menu without a choice.
    session.Click(plugin, POINT{60, 40}, windowing::MouseButton::Right);
    ASSERT_NE(ui::CurrentPopupMenu(), nullptr);
    session.Click(plugin, POINT{200, 200});
    EXPECT_EQ(ui::CurrentPopupMenu(), nullptr);

    // Loading another page takes an open menu away with its plug-in.
    session.Click(plugin, POINT{60, 40}, windowing::MouseButton::Right);
    ASSERT_NE(ui::CurrentPopupMenu(), nullptr);
    // The menu goes with its plug-in when the address is cleared, and closing it this way makes no
    // further request.
    View().SetAddress("");
    EXPECT_EQ(ui::CurrentPopupMenu(), nullptr);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(HtmlViewTest, ASubclassSwallowingRightClicksKeepsThePluginMenuAway) {
    View().SetAddress(WritePage("Verdel_播放.htm", kSohuPage));
    harness::PumpUntilIdle();
    HWND plugin = PluginOf(View());
    ASSERT_NE(plugin, nullptr);

    swallowedClicks = 0;
    // SetWindowLongA returns the previous procedure, which SwallowRightClicks forwards every other
    // message to.
    swallowedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(plugin, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowRightClicks)));
    ASSERT_NE(swallowedProc, nullptr);
    session.Click(plugin, POINT{100, 100}, windowing::MouseButton::Right);
    // The down and up of one click are both swallowed, hence 2, and no menu appears.
    EXPECT_EQ(swallowedClicks, 2);
    EXPECT_EQ(ui::CurrentPopupMenu(), nullptr);
    // Everything else still reaches the plug-in: it paints its stand-in.
    InvalidateRect(plugin, nullptr, FALSE);
    harness::PumpUntilIdle();
    RECT place{};
    GetWindowRect(plugin, &place);
    EXPECT_EQ(session.CaptureScreen().At(place.left + 4, place.top + 4), Pixel(ui::kStandInBack));

    // The original procedure given back, the menu comes again.
    SetWindowLongA(plugin, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(swallowedProc));
    session.Click(plugin, POINT{100, 100}, windowing::MouseButton::Right);
    EXPECT_NE(ui::CurrentPopupMenu(), nullptr);
    EXPECT_EQ(swallowedClicks, 2);
}

TEST_F(HtmlViewTest, NewWindowLinkClickAsksTheHandlerWhoseRefusalOpensNothing) {
    std::vector<std::string> asked;
    bool allow = false;
    View().NewWindowRequested = [&](const std::string& address) {
        asked.push_back(address);
        return allow;
    };
    View().SetAddress(WritePage("links.htm",
                                "<p>说明文字</p>"
                                "<a href='http://ads.test/x.htm' target='_blank'>广告</a>"
                                "<a href='更多.htm' target=_blank>更多</a>"
                                "<a href='same.htm'>同一窗口</a>"));
    harness::PumpUntilIdle();
    std::vector<RECT> links = Shown().LinkPlaces();
    // Three anchors, but only two link places are expected, and the first two are the
    // target=_blank links clicked below.
    ASSERT_EQ(links.size(), 2u);
    HWND content = View().ContentWindow();

    session.Click(content, CentreOnScreen(links[0]));
    EXPECT_EQ(asked, std::vector<std::string>{"http://ads.test/x.htm"});
    EXPECT_TRUE(session.OpenedAddresses().empty());

    allow = true;
    session.Click(content, CentreOnScreen(links[1]));
    // The relative href is resolved against the page's folder, in the same form folder.Gbk gives.
    EXPECT_EQ(asked.back(), folder.Gbk("更多.htm"));
    EXPECT_EQ(session.OpenedAddresses(), std::vector<std::string>{folder.Gbk("更多.htm")});

    // Plain text and links to the same window ask for nothing.
    session.Click(content, POINT{links[0].left + 2, links[0].top - 9});
    // Points 9 pixels above the first link and below the second land outside both link places.
    session.Click(content, POINT{links[1].left + 2, links[1].bottom + 9});
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(HtmlViewTest, LocalPageInGbkShowsItsTextAndMovie) {
    std::string path =
        WritePage("Verdel_播放.htm", Page("<p>第1集  国语</p><p>小兰&amp;新一</p>\r\n"
                                          "<embed src='http://shell-b.test/播放.swf?vid=77'>"));
    for (const std::string& address : {path, "file://" + path}) {
        SCOPED_TRACE(address);
        View().SetAddress(address);
        harness::PumpUntilIdle();
        // The double space collapses to one and &amp; decodes to &.
        EXPECT_EQ(Texts(), (std::vector<std::string>{"第1集 国语", "小兰&新一"}));
        HWND plugin = PluginOf(View());
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(ui::MovieOf(plugin).address, "http://shell-b.test/播放.swf?vid=77");
        RECT place{};
        GetWindowRect(plugin, &place);
        POINT topLeft{place.left, place.top};
        ScreenToClient(View().ContentWindow(), &topLeft);
        // The movie sits below the two text lines, each kLineHeight tall.
        EXPECT_EQ(topLeft.y, 2 * ui::page_layout::kLineHeight);  // below the two lines
    }
}

TEST_F(HtmlViewTest, AddressesThatGiveNoPageShowTheErrorPage) {
    for (const std::string& address :
         {folder.Gbk("不存在.htm"), folder.Gbk(""), std::string("javascript:alert(1)")}) {
        SCOPED_TRACE(address);
        View().SetAddress(address);
        harness::PumpUntilIdle();
        EXPECT_EQ(Texts(), (std::vector<std::string>{ui::kPageErrorTitle, address}));
        EXPECT_EQ(PluginOf(View()), nullptr);
    }
    // about:blank gives an empty page rather than the error page, already without a pump.
    View().SetAddress("about:blank");
    EXPECT_TRUE(Shown().Blocks().empty());
}

TEST_F(HtmlViewTest, StandInShowsTheMovieAndOpaqueMoviesAreDrawnByThePage) {
    // The lines are the movie address, then its vid and tvId query fields as written, then a fixed
    // notice.
    EXPECT_EQ(ui::StandInLines(kIqiyiMovie),
              (std::vector<std::string>{"影片：" + kIqiyiMovie,
                                        "编号：vid=0123456789abcdef0123456789abcdef&tvId=987654",
                                        "此处没有 Flash 播放器，影片不能播放。"}));

    View().SetAddress(WritePage("windowed.htm", kLetvPage));
    harness::PumpUntilIdle();
    HWND plugin = PluginOf(View());
    ASSERT_NE(plugin, nullptr);
    RECT place{};
    GetWindowRect(plugin, &place);
    display::Image screen = session.CaptureScreen();
    EXPECT_EQ(screen.At(place.left + 4, place.top + 4), Pixel(ui::kStandInBack));
    int lit = 0;  // text pixels of the first lines
    // Counts pixels differing from the background in a 188 by 48 area inside the plug-in; more
    // than 100 means text was drawn there.
    for (int y = place.top + 12; y < place.top + 60; ++y) {
        for (int x = place.left + 12; x < place.left + 200; ++x) {
            lit += screen.At(x, y) != Pixel(ui::kStandInBack);
        }
    }
    EXPECT_GT(lit, 100);

    View().SetAddress(WritePage("opaque.htm", kIqiyiPage));
    harness::PumpUntilIdle();
    GetWindowRect(View().ContentWindow(), &place);
    EXPECT_EQ(session.CaptureScreen().At(place.left + 4, place.top + 4), Pixel(ui::kStandInBack));
}

TEST_F(HtmlViewTest, WebPagesArriveFromAWorkerOnALaterTurn) {
    verdel_test::FixtureSite site;
    site.Serve("/play.htm", verdel_test::Reply::Text("<p>网页</p>" + kSohuPage));
    verdel_test::Reply slow = verdel_test::Reply::Text(kLetvPage);
    slow.delayMs = 300;
    site.Serve("/slow.htm", slow);

    View().SetAddress(site.Url("/play.htm"));
    // HTTP addresses load on a worker: right after SetAddress the page is still loading and has no
    // blocks.
    EXPECT_TRUE(Shown().Loading());
    EXPECT_TRUE(Shown().Blocks().empty());
    // PumpUntil runs the loop until the condition holds and returns false if it gives up.
    ASSERT_TRUE(harness::PumpUntil([&] { return PluginOf(View()) != nullptr; }));
    EXPECT_FALSE(Shown().Loading());
    EXPECT_EQ(Texts(), std::vector<std::string>{"网页"});
    EXPECT_EQ(ui::MovieOf(PluginOf(View())).address, kSohuMovie);

    View().SetAddress(site.Url("/absent.htm"));
    harness::PumpUntilIdle();
    EXPECT_EQ(Texts(), (std::vector<std::string>{ui::kPageErrorTitle, site.Url("/absent.htm")}));

    // A page left while it is on its way is not shown when it comes.
    View().SetAddress(site.Url("/slow.htm"));
    View().SetAddress("");
    harness::PumpUntilIdle();
    // The request was still made; only its late result is dropped.
    EXPECT_EQ(site.LastRequest().path, "/slow.htm");
    EXPECT_TRUE(Shown().Blocks().empty());
    EXPECT_EQ(PluginOf(View()), nullptr);
}

}  // namespace
