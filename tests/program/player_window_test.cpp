// The player window brought up by a launch: the page and source it picks,
// the plays from the episode box, the buttons and the source box, the
// starred ids, the timer that waits for the plug-in and swallows its right
// clicks, the sizes and layout, stay on top, closing and the shutdown.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/catalog.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/ui/plugin_window.h"
#include "platform/ui/popup_menu.h"
#include "platform/window/window.h"
#include "playback/player_page.h"
#include "playback/player_window.h"
#include "program_session.h"
#include "toolkit/pumping_wait.h"

namespace {

using app::CatalogTable;
using verdel_test::FileText;
using verdel_test::ProgramSession;
using Page = std::string app::PreparedPages::*;

// Category and dub names as the catalog and settings spell them; kMandarinSources lists the
// sources in the order of the source box's items, so an index there equals the item number.
constexpr std::string_view kTv = "TV版";
constexpr std::string_view kFilm = "剧场版";
constexpr std::string_view kMandarin = "国语";
constexpr std::string_view kJapanese = "日语";
const std::vector<std::string> kMandarinSources{"搜狐", "乐视", "爱奇艺"};

// Texts of every item, in box order.
std::vector<std::string> Items(const ui::ComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.ItemCount(); ++i) {
        items.push_back(box.ItemText(i));
    }
    return items;
}

