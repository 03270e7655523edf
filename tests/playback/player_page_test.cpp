// The player pages: the exact bytes of the play file for every page and id
// form, the play file's steps and silent failures, snippets installed by
// key, and the external pages opened after the notice.
#include "playback/player_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "support/temp_folder.h"
#include "support/ui_harness.h"

namespace playback {
namespace {

// Every play file is kHead, then the page with the id substituted, then kTail. The lines end in
// CRLF.
const std::string kHead =
    "<html style=\"height:100%;margin:0\">\r\n<head>\r\n</head>\r\n"
    "<body style=\"height:100%;margin:0\">\r\n";
const std::string kTail = "\r\n</body>\r\n</html>";

// A distinct host for every endpoint, so a host in the wrong place shows.
app::Configuration TestConfiguration() {
    // Only the six hosts differ from the defaults, so every other setting stays as
    // DefaultConfiguration gives it.
    app::Configuration c = app::DefaultConfiguration();
    c.ShellHostA = "http://movie.shell.test";
    c.ShellHostB = "http://www.shell.test";
    c.QPlayerHost = "http://www.qp.test";
    c.SVideoHost = "http://tv.sv.test";
    c.CoverPageHost = "http://www.cover.test";
    c.FilmPageHost = "http://v.film.test";
    return c;
}

// A failed read records a test failure and returns an empty string, so the byte comparison that
// follows fails as well.
std::string FileBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(files::ReadWholeFile(path, &bytes)) << path;
    return bytes;
}

// Members initialise in declaration order, so pages is built from config after config is set, and
// playFile is a path inside temp.
class PlayerFileTest : public ::testing::Test {
  protected:
    app::Configuration config = TestConfiguration();
    app::PreparedPages pages = BuildPreparedPages(config);
    verdel_test::TempFolder temp;
    std::string playFile = temp.Gbk("Verdel_播放.htm");

    void ExpectHiddenOnly() {
        // The attributes must equal FILE_ATTRIBUTE_HIDDEN exactly, so any extra attribute flag on
        // the file fails this check.
        EXPECT_EQ(win::GetFileAttributesA(playFile.c_str()), win::FILE_ATTRIBUTE_HIDDEN);
        EXPECT_TRUE(files::IsHidden(playFile));
    }
};

TEST_F(PlayerFileTest, EveryPageAndIdFormGivesItsExactFile) {
    struct Case {
        std::string app::PreparedPages::*page;
        std::string id;
        std::string body;
    };
    // The id is inserted verbatim. The 爱奇艺 case passes "&tvId=403817200" inside the id, and that
    // text lands between vid and menu.
    const std::vector<Case> cases = {
        // Both markers of the 乐视 snippet: the movie parameter and the embed source.
        {&app::PreparedPages::LetvPage, "123456",
         "<object width='100%' height='100%'><param name='allowFullScreen' value='true'>"
         "<param name='movie' value='http://movie.shell.test/20150110_letv.swf?autoPlay=1&"
         "id=123456'/><embed src='http://movie.shell.test/20150110_letv.swf?autoPlay=1&"
         "id=123456' width='100%' height='100%' allowFullScreen='true' "
         "type='application/x-shockwave-flash'/></object>"},
        // The 爱奇艺 id brings its own tvId field: vid, tvId, then menu.
        {&app::PreparedPages::IqiyiPage, "9f3c0a7e51d24b68a0c9e2f47b1d5a36&tvId=403817200",
         "<embed type=\"application/x-shockwave-flash\" src=\"http://www.qp.test/player/"
         "20130911140254/Player.swf?vid=9f3c0a7e51d24b68a0c9e2f47b1d5a36&tvId=403817200&"
         "menu=false&autoplay=true&cid=qc_100001_100100\" width=\"100%\" height=\"100%\" "
         "bgcolor=\"#000000\" quality=\"high\" allowfullscreen=\"true\" "
         "allowscriptaccess=\"always\" wmode=\"opaque\" salign=\"lt\" flashvars=\"\">"},
        {&app::PreparedPages::SohuMandarinPage, "3021657",
         "<embed allownetworking=\"internal\" allowfullscreen=\"true\" "
         "allowscriptaccess=\"never\" src=\"http://www.shell.test/sohu/sohu_20150104.swf?"
         "vid=3021657&skinNum=1&topBar=0&showRecommend=0&autoplay=true&"
         "api_key=7fa318314f57c8687a683bc414fff324&sogouBtn=0\" "
         "type=\"application/x-shockwave-flash\" width=\"100%\" height=\"100%\" "
         "style=\"display: block;\">"},
        {&app::PreparedPages::SohuJapanesePage, "1000519",
         "<embed allownetworking=\"internal\" allowfullscreen=\"true\" "
         "allowscriptaccess=\"never\" src=\"http://tv.sv.test/upload/swf/201505281/"
         "PlayerShell.swf?id=1000519&sogouBtn=0&api_key=0caa10768dc467e48c42276f5f9aee61&"
         "topBarNor=0&skinNum=1&topBarFull=0&autoPlay=true&shareBtn=0\" "
         "type=\"application/x-shockwave-flash\" width=\"100%\" height=\"100%\" "
         "style=\"display: block;\">"},
        // The id is not checked: an empty one leaves the field empty.
        {&app::PreparedPages::SohuJapanesePage, "",
         "<embed allownetworking=\"internal\" allowfullscreen=\"true\" "
         "allowscriptaccess=\"never\" src=\"http://tv.sv.test/upload/swf/201505281/"
         "PlayerShell.swf?id=&sogouBtn=0&api_key=0caa10768dc467e48c42276f5f9aee61&"
         "topBarNor=0&skinNum=1&topBarFull=0&autoPlay=true&shareBtn=0\" "
         "type=\"application/x-shockwave-flash\" width=\"100%\" height=\"100%\" "
         "style=\"display: block;\">"},
    };
    // SCOPED_TRACE tags failures with the id. That id is empty in one case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WritePlayFile(playFile, pages.*c.page, c.id);
        EXPECT_EQ(FileBytes(playFile), kHead + c.body + kTail);  // no byte-order mark
        ExpectHiddenOnly();
    }
}

