// Starting and ending the whole program: the files it makes and removes,
// the preferences it applies and the version it repairs.
#include <gtest/gtest.h>

#include "app/catalog.h"
#include "app/local_files.h"
#include "platform/display/display.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/window/window.h"
#include "program_session.h"

namespace {

using verdel_test::FileText;
using verdel_test::ProgramSession;

TEST(StartUpTest, AFreshHomeShowsTheMandarinSeriesAndKeepsOnlyTheVersion) {
    ProgramSession session;
    // A leftover .tmp file in the program folder, which start-up is expected to remove.
    files::WriteWholeFile(session.ProgramFolder("Verdel.exe.tmp"), "old program");
    ASSERT_TRUE(session.Boot());
    browser::MainWindow& main = session.Main();

    EXPECT_EQ(main.Caption(), "Verdel");
    EXPECT_EQ(main.组合框1.Selected(), 0);
    EXPECT_EQ(main.组合框2.Selected(), 0);
    EXPECT_EQ(main.高级选择夹1.CurrentPage(), 0);
    // 标签11 shows the list's row count as text.
    EXPECT_EQ(main.标签11.Text(), "775");
    EXPECT_EQ(main.超级列表框1.RowCount(), 775);
    EXPECT_EQ(main.超级列表框1.Cell(774, 1), "775");
    EXPECT_EQ(session.State().CurrentCategory.Get(), "TV版");
    EXPECT_EQ(session.State().CurrentLanguage.Get(), "国语");
    // With no settings file, the preferred source falls back to 搜狐 in memory only; the file below
    // gets just the version section.
    EXPECT_EQ(session.State().Settings.PreferredSource, "搜狐");
    EXPECT_FALSE(files::Exists(session.ProgramFolder("Verdel.exe.tmp")));

    // Exact contents with CRLF endings: start-up writes the version key and no preference keys.
    EXPECT_EQ(FileText(session.Documents("Verdel_配置.ini")), "[版本号]\r\n版本号=2.0\r\n");
    EXPECT_TRUE(files::Exists(session.Documents("Verdel_最新集数.txt")));
    EXPECT_EQ(FileText(session.Documents("Verdel_最新集数.txt")), "");
    const std::string buffer = session.Temporary("Verdel_缓冲.swf");
    // A missing buffer is written from app::LoadingMovie() and hidden; the next test shows an
    // existing one is left untouched and visible.
    EXPECT_EQ(FileText(buffer), std::string(app::LoadingMovie()));
    EXPECT_TRUE(files::IsHidden(buffer));
    EXPECT_EQ(win::GetFocus(), main.图片框3.Hwnd());
}

TEST(StartUpTest, APresentBufferFileIsLeftAsItIs) {
    ProgramSession session;
    const std::string buffer = session.Temporary("Verdel_缓冲.swf");
    files::WriteWholeFile(buffer, "someone else's movie");
    ASSERT_TRUE(session.Boot());
    EXPECT_EQ(FileText(buffer), "someone else's movie");
    EXPECT_FALSE(files::IsHidden(buffer));
}

TEST(StartUpTest, PreferencesChooseThePageTheDubAndTheCount) {
    struct Case {
        const char* category;  // nullptr: key missing
        const char* language;
        int categoryItem, page, languageItem;
        bool searchEnabled;
        const char* count;
    };
    // The cases show the mapping: an unknown non-empty category ("abc") picks the film item and
    // page, while "" picks the first. An unknown language ("xyz") picks item 1, so only 国语 or a
    // missing key gives item 0. Search is disabled exactly on the film page.
    const Case cases[] = {
        {nullptr, nullptr, 0, 0, 0, true, "775"}, {"剧场版", "日语", 1, 1, 1, false, "18"},
        {"abc", "国语", 1, 1, 0, false, "18"},    {"TV版", "日语", 0, 0, 1, true, "773"},
        {"", "xyz", 0, 0, 1, true, "773"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category ? c.category : "(missing)");
        ProgramSession session;
        const std::string settings = session.Documents("Verdel_配置.ini");
        if (c.category) {
            profile::WriteString(settings, "偏好设置", "分类", c.category);
            profile::WriteString(settings, "偏好设置", "语言", c.language);
        }
        ASSERT_TRUE(session.Boot());
        browser::MainWindow& main = session.Main();
        EXPECT_EQ(main.组合框1.Selected(), c.categoryItem);
        EXPECT_EQ(main.高级选择夹1.CurrentPage(), c.page);
        EXPECT_EQ(main.组合框2.Selected(), c.languageItem);
        EXPECT_EQ(main.编辑框1.Enabled(), c.searchEnabled);
        EXPECT_EQ(main.标签11.Text(), c.count);
        // The current category follows the chosen item, not the stored text: "abc" still yields
        // 剧场版.
        EXPECT_EQ(session.State().CurrentCategory.Get(), c.categoryItem ? "剧场版" : "TV版");
        // The list holds the preferred dub's episodes, also behind the film page.
        EXPECT_EQ(main.超级列表框1.RowCount(), c.languageItem ? 773 : 775);
        // Booting never writes a source key, whatever the preferences.
        EXPECT_EQ(profile::ReadString(settings, "偏好设置", "播放源"), "");
    }
}

TEST(StartUpTest, TheVersionIsRepairedUnlessItIsHigher) {
    const std::pair<const char*, const char*> cases[] = {
        {"x", "2.0"}, {"1.5", "2.0"}, {"2.0", "2.0"}, {"2.1", "2.1"}};
    for (const auto& [stored, kept] : cases) {
        SCOPED_TRACE(stored);
        ProgramSession session;
        const std::string settings = session.Documents("Verdel_配置.ini");
        profile::WriteString(settings, "版本号", "版本号", stored);
        ASSERT_TRUE(session.Boot());
        EXPECT_EQ(session.State().Settings.InstalledVersion, kept);
        EXPECT_EQ(profile::ReadString(settings, "版本号", "版本号"), kept);
    }
}

TEST(StartUpTest, StoredAdditionsExtendTheJapaneseList) {
    ProgramSession session;
    files::WriteWholeFile(session.Documents("Verdel_最新集数.txt"),
                          "774|新的旅程|1000774\r\n775|归来|1000775\r\n776|多余|字段|1\r\n");
    profile::WriteString(session.Documents("Verdel_配置.ini"), "偏好设置", "语言", "日语");
    ASSERT_TRUE(session.Boot());
    browser::MainWindow& main = session.Main();
    EXPECT_EQ(main.标签11.Text(), "775");
    ASSERT_EQ(main.超级列表框1.RowCount(), 775);
    // Row 773 is the first appended line, and columns 1 to 3 hold its three fields in order.
    EXPECT_EQ(main.超级列表框1.Cell(773, 1), "774");
    EXPECT_EQ(main.超级列表框1.Cell(773, 2), "新的旅程");
    EXPECT_EQ(main.超级列表框1.Cell(774, 3), "1000775");
}

TEST(StartUpTest, ClosingTheMainWindowRemovesThePlayAndBufferFilesAndEnds) {
    ProgramSession session;
    ASSERT_TRUE(session.Boot());
    const std::string play = session.Temporary("Verdel_播放.htm");
    files::WriteWholeFile(play, "<html></html>");
    // Posted rather than sent, so the close is handled inside the pumped loop that watches for the
    // quit.
    win::PostMessageA(session.Main().Hwnd(), win::WM_CLOSE, 0, 0);
    int exitCode = -1;
    ASSERT_TRUE(harness::PumpUntil([&] { return harness::QuitReceived(&exitCode); }));
    // The code from the quit message and the one the session's ender recorded must both be 0.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(session.ExitCode(), 0);
    EXPECT_FALSE(files::Exists(play));
    EXPECT_FALSE(files::Exists(session.Temporary("Verdel_缓冲.swf")));
    // The added-episodes file stays; only the play and buffer files are removed.
    EXPECT_TRUE(files::Exists(session.Documents("Verdel_最新集数.txt")));
    EXPECT_FALSE(session.Main().Exists());
}

}  // namespace