win::POINT CentreOnScreen(win::HWND window) {
    win::RECT rect{};
    win::GetWindowRect(window, &rect);
    // Midpoint of the window's screen rectangle, rounded down by integer division.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The program booted with a default source in its settings file, and what
// the main window's launch actions do before they bring the player up.
class PlayerSession : public ProgramSession {
  public:
    // The preference is written at construction, before the test calls Boot, so the boot reads it;
    // a null argument leaves the settings file as it is.
    explicit PlayerSession(const char* preferredSource = nullptr) {
        if (preferredSource) {
            profile::WriteString(Documents("Verdel_配置.ini"), "偏好设置", "播放源",
                                 preferredSource);
        }
    }

    playback::PlayerWindow& Player() { return Program().Player(); }

    // TitlesFor picks the title table of the category and dub, so the same n names a different
    // title in each.
    std::string Title(std::string_view category, std::string_view language, int n) {
        return State().Tables.ValueAt(app::TitlesFor(category, language), n);
    }
    // The ids the cover preview leaves for a TV episode.
    std::vector<std::string> IdsOf(std::string_view language, int n) {
        // A 日语 episode keeps one id; a 国语 one keeps Sohu, Letv and Iqiyi ids in the order of
        // kMandarinSources.
        const app::Catalog& tables = State().Tables;
        if (language == kJapanese) {
            return {tables.ValueAt(CatalogTable::JapaneseSohuIds, n)};
        }
        return {tables.ValueAt(CatalogTable::MandarinSohuIds, n),
                tables.ValueAt(CatalogTable::MandarinLetvIds, n),
                tables.ValueAt(CatalogTable::MandarinIqiyiIds, n)};
    }

    // Sets what the main window's launch actions leave behind and then launches the player;
    // episode 12 gives the caption 正在播放：  第12集  followed by its title.
    void Launch(std::string_view category, std::string_view language, int n) {
        app::ProgramState& state = State();
        state.CurrentCategory.Set(std::string(category));
        state.CurrentLanguage.Set(std::string(language));
        state.CurrentEpisode = n;
        state.PlayerCaption =
            "正在播放：  第" + std::to_string(n) + "集  " + Title(category, language, n);
        // Only TV launches set the selected ids; a film launch leaves whatever an earlier launch
        // set.
        if (category == kTv) {
            state.SelectedIds.Set(IdsOf(language, n));
        }
        Player().Launch();
        // Settling here lets each test start from the state the launch leaves.
        ASSERT_TRUE(Settle());
    }

    // Pumps (the clock moving while all is idle) until the player view has
    // taken the loading view's place.
    bool PlayerUp() {
        // PumpUntil keeps the clock moving while the program is idle, so the player's 1000 ms
        // timer gets to fire and swap the views.
        return harness::PumpUntil(
            [&] { return Player().超文本浏览框1.Visible() && !Player().超文本浏览框2.Visible(); });
    }
    // The opposite state: only the loading view is visible.
    bool Loading() { return Player().超文本浏览框2.Visible() && !Player().超文本浏览框1.Visible(); }

    std::string PlayFilePath() { return Temporary("Verdel_播放.htm"); }
    std::string PlayFile() { return FileText(PlayFilePath()); }
    std::string PageWith(Page page, const std::string& id) {
        // Completes the prepared page chosen by member pointer with the id, giving the text the
        // play file must hold byte for byte.
        return playback::CompletePage(State().Pages.Get().*page, id);
    }
    // A person's choice in a box through its open list and the keyboard
    // (the list of the episode box would open below the screen's edge).
    void ChooseByKeys(ui::ComboBox& box, int index) {
        Ui().Click(box);
        // Only one of the two loops runs: from item 4 to item 7 that is three Down keys, from 7 to
        // 4 three Up keys; Return then confirms the lit item.
        for (int lit = box.Selected(); lit < index; ++lit) {
            Ui().Key(win::VK_DOWN);
        }
        for (int lit = box.Selected(); lit > index; --lit) {
            Ui().Key(win::VK_UP);
        }
        Ui().Key(win::VK_RETURN);
    }

    // Marks the play file, to see whether a step rewrote it.
    void MarkPlayFile() { files::WriteWholeFile(PlayFilePath(), "marked"); }

    // The plug-in window of a view's page (its content window's first
    // child of the plug-in class), if any.
    win::HWND PluginIn(const ui::HtmlView& view) {
        win::HWND content = view.ContentWindow();
        // FindWindowExA with a null child-after handle returns the first child of the plug-in
        // class; a view without a content window yields null.
        return content ? win::FindWindowExA(content, nullptr, ui::HtmlView::kPluginClass, nullptr)
                       : nullptr;
    }
    // A right click at the centre of a window; whether a context menu opened
    // (which is then closed).
    bool RightClickOpensMenu(win::HWND window) {
        win::POINT at = CentreOnScreen(window);
        // Checks that the centre is not covered by another window, so the right click reaches the
        // one under test.
        EXPECT_EQ(win::WindowFromPoint(at), window);
        Ui().PressScreen(at, windowing::MouseButton::Right);
        Ui().ReleaseScreen(at, windowing::MouseButton::Right);
        bool opened = ui::CurrentPopupMenu() != nullptr;
        // The menu is closed and messages drained so the next check starts with no menu open.
        ui::ClosePopupMenu();
        harness::PumpUntilIdle();
        return opened;
    }
};

TEST(PlayerWindowTest, EachLaunchWritesItsPageAndOffersItsSources) {
    struct Case {
        const char* preferred;
        std::string_view category, language;
        int n;
        Page page;
        CatalogTable ids;
        std::vector<std::string> sources;
        int sourceItem;
        const char* playerSource;
    };
    const std::vector<std::string> sohuOnly{"搜狐"}, letvOnly{"乐视"};
    // Each preferred 国语 source picks its page and item; 优酷, not in the box, falls back to 搜狐 at
    // item 0; a 日语 TV launch and a 日语 film each offer a single source and report an empty player
    // source, whatever the preference.
    const Case cases[] = {
        {"搜狐", kTv, kMandarin, 12, &app::PreparedPages::SohuMandarinPage,
         CatalogTable::MandarinSohuIds, kMandarinSources, 0, "搜狐"},
        {"乐视", kTv, kMandarin, 12, &app::PreparedPages::LetvPage, CatalogTable::MandarinLetvIds,
         kMandarinSources, 1, "乐视"},
        {"爱奇艺", kTv, kMandarin, 12, &app::PreparedPages::IqiyiPage,
         CatalogTable::MandarinIqiyiIds, kMandarinSources, 2, "爱奇艺"},
        {"优酷", kTv, kMandarin, 12, &app::PreparedPages::SohuMandarinPage,
         CatalogTable::MandarinSohuIds, kMandarinSources, 0, "搜狐"},
        {"爱奇艺", kTv, kJapanese, 773, &app::PreparedPages::SohuJapanesePage,
         CatalogTable::JapaneseSohuIds, sohuOnly, 0, ""},
        {"爱奇艺", kFilm, kJapanese, 3, &app::PreparedPages::LetvPage, CatalogTable::FilmLetvIds,
         letvOnly, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + std::string(c.language) + c.preferred);
        PlayerSession session(c.preferred);
        ASSERT_TRUE(session.Boot());
        session.Launch(c.category, c.language, c.n);
        playback::PlayerWindow& player = session.Player();

        // The id comes from the table of the case, so the test also checks that table has an entry
        // for that episode.
        const std::string id = session.State().Tables.ValueAt(c.ids, c.n);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(player.CurrentId(), id);
        EXPECT_EQ(session.PlayFile(), session.PageWith(c.page, id));
        // Beyond matching the completed page, the written play file carries the hidden attribute.
        EXPECT_TRUE(files::IsHidden(session.PlayFilePath()));
        EXPECT_EQ(player.PlayerSource(), c.playerSource);
        EXPECT_EQ(Items(player.组合框2), c.sources);
        EXPECT_EQ(player.组合框2.Selected(), c.sourceItem);

        EXPECT_EQ(player.Caption(), session.State().PlayerCaption);
        const app::CatalogTable titles = app::TitlesFor(c.category, c.language);
        EXPECT_EQ(player.组合框1.ItemCount(), session.State().Tables.EntryCount(titles));
        // The episode box is 0-based while episodes start at 1, so episode 12 is item 11 and its
        // item data is 12; the ASSERT stops before ItemText reads a wrong index.
        ASSERT_EQ(player.组合框1.Selected(), c.n - 1);
        EXPECT_EQ(player.组合框1.ItemText(c.n - 1),
                  "第" + std::to_string(c.n) + "集  " + session.Title(c.category, c.language, c.n));
        EXPECT_EQ(player.组合框1.ItemData(c.n - 1), c.n);

        // A fresh launch shows the loading movie, points the player view at the play file, and
        // arms the 1000 ms timer that later swaps the views; no box is shown.
        EXPECT_TRUE(session.Loading());
        EXPECT_EQ(player.超文本浏览框1.Address(), session.PlayFilePath());
        EXPECT_EQ(player.超文本浏览框2.Address(), session.Temporary("Verdel_缓冲.swf"));
        EXPECT_EQ(player.时钟1.Period(), 1000);
        EXPECT_TRUE(session.Ui().Boxes().empty());
    }
}

TEST(PlayerWindowTest, AnotherEpisodeFromTheBoxPlaysAndThePlayingOneChangesNothing) {
    struct Case {
        std::string_view category, language;
        Page page;
        CatalogTable ids;
    };
    const Case cases[] = {
        {kTv, kMandarin, &app::PreparedPages::LetvPage, CatalogTable::MandarinLetvIds},
        {kTv, kJapanese, &app::PreparedPages::SohuJapanesePage, CatalogTable::JapaneseSohuIds},
        {kFilm, kJapanese, &app::PreparedPages::LetvPage, CatalogTable::FilmLetvIds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + std::string(c.language));
        PlayerSession session("乐视");
        ASSERT_TRUE(session.Boot());
        session.Launch(c.category, c.language, 5);
        playback::PlayerWindow& player = session.Player();
        // The player is up before the box is used, so the later Loading check proves that a new
        // play reloads.
        ASSERT_TRUE(session.PlayerUp());

        const std::string caption = player.Caption();
        session.MarkPlayFile();
        // Item 4 is episode 5, the one playing: the page is not rewritten, the caption stays and
        // the views are not swapped back.
        session.ChooseByKeys(player.组合框1, 4);
        EXPECT_EQ(session.PlayFile(), "marked");
        EXPECT_EQ(player.Caption(), caption);
        EXPECT_FALSE(session.Loading());
        EXPECT_EQ(player.时钟1.Period(), 0);

        // Item 7 is episode 8, which plays with its id from the case's table.
        session.ChooseByKeys(player.组合框1, 7);
        const std::string id = session.State().Tables.ValueAt(c.ids, 8);
        EXPECT_EQ(session.State().CurrentEpisode, 8);
        EXPECT_EQ(player.Caption(),
                  "正在播放：  第8集  " + session.Title(c.category, c.language, 8));
        EXPECT_EQ(session.State().PlayerCaption, player.Caption());
        EXPECT_EQ(player.CurrentId(), id);
        EXPECT_EQ(session.PlayFile(), session.PageWith(c.page, id));
        EXPECT_TRUE(files::IsHidden(session.PlayFilePath()));
        // Selected ids follow the new episode only on TV, as in Launch.
        if (c.category == kTv) {
            EXPECT_EQ(session.State().SelectedIds.Get(), session.IdsOf(c.language, 8));
        }
        EXPECT_TRUE(session.Loading());
        // The new play goes through the loading view and comes up again.
        EXPECT_TRUE(session.PlayerUp());
    }
}

TEST(PlayerWindowTest, PreviousAndNextStopAtTheEndsWithAMessage) {
    struct Case {
        int n;
        bool next;
        const char* message;  // nullptr: the neighbour plays
        int playing;
    };
    // Episodes 1 and 775, the first and last of the 国语 table, each tried in both directions: the
    // blocked direction shows a box and writes nothing, the other plays the neighbour.
    const Case cases[] = {
        {1, false, "已经是第一集了哦！", 1},
        {1, true, nullptr, 2},
        {775, true, "已经是最后一集了哦！", 775},
        {775, false, nullptr, 774},
    };
    // One session runs all cases.
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.next ? " next" : " previous"));
        session.Launch(kTv, kMandarin, c.n);
        playback::PlayerWindow& player = session.Player();
        // Boxes accumulate over the session, so only a box added by this click counts.
        const size_t boxes = session.Ui().Boxes().size();
        session.MarkPlayFile();
        session.Ui().Click(c.next ? player.超级按钮2 : player.超级按钮1);
        EXPECT_EQ(session.State().CurrentEpisode, c.playing);
        EXPECT_EQ(player.组合框1.Selected(), c.playing - 1);
        const std::vector<harness::ShownBox> shown = session.Ui().Boxes();
        if (c.message) {
            ASSERT_EQ(shown.size(), boxes + 1);
            EXPECT_EQ(shown.back().text, c.message);
            EXPECT_EQ(shown.back().caption, "温馨提示：");
            EXPECT_EQ(shown.back().icon, ui::MessageIcon::Information);
            EXPECT_EQ(session.PlayFile(), "marked");
        } else {
            EXPECT_EQ(shown.size(), boxes);
            // Without a preference the neighbour plays on the Sohu page with its Sohu id.
            const std::string id =
                session.State().Tables.ValueAt(CatalogTable::MandarinSohuIds, c.playing);
            EXPECT_EQ(session.PlayFile(),
                      session.PageWith(&app::PreparedPages::SohuMandarinPage, id));
        }
    }
}

