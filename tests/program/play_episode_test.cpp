// One episode from the list to the player, in one run: the row picked, its
// cover shown, the play button, the player window's page written and the
// loading view swapped for the player once the plug-in's window is found.
#include <gtest/gtest.h>

#include "platform/window/window.h"
#include "playback/player_window.h"
#include "program_session.h"
#include "support/video_sites.h"

namespace {

using verdel_test::FileText;
using verdel_test::ProgramSession;

TEST(PlayEpisodeTest, TheFirstMandarinEpisodeFromItsRowToThePlayer) {
    ProgramSession session;
    verdel_test::VideoSites sites(session.Site());
    ASSERT_TRUE(session.Boot());
    browser::MainWindow& main = session.Main();
    main.超级列表框1.SetCell(0, 6,
                             sites.ServeCover("m1", verdel_test::SolidJpeg(160, 90, {90, 60, 30})));

    session.Ui().ClickAt(main.超级列表框1, win::POINT{120, 9});
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.标签4.Text(), "Orvane  第1集");
    ASSERT_EQ(session.State().SelectedIds.Get().size(), 3u);
    const std::string sohuId = main.超级列表框1.Cell(0, 3);

    session.Ui().Click(main.图形按钮1);
    playback::PlayerWindow& player = session.Program().Player();
    ASSERT_TRUE(harness::PumpUntil([&] {
        return player.Exists() && player.PluginWindow() != nullptr &&
               player.超文本浏览框1.Visible() && !player.超文本浏览框2.Visible();
    }));
    EXPECT_EQ(session.State().CurrentEpisode, 1);
    EXPECT_EQ(player.Caption(), "正在播放：  第1集  " + main.超级列表框1.Cell(0, 2));
    EXPECT_EQ(player.PlayerSource(), "搜狐");
    EXPECT_EQ(player.CurrentId(), sohuId);
    const std::string page = FileText(session.Temporary("Verdel_播放.htm"));
    EXPECT_NE(page.find("vid=" + sohuId + "&"), std::string::npos);
    ASSERT_TRUE(session.Settle());
    session.Screenshot("player", player.Hwnd());
    session.Screenshot("main");
}

}  // namespace
