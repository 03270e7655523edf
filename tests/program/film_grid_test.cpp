// The film page of the running program: the 18 cards, scrolling, the play
// overlay under the mouse and the film button.
#include <gtest/gtest.h>

#include "app/catalog.h"
#include "platform/kernel/profile.h"
#include "platform/window/window.h"
#include "program_session.h"

namespace {

using verdel_test::ProgramSession;

class FilmGridTest : public testing::Test {
  protected:
    void Boot(const char* language) {
        // The settings are written before Boot, so the program starts on the 剧场版 page with the
        // given dub.
        const std::string settings = session.Documents("Verdel_配置.ini");
        profile::WriteString(settings, "偏好设置", "分类", "剧场版");
        profile::WriteString(settings, "偏好设置", "语言", language);
        ASSERT_TRUE(session.Boot());
    }

    // The poster of card k (the copies are named after the template).
    ui::PictureBox& Poster(int k) {
        // Cards are found by kind and by a Tag equal to their number, since the copies share the
        // template's name.
        for (ui::Control* control : main.Controls()) {
            if (control->kind() == ui::Kind::PictureBox && control->Tag() == std::to_string(k)) {
                return dynamic_cast<ui::PictureBox&>(*control);
            }
        }
        // On a miss the failure is recorded and 图片框5 is returned so the caller still holds a valid
        // reference.
        ADD_FAILURE() << "no poster " << k;
        return main.图片框5;
    }

    // Hovers card k's poster, moves onto its overlay and then onto the play
    // button, which is then clicked.
    void PlayCard(int k) {
        session.Ui().MoveOver(Poster(k), win::POINT{20, 20});
        // The overlay appears over a hovered poster; only then can the cursor be moved onto it and
        // on to 按钮1.
        ASSERT_TRUE(main.图片框6.Visible());
        session.Ui().MoveOver(main.图片框6, win::POINT{25, 25});
        session.Ui().MoveOver(main.按钮1, win::POINT{27, 27});
        session.Ui().Click(main.按钮1);
    }

    ProgramSession session;
    browser::MainWindow& main = session.Main();
};

TEST_F(FilmGridTest, EighteenCardsScrollByTheWheelWithinTheRange) {
    Boot("国语");
    EXPECT_EQ(main.外形框1.Height(), 2608);
    // The scroll range is the content height less the visible area, the height of 外形框2.
    const int maximum = 2608 - main.外形框2.Height();
    EXPECT_EQ(main.纵向滚动条1.Maximum(), maximum);
    EXPECT_EQ(Poster(18).Width(), 162);
    EXPECT_TRUE(Poster(18).HasPicture());

    session.Ui().MoveOver(Poster(1), win::POINT{30, 30});
    EXPECT_EQ(win::GetFocus(), main.纵向滚动条1.Hwnd());
    session.Ui().Wheel(-1);
    // One notch down scrolls 60 pixels: the content 外形框1 moves up by 60 while 画板6 moves down by
    // the same amount.
    EXPECT_EQ(main.纵向滚动条1.Position(), 60);
    EXPECT_EQ(main.外形框1.Top(), -60);
    EXPECT_EQ(main.画板6.Top(), 60);
    // Wheel amounts far beyond the range clamp at maximum going down and at 0 going up.
    session.Ui().Wheel(-100);
    EXPECT_EQ(main.纵向滚动条1.Position(), maximum);
    session.Ui().Wheel(100);
    EXPECT_EQ(main.纵向滚动条1.Position(), 0);
    session.Screenshot("films");
}

TEST_F(FilmGridTest, AMandarinFilmOpensTheFilmSiteAfterTheNotice) {
    Boot("国语");
    session.Ui().Scroll(main.纵向滚动条1, -100);
    PlayCard(17);
    EXPECT_EQ(session.State().CurrentEpisode, 17);
    ASSERT_EQ(session.Ui().Boxes().size(), 1u);
    EXPECT_EQ(session.Ui().Boxes()[0].text, "即将跳转到新窗口进行播放...");
    // The expected address joins FilmPageHost, /v_show/id_, card 17's FilmPageIds entry and .html,
    // and it must be the only address opened.
    const std::string expected =
        session.State().Config.FilmPageHost + "/v_show/id_" +
        session.State().Tables.ValueAt(app::CatalogTable::FilmPageIds, 17) + ".html";
    EXPECT_EQ(session.Ui().OpenedAddresses(), std::vector<std::string>{expected});
}

TEST_F(FilmGridTest, AJapaneseFilmGoesToThePlayerWithItsTitle) {
    Boot("日语");
    PlayCard(2);
    EXPECT_EQ(session.State().CurrentEpisode, 2);
    EXPECT_EQ(
        session.State().PlayerCaption,
        "正在播放：  第2集  " + session.State().Tables.ValueAt(app::CatalogTable::FilmTitles, 2));
    // A 日语 film plays in the player window, so no outside address is opened.
    EXPECT_TRUE(session.Ui().OpenedAddresses().empty());
}

TEST_F(FilmGridTest, TheOverlayGoesWhenTheCursorLeavesIt) {
    Boot("国语");
    session.Ui().MoveOver(Poster(1), win::POINT{20, 20});
    session.Ui().MoveOver(main.图片框6, win::POINT{25, 25});
    // Entering the overlay gives it the mouse capture; leaving for another poster hides it and
    // releases the capture.
    EXPECT_EQ(win::GetCapture(), main.图片框6.Hwnd());
    session.Ui().MoveOver(Poster(2), win::POINT{20, 20});
    EXPECT_FALSE(main.图片框6.Visible());
    EXPECT_EQ(win::GetCapture(), nullptr);
    // The next move over the new card shows the overlay there.
    session.Ui().MoveOver(Poster(2), win::POINT{22, 22});
    EXPECT_TRUE(main.图片框6.Visible());
    // The overlay is reparented to the poster it now covers.
    EXPECT_EQ(win::GetParent(main.图片框6.Hwnd()), Poster(2).Hwnd());
}

}  // namespace