// A source chosen for a 国语 episode stays for later 国语 launches; a 日语
// launch forgets it, so the next 国语 launch takes the default source again.
// Films and 日语 episodes offer one source, and choosing it changes nothing.
TEST(PlayerWindowTest, TheSourceBoxSwitchesMandarinEpisodesAndTheChoiceLastsUntilAJapaneseLaunch) {
    PlayerSession session("乐视");
    ASSERT_TRUE(session.Boot());
    playback::PlayerWindow& player = session.Player();
    const app::Catalog& tables = session.State().Tables;

    session.Launch(kTv, kMandarin, 3);
    // Item 2 is 爱奇艺: the page is rewritten with the episode's Iqiyi id, the loading view comes
    // back and the timer is armed again.
    session.Ui().ChooseItem(player.组合框2, 2);
    EXPECT_EQ(player.PlayerSource(), "爱奇艺");
    EXPECT_EQ(session.PlayFile(),
              session.PageWith(&app::PreparedPages::IqiyiPage,
                               tables.ValueAt(CatalogTable::MandarinIqiyiIds, 3)));
    EXPECT_TRUE(session.Loading());
    EXPECT_EQ(player.时钟1.Period(), 1000);

    session.Launch(kTv, kMandarin, 4);
    // The chosen item outlives the launch, so episode 4 also plays on 爱奇艺 although the preference
    // is 乐视.
    EXPECT_EQ(player.组合框2.Selected(), 2);
    EXPECT_EQ(session.PlayFile(),
              session.PageWith(&app::PreparedPages::IqiyiPage,
                               tables.ValueAt(CatalogTable::MandarinIqiyiIds, 4)));

    for (std::string_view category : {kTv, kFilm}) {
        SCOPED_TRACE(category);
        // Both 日语 launches offer one item and no named source; choosing it neither writes the page
        // nor shows the loading view.
        session.Launch(category, kJapanese, 4);
        EXPECT_EQ(player.PlayerSource(), "");
        ASSERT_EQ(player.组合框2.ItemCount(), 1);
        ASSERT_TRUE(session.PlayerUp());
        session.MarkPlayFile();
        session.Ui().ChooseItem(player.组合框2, 0);
        EXPECT_EQ(session.PlayFile(), "marked");
        EXPECT_FALSE(session.Loading());
        EXPECT_EQ(player.PlayerSource(), "");
    }

    session.Launch(kTv, kMandarin, 5);
    // After a 日语 launch the 国语 launch falls back to the preference, 乐视 at item 1.
    EXPECT_EQ(player.PlayerSource(), "乐视");
    EXPECT_EQ(player.组合框2.Selected(), 1);
    EXPECT_EQ(session.PlayFile(),
              session.PageWith(&app::PreparedPages::LetvPage,
                               tables.ValueAt(CatalogTable::MandarinLetvIds, 5)));
}

