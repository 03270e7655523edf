// Picking episodes in the running program: caption and title, the cover
// preview from the video sites of the fixture site, fast picks coalesced
// into one follow-up preview, and the play buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/catalog.h"
#include "app/workers.h"
#include "platform/display/display.h"
#include "platform/kernel/profile.h"
#include "preview/cover_preview.h"
#include "program_session.h"
#include "support/video_sites.h"

namespace {

using app::CatalogTable;
using verdel_test::ProgramSession;
using verdel_test::SolidJpeg;
using verdel_test::VideoSites;

class LaunchActionsTest : public testing::Test {
  protected:
    // Only the dub is written, before the boot reads the settings.
    void Boot(const char* language = "国语") {
        profile::WriteString(session.Documents("Verdel_配置.ini"), "偏好设置", "语言", language);
        ASSERT_TRUE(session.Boot());
    }

    // A point on row `row` of the visible part of a list; successive points
    // lie apart, so two clicks never make a double click.
    win::POINT RowPoint(const ui::ListView& list, int row) {
        // x alternates between 60 and 180 from call to call, and y is 9 pixels into the row: row 2
        // on the second click gives x 180, y 2 * kRowHeight + 9; the point is then converted to
        // screen coordinates.
        win::POINT point{60 + (clicks++ % 2) * 120, row * ui::ListView::kRowHeight + 9};
        win::ClientToScreen(list.Hwnd(), &point);
        return point;
    }
    void ClickRow(ui::ListView& list, int row) {
        win::POINT point = RowPoint(list, row);
        session.Ui().PressScreen(point);
        session.Ui().ReleaseScreen(point);
    }
    // The same without waiting for the program to become idle (a preview
    // worker may be waiting for its download).
    void ClickRowAtOnce(ui::ListView& list, int row) {
        win::POINT point = RowPoint(list, row);
        display::Driver& screen = session.Ui().Display();
        // Driving the display directly and pumping only what is pending returns at once, while a
        // preview worker parked on a held download stays parked.
        screen.MouseMove(point);
        screen.MouseDown(windowing::MouseButton::Left, point);
        screen.MouseUp(windowing::MouseButton::Left, point);
        harness::PumpPending();
    }

    // The colour in the middle of the cover picture (0xRRGGBB).
    std::uint32_t CoverColour() {
        // Pumping until idle first lets any finished preview paint before the capture.
        harness::PumpUntilIdle();
        display::Image cover = session.Ui().Display().CaptureWindow(session.Main().画板1.Hwnd());
        // The sample at 80, 45 is the middle of a 160 by 90 cover; the mask drops the top byte,
        // keeping only red, green and blue.
        return cover.At(80, 45) & 0xFFFFFFu;
    }

    std::string JapaneseId(int n) {
        return session.State().Tables.ValueAt(CatalogTable::JapaneseSohuIds, n);
    }

    int RequestsFor(const std::string& pathStart) {
        int count = 0;
        for (const auto& request : session.Site().Requests()) {
            count += request.target.rfind(pathStart, 0) == 0;
        }
        return count;
    }