// The second write replaces the whole file rather than appending. The file still carries only the
// hidden attribute after being overwritten.
TEST_F(PlayerFileTest, WritingAgainLeavesOnlyTheSecondPage) {
    WritePlayFile(playFile, pages.LetvPage, "123456");
    ExpectHiddenOnly();

    WritePlayFile(playFile, pages.SohuJapanesePage, "1000996");

    EXPECT_EQ(FileBytes(playFile), CompletePage(pages.SohuJapanesePage, "1000996"));
    ExpectHiddenOnly();
}

TEST_F(PlayerFileTest, ReceivedSnippetReplacesOnlyThePageOfItsKey) {
    // The snippet is installed into a copy so the untouched pages can be compared with the
    // originals.
    app::PreparedPages changed = pages;
    // The id marker is found without regard to case.
    EXPECT_TRUE(
        InstallSnippet(changed, {"爱奇艺", "<embed src=\"http://q.test/p.swf?v=播放ID\">"}));
    // A key with no matching page is rejected with false.
    EXPECT_FALSE(InstallSnippet(changed, {"优酷", "<embed src=\"播放id\">"}));

    EXPECT_EQ(changed.LetvPage, pages.LetvPage);
    EXPECT_EQ(changed.SohuMandarinPage, pages.SohuMandarinPage);
    EXPECT_EQ(changed.SohuJapanesePage, pages.SohuJapanesePage);
    // The installed snippet becomes IqiyiPage, and its marker is replaced by the id when the file
    // is written.
    WritePlayFile(playFile, changed.IqiyiPage, "abc&tvId=7");
    EXPECT_EQ(FileBytes(playFile),
              kHead + "<embed src=\"http://q.test/p.swf?v=abc&tvId=7\">" + kTail);
}

// Installing each built-in snippet into an empty PreparedPages rebuilds exactly the page
// BuildPreparedPages made for that key.
TEST_F(PlayerFileTest, BuiltInSnippetsComeInTheOrderOfTheirKeys) {
    std::vector<std::string> keys;
    for (const EmbedSnippet& snippet : BuiltInSnippets(config)) {
        keys.push_back(snippet.key);
        app::PreparedPages rebuilt;
        ASSERT_TRUE(InstallSnippet(rebuilt, snippet));
        EXPECT_EQ(*PreparedPageFor(rebuilt, snippet.key), *PreparedPageFor(pages, snippet.key));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"乐视", "爱奇艺", "搜狐_国语", "搜狐_日语"}));
}