TEST(PlayerWindowTest, AStarredIdOpensTheCoverPageAndLeavesTheLoadingViewUp) {
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    playback::PlayerWindow& player = session.Player();
    const std::string starred = session.State().Tables.ValueAt(CatalogTable::JapaneseSohuIds, 30);
    ASSERT_TRUE(playback::IsStarred(starred));
    // The starred id is passed with its star; CoverPageAddress builds the outside address from the
    // configuration.
    const std::string cover = playback::CoverPageAddress(session.State().Config, starred);

    // At launch: the page is written, but the player view never loads it.
    session.Launch(kTv, kJapanese, 30);
    // Even for a starred id the play file is written on the Sohu 日语 page, with the star kept in
    // the id.
    EXPECT_EQ(session.PlayFile(), session.PageWith(&app::PreparedPages::SohuJapanesePage, starred));
    ASSERT_EQ(session.Ui().Boxes().size(), 1u);
    EXPECT_EQ(session.Ui().Boxes()[0].text, "即将跳转到新窗口进行播放...");
    EXPECT_EQ(session.Ui().Boxes()[0].caption, "提示：");
    EXPECT_EQ(session.Ui().OpenedAddresses(), std::vector<std::string>{cover});
    // The player view is given no address and the timer stays off, so nothing will swap the views.
    EXPECT_EQ(player.超文本浏览框1.Address(), "");
    EXPECT_EQ(player.时钟1.Period(), 0);
    // After a pumping wait the loading view is still up, since no timer is running.
    PumpingWait(5, 1);
    EXPECT_TRUE(player.超文本浏览框2.Visible());

    // Reached with "next" from a playing episode: the player view keeps
    // the page it had, under the loading view.
    session.Launch(kTv, kJapanese, 29);
    // Episode 29 plays normally first; next then reaches the starred episode 30, opening its cover
    // page a second time.
    ASSERT_TRUE(session.PlayerUp());
    session.Ui().Click(player.超级按钮2);
    EXPECT_EQ(session.State().CurrentEpisode, 30);
    EXPECT_EQ(session.Ui().OpenedAddresses(), (std::vector<std::string>{cover, cover}));
    // Both views are visible and the timer is off.
    EXPECT_TRUE(player.超文本浏览框2.Visible());
    EXPECT_TRUE(player.超文本浏览框1.Visible());
    EXPECT_EQ(player.时钟1.Period(), 0);
    PumpingWait(5, 1);
    EXPECT_TRUE(player.超文本浏览框2.Visible());
}