    int clicks = 0;
    ProgramSession session;
    VideoSites sites{session.Site()};
    browser::MainWindow& main = session.Main();
};

bool Near(std::uint32_t colour, std::uint32_t expected) {
    for (int shift : {0, 8, 16}) {
        // Each of the three channels may differ by at most 8, which allows for the small shifts of
        // a lossy JPEG; {200, 40, 40} is compared with 0xC82828, whose bytes are 200, 40 and 40.
        if (std::abs(int((colour >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 8) {
            return false;
        }
    }
    return true;
}

TEST_F(LaunchActionsTest, PlayingBeforeAnyPickAsksForAnEpisode) {
    Boot();
    session.Ui().Click(main.图形按钮1);
    // With no episode picked, play only shows this box and leaves CurrentEpisode at 0.
    ASSERT_EQ(session.Ui().Boxes().size(), 1u);
    EXPECT_EQ(session.Ui().Boxes()[0].text, "请先选择一集再观看哦");
    EXPECT_EQ(session.Ui().Boxes()[0].caption, "提示：");
    EXPECT_EQ(session.Ui().Boxes()[0].icon, ui::MessageIcon::Information);
    EXPECT_EQ(session.State().CurrentEpisode, 0);
}

TEST_F(LaunchActionsTest, AMandarinPickShowsItsCaptionTitleCoverAndKeepsThreeIds) {
    Boot();
    const std::string cover = sites.ServeCover("m16", SolidJpeg(160, 90, {200, 40, 40}));
    // Row 15 is episode 16; its column 6 now names the served cover, and scrolling it to the top
    // makes it row 0 of the visible part.
    main.超级列表框1.SetCell(15, 6, cover);
    main.超级列表框1.ScrollTo(15);
    ClickRow(main.超级列表框1, 0);
    ASSERT_TRUE(session.Settle());

    EXPECT_EQ(main.标签4.Text(), "Orvane  第16集");
    EXPECT_EQ(main.标签5.Text(), main.超级列表框1.Cell(15, 2));
    // This title is 30 bytes and shows on one line; the longer title of episode 8 below turns word
    // wrap on.
    EXPECT_EQ(main.标签5.Text().size(), 30u);
    EXPECT_FALSE(main.标签5.WordWrap());
    const std::vector<std::string> ids{main.超级列表框1.Cell(15, 3), main.超级列表框1.Cell(15, 4),
                                       main.超级列表框1.Cell(15, 5)};
    // A 国语 pick keeps the row's three ids, columns 3 to 5, in that order.
    EXPECT_EQ(session.State().SelectedIds.Get(), ids);
    EXPECT_TRUE(Near(CoverColour(), 0xC82828));
    EXPECT_FALSE(main.图片框7.Visible());
    EXPECT_EQ(session.State().PreviewRequests, 0);

    // A long title wraps; an address that gives no picture shows the default cover.
    main.超级列表框1.SetCell(7, 6, session.Site().Url("/missing.jpg"));
    main.超级列表框1.ScrollTo(7);
    ClickRow(main.超级列表框1, 0);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.标签4.Text(), "Orvane  第8集");
    EXPECT_GT(main.标签5.Text().size(), 30u);
    EXPECT_TRUE(main.标签5.WordWrap());
    EXPECT_FALSE(Near(CoverColour(), 0xC82828));
}

TEST_F(LaunchActionsTest, ClickingBelowTheLastRowChangesNothing) {
    Boot();
    main.超级列表框1.SetCell(11, 6, sites.ServeCover("m12", SolidJpeg(160, 90, {9, 9, 9})));
    // 12 followed by the first character of episode 12's title finds that episode alone, so the
    // result list has a single row.
    session.Ui().TypeInto(main.编辑框1, "12" + main.超级列表框1.Cell(11, 2).substr(0, 2));
    ASSERT_TRUE(session.Settle());
    ASSERT_EQ(main.超级列表框2.RowCount(), 1);
    ClickRow(main.超级列表框2, 5);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.标签4.Text(), "Orvane");
    EXPECT_TRUE(session.State().SelectedIds.Get().empty());
    // A click below the last row picks nothing and fetches nothing: neither a video-info request
    // nor an image request is made.
    EXPECT_EQ(RequestsFor("/play") + RequestsFor("/image"), 0);

    // The result row itself is picked from the result list.
    ClickRow(main.超级列表框2, 0);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.标签4.Text(), "Orvane  第12集");
    EXPECT_EQ(session.State().SelectedIds.Get()[0], main.超级列表框1.Cell(11, 3));
}

TEST_F(LaunchActionsTest, AJapanesePickTakesItsCoverFromTheVideoInfoReply) {
    Boot("日语");
    // For a 日语 pick the preview asks the video-info service about the id and loads the cover its
    // reply names; {30, 160, 60} is 0x1EA03C.
    sites.ServeVideoInfo(JapaneseId(2), sites.ServeCover("j2", SolidJpeg(160, 90, {30, 160, 60})));
    ClickRow(main.超级列表框1, 1);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(session.State().SelectedIds.Get(), std::vector<std::string>{JapaneseId(2)});
    EXPECT_EQ(main.标签1.Text(), "暂无预览");
    EXPECT_EQ(main.标签7.Text(), "00:00:00");
    EXPECT_TRUE(Near(CoverColour(), 0x1EA03C));
    std::string target;
    for (const auto& request : session.Site().Requests()) {
        if (request.path == "/play/videonew.do") {
            target = request.target;
        }
    }
    // The query must match byte for byte, fixed parameters included.
    EXPECT_EQ(target, "/play/videonew.do?vid=" + JapaneseId(2) +
                          "&ver=21&bw=4691&api_key=0caa10768dc467e48c42276f5f9aee61&uid=" +
                          session.State().Config.VideoInfoClientId +
                          "&out=-1&g=8&referer=&t=2.69679943754592");
}

TEST_F(LaunchActionsTest, AStarredIdTakesItsCoverFromTheExternalPage) {
    Boot("日语");
    const std::string starred = JapaneseId(30);
    ASSERT_EQ(starred.front(), '*');
    // The cover page is served under the id without its star.
    sites.ServeCoverPage(starred.substr(1),
                         sites.ServeCover("j30", SolidJpeg(160, 90, {40, 40, 200})));
    main.超级列表框1.ScrollTo(29);
    ClickRow(main.超级列表框1, 0);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(session.State().SelectedIds.Get(), std::vector<std::string>{starred});
    EXPECT_TRUE(Near(CoverColour(), 0x2828C8));
    // A starred id skips the video-info request entirely.
    EXPECT_EQ(RequestsFor("/play/videonew.do"), 0);
}

// Five picks while a cover download runs: the running preview gives way to
// the default cover, and exactly one follow-up preview shows the last pick.
TEST_F(LaunchActionsTest, FastPicksEndInOneFollowUpPreviewOfTheLastRow) {
    Boot("日语");
    for (int n = 1; n <= 6; ++n) {
        // Rows 1 to 6 get red shades 30, 60, up to 180, so each cover tells which row was
        // previewed.
        const std::uint8_t shade = std::uint8_t(30 * n);
        sites.ServeVideoInfo(JapaneseId(n), sites.ServeCover("j" + std::to_string(n),
                                                             SolidJpeg(160, 90, {shade, 0, 0})));
    }
    // Covers are held so the first pick's download parks and the five picks after it arrive while
    // it is still running.
    sites.HoldCovers();
    ClickRowAtOnce(main.超级列表框1, 0);
    // Checked with no wait inside PumpUntil, so messages keep moving while the first download
    // reaches the site.
    ASSERT_TRUE(harness::PumpUntil([&] { return sites.WaitForHeldCovers(1, 0); }));
    for (int row = 1; row <= 5; ++row) {
        ClickRowAtOnce(main.超级列表框1, row);
    }
    // All six picks are counted as pending, the 500 ms timer is armed for the follow-up, and the
    // caption already shows the last pick.
    EXPECT_EQ(session.State().PreviewRequests, 6);
    EXPECT_EQ(main.时钟1.Period(), 500);
    EXPECT_TRUE(main.图片框7.Visible());
    EXPECT_EQ(main.标签4.Text(), "Orvane  第6集");
    sites.ReleaseCovers();
    // The follow-up starts from the timer, so idle moments come between.
    ASSERT_TRUE(harness::PumpUntil(
        [&] { return session.State().PreviewRequests == 0 && app::RunningWorkers() == 0; }));
    ASSERT_TRUE(session.Settle());

    EXPECT_EQ(session.State().PreviewRequests, 0);
    EXPECT_EQ(main.时钟1.Period(), 0);
    EXPECT_FALSE(main.图片框7.Visible());
    // Two video-info requests and two image requests, for rows 1 and 6 only: the picks in between
    // were coalesced and never fetched.
    EXPECT_EQ(RequestsFor("/play/videonew.do"), 2);
    EXPECT_EQ(RequestsFor("/image/j1_"), 1);
    EXPECT_EQ(RequestsFor("/image/j6_"), 1);
    EXPECT_EQ(session.State().SelectedIds.Get(), std::vector<std::string>{JapaneseId(6)});
    // Row 6's shade is 30 * 6 = 180, which is 0xB4 in red.
    EXPECT_TRUE(Near(CoverColour(), 0xB40000));
}

TEST_F(LaunchActionsTest, PlayingAPickedEpisodeSetsWhatThePlayerShows) {
    Boot();
    main.超级列表框1.SetCell(2, 6, sites.ServeCover("m3", SolidJpeg(160, 90, {9, 9, 9})));
    ClickRow(main.超级列表框1, 2);
    ASSERT_TRUE(session.Settle());
    session.Ui().Click(main.图形按钮1);
    // Playing after a pick on row 2 starts episode 3 and writes its caption with the row's title.
    EXPECT_EQ(session.State().CurrentEpisode, 3);
    EXPECT_EQ(session.State().PlayerCaption, "正在播放：  第3集  " + main.超级列表框1.Cell(2, 2));
}

}  // namespace