// WritePlayFile reports nothing. Failures can only be seen in what is, or is not, left on disk.
TEST_F(PlayerFileTest, FailuresPassSilently) {
    // A folder that is not there: nothing is made.
    const std::string nowhere = temp.Gbk("无此文件夹/Verdel_播放.htm");
    WritePlayFile(nowhere, pages.LetvPage, "123456");
    EXPECT_FALSE(files::Exists(nowhere));

    // A folder that cannot be written: the old page stays as it was.
    WritePlayFile(playFile, pages.LetvPage, "123456");
    const std::string before = FileBytes(playFile);
    namespace fs = std::filesystem;
    // Removing write permission from the folder leaves it readable and searchable, so the earlier
    // file can still be read back.
    fs::permissions(temp.Disk(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_exec | fs::perms::others_exec);
    // ran holds a value when the lambda ran, and the lambda itself returns true.
    const auto ran = verdel_test::RunUnprivileged([&] {
        WritePlayFile(playFile, pages.IqiyiPage, "0f&tvId=1");
        return true;
    });
    // Permissions are restored before the ASSERT, which would return early and leave the folder
    // unwritable for cleanup.
    fs::permissions(temp.Disk(), fs::perms::owner_all);
    ASSERT_TRUE(ran.has_value());
    EXPECT_TRUE(*ran);
    EXPECT_EQ(FileBytes(playFile), before);
}

// An id with a '*' anywhere is starred. The cover address uses the text after the last '*', so
// "*ab*cd9" gives cd9 and "1000*519" gives 519.
TEST(PlayerAddressTest, StarredIdsAndExternalPages) {
    const app::Configuration config = TestConfiguration();
    struct Case {
        std::string id;
        bool starred;
        std::string coverPage;
    };
    const std::vector<Case> cases = {
        {"*abc12345678", true, "http://www.cover.test/cover/5/39x9kr57c59d6u7/abc12345678.html"},
        {"*ab*cd9", true, "http://www.cover.test/cover/5/39x9kr57c59d6u7/cd9.html"},
        {"1000*519", true, "http://www.cover.test/cover/5/39x9kr57c59d6u7/519.html"},
        {"1000519", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IsStarred(c.id), c.starred);
        if (c.starred) {
            EXPECT_EQ(CoverPageAddress(config, c.id), c.coverPage);
        }
    }
    EXPECT_EQ(FilmPageAddress(config, "X7Kd93mQp2Lz1"),
              "http://v.film.test/v_show/id_X7Kd93mQp2Lz1.html");
}

// Each case checks that exactly one notice box shows, and that no address has been opened while it
// is up.
TEST(PlayerBrowserTest, TheNoticeIsAnsweredBeforeTheAddressOpens) {
    const app::Configuration config = TestConfiguration();
    struct Case {
        std::function<void()> open;
        std::string address;
    };
    const std::vector<Case> cases = {
        {[&] { PlayExternally(config, "*abc12345678"); },
         "http://www.cover.test/cover/5/39x9kr57c59d6u7/abc12345678.html"},
        {[&] { OpenFilmPage(config, "X7Kd93mQp2Lz1"); },
         "http://v.film.test/v_show/id_X7Kd93mQp2Lz1.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // A fresh session per case keeps each case's boxes and opened addresses apart.
        harness::UiSession session;
        // Chained in front of the session's own observer: what was opened
        // while the box showed.
        std::vector<std::size_t> openedWhileShown;
        // Setting a null observer returns the session's own observer, which is then chained behind
        // the recording one so the box still gets its answer.
        ui::MessageBoxObserver answer = ui::SetMessageBoxObserver(nullptr);
        ui::SetMessageBoxObserver([&](const ui::MessageBoxInfo& box) {
            openedWhileShown.push_back(session.OpenedAddresses().size());
            return answer(box);
        });

        c.open();

        const std::vector<harness::ShownBox> boxes = session.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "即将跳转到新窗口进行播放...");
        EXPECT_EQ(boxes[0].caption, "提示：");
        EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Information);
        EXPECT_EQ(boxes[0].buttons, ui::MessageButtons::Ok);
        // {0} means the box appeared once, before any address was opened.
        EXPECT_EQ(openedWhileShown, std::vector<std::size_t>{0});
        EXPECT_EQ(session.OpenedAddresses(), std::vector<std::string>{c.address});
    }
}

}  // namespace
}  // namespace playback