// The loading movie's own plug-in keeps its context menu; the player's
// plug-in loses it once the timer has found it, except on 爱奇艺 pages,
// where no plug-in window is looked for even when a replacement snippet
// embeds the movie windowed.
TEST(PlayerWindowTest, TheTimerSwallowsThePluginsRightClicksExceptOnIqiyiPages) {
    struct Case {
        const char* source;
        bool filmAfter;  // a film launched after this 国语 launch
        // Whether the player's plug-in loses its context menu.
        bool swallowed;
    };
    // Sohu and Letv pages have their plug-in found and swallowed, the Iqiyi page does not, and a
    // 日语 film after an Iqiyi launch plays on the Letv page, so its plug-in is swallowed.
    const Case cases[] = {
        {"搜狐", false, true},
        {"乐视", false, true},
        {"爱奇艺", false, false},
        {"爱奇艺", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.filmAfter ? " then a film" : ""));
        PlayerSession session(c.source);
        ASSERT_TRUE(session.Boot());
        // The pages are copied, changed and set back through Pages, so the next launch writes the
        // replaced 爱奇艺 snippet.
        app::PreparedPages pages = session.State().Pages.Get();
        playback::InstallSnippet(pages, {"爱奇艺",
                                         "<embed src=\"http://q.example/p.swf?vid=播放id\" "
                                         "width=\"100%\" height=\"100%\">"});
        session.State().Pages.Set(pages);
        playback::PlayerWindow& player = session.Player();

        session.Launch(kTv, kMandarin, 7);
        if (c.filmAfter) {
            // The 国语 page must be up before the film launch, so the 爱奇艺 page was fully shown
            // before the film replaces it.
            ASSERT_TRUE(session.PlayerUp());
            session.Launch(kFilm, kJapanese, 2);
        }
        ASSERT_TRUE(session.Loading());
        // The loading movie is checked while it still shows; its plug-in keeps the menu in every
        // case.
        win::HWND loadingMovie = session.PluginIn(player.超文本浏览框2);
        ASSERT_NE(loadingMovie, nullptr);
        EXPECT_TRUE(session.RightClickOpensMenu(loadingMovie));

        ASSERT_TRUE(session.PlayerUp());
        // Once the views are swapped the timer is stopped; PluginWindow holds the plug-in only
        // where it was swallowed, and null otherwise.
        EXPECT_EQ(player.时钟1.Period(), 0);
        win::HWND plugin = session.PluginIn(player.超文本浏览框1);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(player.PluginWindow(), c.swallowed ? plugin : nullptr);
        EXPECT_EQ(session.RightClickOpensMenu(plugin), !c.swallowed);

        // Reloading gives the plug-in its procedure back before the page goes.
        session.Ui().Click(player.图形按钮1);
        // The reload shows the loading view at once and drops the plug-in handle; the next swap
        // repeats the same choice.
        EXPECT_TRUE(session.Loading());
        EXPECT_EQ(player.PluginWindow(), nullptr);
        ASSERT_TRUE(session.PlayerUp());
        plugin = session.PluginIn(player.超文本浏览框1);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(session.RightClickOpensMenu(plugin), !c.swallowed);
    }
}