namespace {

// Both pages drawn headless, written for looking at; the list's first rows
// leave dark text pixels in the list area.
TEST(MainWindowLookTest, BothPagesDrawTheirControls) {
    ProgramSession session;
    ASSERT_TRUE(session.Boot());
    browser::MainWindow& main = session.Main();
    // Pumps until idle so painting has finished before the capture.
    harness::PumpUntilIdle();
    display::Image shot = session.Ui().Display().CaptureWindow(main.Hwnd());
    win::RECT frame{}, list{};
    win::GetWindowRect(main.Hwnd(), &frame);
    win::GetWindowRect(main.超级列表框1.Hwnd(), &list);
    int dark = 0;
    // Window rectangles are in screen coordinates; subtracting the frame's origin turns them into
    // image coordinates. Only the list's first 60 pixel rows are scanned.
    for (int y = list.top; y < list.top + 60; ++y) {
        for (int x = list.left; x < list.right; ++x) {
            // A pixel counts as dark when its lowest byte is below 100.
            dark += (shot.At(x - frame.left, y - frame.top) & 0xFF) < 100;
        }
    }
    EXPECT_GT(dark, 100);
    session.Screenshot("episodes");
    session.Ui().ChooseItem(main.组合框1, 1);
    // Choosing item 1 of 組合框1 starts work, so Settle waits for it before the capture.
    ASSERT_TRUE(session.Settle());
    session.Screenshot("films");
    session.Ui().ChooseItem(main.组合框1, 0);
    ASSERT_TRUE(session.Settle());
    // Search text is typed on the episode page after switching back to item 0.
    session.Ui().TypeInto(main.编辑框1, "1");
    ASSERT_TRUE(session.Settle());
    session.Screenshot("search");
}

}  // namespace