TEST(PlayerWindowTest, ThePlayerViewNeverOpensANewWindow) {
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    session.Launch(kTv, kMandarin, 1);
    // The request is refused and no address is recorded as opened.
    EXPECT_FALSE(session.Player().超文本浏览框1.RequestNewWindow("http://elsewhere.example/"));
    EXPECT_TRUE(session.Ui().OpenedAddresses().empty());
}

// Dragging the frame's corner far inwards stops at the smallest size; the
// bottom row follows the width.
TEST(PlayerWindowTest, TheWindowKeepsItsSmallestSizeAndLaysOutTheBottomRow) {
    struct Place {
        const char* control;
        int left, top, width;
    };
    struct Case {
        int width, height;
        std::vector<Place> places;
    };
    // The first case is the size at launch, the second where an inward drag stops. The width
    // shrinks by 976 - 699 = 277: 组合框1 narrows from 496 to 219, 标签1 and 图形按钮1 move left by 277
    // (698 to 421, 927 to 650). 外形框1 sits 82 above the bottom (646 - 82 = 564, 391 - 82 = 309),
    // and the views are 4 wider than the window.
    const Case cases[] = {
        {976,
         646,
         {{"超文本浏览框1", -2, -2, 980},
          {"超文本浏览框2", -2, -2, 980},
          {"外形框1", -2, 564, 980},
          {"超级按钮1", 15, 565, 72},
          {"超级按钮2", 102, 565, 72},
          {"组合框1", 199, 567, 496},
          {"标签1", 698, 569, 56},
          {"组合框2", 757, 567, 100},
          {"选择框1", 864, 571, 56},
          {"图形按钮1", 927, 569, 24}}},
        {699,
         391,
         {{"超文本浏览框1", -2, -2, 703},
          {"外形框1", -2, 309, 703},
          {"组合框1", 199, 312, 219},
          {"标签1", 421, 314, 56},
          {"图形按钮1", 650, 314, 24}}},
    };
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    session.Launch(kTv, kMandarin, 1);
    playback::PlayerWindow& player = session.Player();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The first case needs no drag, as the window already has that size after the launch.
        if (c.width != player.Width()) {
            win::RECT frame{};
            win::GetWindowRect(player.Hwnd(), &frame);
            // Drags the bottom-right corner from 2 pixels inside it to a point 100 by 60 from the
            // top-left, far below the smallest size.
            session.Ui().DragScreen({frame.right - 2, frame.bottom - 2},
                                    {frame.left + 100, frame.top + 60});
        }
        EXPECT_EQ(player.Width(), c.width);
        EXPECT_EQ(player.Height(), c.height);
        // In both cases the player view is 80 shorter than the window, leaving room for the bottom
        // row.
        EXPECT_EQ(player.超文本浏览框1.Height(), c.height - 80);
        for (const Place& place : c.places) {
            SCOPED_TRACE(place.control);
            // Controls are looked up by name in the player window.
            const ui::Control& control = session.Ui().Find(player, place.control);
            EXPECT_EQ(control.Left(), place.left);
            EXPECT_EQ(control.Top(), place.top);
            EXPECT_EQ(control.Width(), place.width);
        }
    }
}

TEST(PlayerWindowTest, AClosedWindowComesBackWithItsViewAndPluginSubclassedAgain) {
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    playback::PlayerWindow& player = session.Player();
    session.Launch(kTv, kMandarin, 2);
    ASSERT_TRUE(session.PlayerUp());
    ASSERT_NE(player.PluginWindow(), nullptr);
    // The first handle is kept to show that the relaunch creates a new window.
    const win::HWND first = player.Hwnd();

    win::PostMessageA(first, win::WM_CLOSE, 0, 0);
    ASSERT_TRUE(session.Settle());
    // Closing destroys the window and clears the plug-in handle it held.
    EXPECT_FALSE(player.Exists());
    EXPECT_EQ(player.PluginWindow(), nullptr);

    session.Launch(kTv, kMandarin, 3);
    ASSERT_TRUE(player.Exists());
    EXPECT_NE(player.Hwnd(), first);
    // The new window takes its caption from the state written by Launch.
    EXPECT_EQ(player.Caption(), session.State().PlayerCaption);
    EXPECT_TRUE(session.Loading());
    // The player view answers through a procedure of its own, the loading
    // view through its class's.
    EXPECT_NE(win::GetWindowLongA(player.超文本浏览框1.Hwnd(), win::GWL_WNDPROC),
              win::GetWindowLongA(player.超文本浏览框2.Hwnd(), win::GWL_WNDPROC));
    ASSERT_TRUE(session.PlayerUp());
    win::HWND plugin = session.PluginIn(player.超文本浏览框1);
    ASSERT_NE(plugin, nullptr);
    // The timer finds the new window's plug-in, and its right click opens no menu.
    EXPECT_EQ(player.PluginWindow(), plugin);
    EXPECT_FALSE(session.RightClickOpensMenu(plugin));
    // The new window keeps the smallest size too.
    player.Move(std::nullopt, std::nullopt, 300, 200);
    // A move to 300 by 200 is clamped to the smallest size, 699 by 391, as a drag is.
    EXPECT_EQ(player.Width(), 699);
    EXPECT_EQ(player.Height(), 391);
}

TEST(PlayerWindowTest, StayOnTopKeepsItAboveTheMainWindow) {
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    playback::PlayerWindow& player = session.Player();
    session.Launch(kTv, kMandarin, 1);
    ASSERT_TRUE(session.PlayerUp());
    browser::MainWindow& main = session.Main();
    win::RECT mainFrame{}, playerFrame{};
    win::GetWindowRect(main.Hwnd(), &mainFrame);
    win::GetWindowRect(player.Hwnd(), &playerFrame);
    // Where both windows lie, and a point of the main window's caption
    // outside the player window.
    const win::POINT both{(playerFrame.left + mainFrame.right) / 2, 300};
    const win::POINT mainCaption{(mainFrame.left + playerFrame.left) / 2, mainFrame.top + 10};
    ASSERT_LT(playerFrame.left, both.x);
    ASSERT_LT(mainCaption.x, playerFrame.left);
    // The top-level window under a point, found through its root ancestor.
    auto topAt = [](win::POINT point) {
        return win::GetAncestor(win::WindowFromPoint(point), win::GA_ROOT);
    };

    // The first click checks 选择框1, the second clears it; each time the main window's caption is
    // then clicked to activate it, and the player stays above it at the shared point only while
    // checked.
    for (bool onTop : {true, false}) {
        SCOPED_TRACE(onTop);
        session.Ui().Click(player.选择框1);
        EXPECT_EQ(player.选择框1.Checked(), onTop);
        EXPECT_EQ((win::GetWindowLongA(player.Hwnd(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0,
                  onTop);
        EXPECT_EQ(topAt(both), player.Hwnd());
        session.Ui().PressScreen(mainCaption);
        session.Ui().ReleaseScreen(mainCaption);
        EXPECT_EQ(win::GetActiveWindow(), main.Hwnd());
        EXPECT_EQ(topAt(both), onTop ? player.Hwnd() : main.Hwnd());
    }
}

// A number of the box that lies beyond the table the main window shows now
// (the dub switched there while the player window is open) is passed over.
TEST(PlayerWindowTest, AChoiceBeyondTheCurrentTableIsPassedOver) {
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    playback::PlayerWindow& player = session.Player();
    // Episode 774 is in the 国语 table of 775 but beyond the 773 rows of 日语, which the main window
    // is switched to next.
    session.Launch(kTv, kMandarin, 774);
    ASSERT_TRUE(session.PlayerUp());
    session.Ui().ChooseItem(session.Main().组合框2, 1);
    ASSERT_TRUE(session.Settle());
    ASSERT_EQ(session.State().CurrentLanguage.Get(), "日语");
    const std::string caption = player.Caption();

    // Up and down in the closed box choose the neighbouring items.
    player.组合框1.Focus();
    session.MarkPlayFile();
    // Down on the focused closed box reaches item 774, episode 775, beyond the 日语 table: nothing
    // plays and the box shows item 773 afterwards.
    session.Ui().Key(win::VK_DOWN);
    EXPECT_EQ(session.State().CurrentEpisode, 774);
    EXPECT_EQ(player.组合框1.Selected(), 773);
    EXPECT_EQ(player.Caption(), caption);
    EXPECT_EQ(session.PlayFile(), "marked");
    EXPECT_FALSE(session.Loading());

    // Next would give episode 775 as well, and is passed over the same way.
    session.Ui().Click(player.超级按钮2);
    EXPECT_EQ(session.State().CurrentEpisode, 774);
    EXPECT_EQ(session.PlayFile(), "marked");

    player.组合框1.Focus();
    // Up reaches episode 773, the last of the 日语 table, which plays on the Sohu 日语 page with its
    // 日语 id.
    session.Ui().Key(win::VK_UP);
    EXPECT_EQ(session.State().CurrentEpisode, 773);
    const std::string id = session.State().Tables.ValueAt(CatalogTable::JapaneseSohuIds, 773);
    EXPECT_EQ(session.PlayFile(), session.PageWith(&app::PreparedPages::SohuJapanesePage, id));
}

TEST(PlayerWindowTest, ClosingTheMainWindowDestroysThePlayerWindowBeforeTheFilesGo) {
    // Statics, because the procedure below is a captureless lambda, turned into a plain function
    // pointer by the unary plus, and so cannot capture locals.
    static bool playFileAtDestroy = false;
    static std::string playFile;
    static win::WNDPROC playerProc = nullptr;
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    playback::PlayerWindow& player = session.Player();
    session.Launch(kTv, kMandarin, 1);
    playFile = session.PlayFilePath();
    // Subclasses the player window: SetWindowLongA returns the previous procedure, which the new
    // one calls for every message after noting, at WM_DESTROY, whether the play file still exists.
    playerProc = reinterpret_cast<win::WNDPROC>(win::SetWindowLongA(
        player.Hwnd(), win::GWL_WNDPROC,
        reinterpret_cast<win::LONG_PTR>(
            +[](win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
                if (message == win::WM_DESTROY) {
                    playFileAtDestroy = files::Exists(playFile);
                }
                return win::CallWindowProcA(playerProc, window, message, w, l);
            })));

    win::PostMessageA(session.Main().Hwnd(), win::WM_CLOSE, 0, 0);
    // Waits until the program's message loop has received its quit.
    ASSERT_TRUE(harness::PumpUntil([] { return harness::QuitReceived(); }));
    EXPECT_FALSE(player.Exists());
    // The play file existed while the player window was being destroyed and is gone once the
    // program has quit, so the window goes first.
    EXPECT_TRUE(playFileAtDestroy);
    EXPECT_FALSE(files::Exists(playFile));
    EXPECT_EQ(session.ExitCode(), 0);
}

// Screenshots of the player window while loading and once the player view is up, each after
// pumping until idle so the window has painted.
TEST(PlayerWindowLookTest, LoadingAndPlaying) {
    PlayerSession session;
    ASSERT_TRUE(session.Boot());
    playback::PlayerWindow& player = session.Player();
    session.Launch(kTv, kMandarin, 12);
    harness::PumpUntilIdle();
    session.Screenshot("loading", player.Hwnd());
    ASSERT_TRUE(session.PlayerUp());
    harness::PumpUntilIdle();
    session.Screenshot("playing", player.Hwnd());
}

}  // namespace
