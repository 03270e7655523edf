// The episode browser of the running program: searching, switching dub and
// category, the search box's placeholder and the clear button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/catalog.h"
#include "app/workers.h"
#include "platform/window/window.h"
#include "program_session.h"

namespace {

using app::CatalogTable;
using verdel_test::ProgramSession;

// The rows a search must find: every episode whose number text followed by
// its title holds the query (ASCII queries, which cannot start inside a
// two-byte character).
std::vector<std::string> EpisodesHolding(const app::Catalog& catalog, const std::string& query) {
    // Catalog entries are numbered from 1, so n runs from 1 through EntryCount inclusive; an empty
    // table gives no rows.
    std::vector<std::string> numbers;
    for (int n = 1; n <= catalog.EntryCount(CatalogTable::MandarinTitles); ++n) {
        // Number and title are joined with nothing between, so for episode 12 the text is 12
        // followed by its title, and a query may start in the number and end in the title.
        const std::string text =
            std::to_string(n) + catalog.ValueAt(CatalogTable::MandarinTitles, n);
        if (text.find(query) != std::string::npos) {
            numbers.push_back(std::to_string(n));
        }
    }
    return numbers;
}

// Reads the given column of every row in display order, so whole result lists can be compared at
// once.
std::vector<std::string> Column(const ui::ListView& list, int column) {
    std::vector<std::string> cells;
    for (int row = 0; row < list.RowCount(); ++row) {
        cells.push_back(list.Cell(row, column));
    }
    return cells;
}

class EpisodeListTest : public testing::Test {
  protected:
    // An ASSERT in SetUp ends the test when the boot fails, so no test body runs against a program
    // that is not up.
    void SetUp() override { ASSERT_TRUE(session.Boot()); }

    void Search(const std::string& text) {
        session.Ui().TypeInto(main.编辑框1, text);
        // Settling after typing makes the shown results those of the whole typed text, not of a
        // search still running.
        ASSERT_TRUE(session.Settle());
    }

    ProgramSession session;
    browser::MainWindow& main = session.Main();
};

TEST_F(EpisodeListTest, FocusClearsThePlaceholderAndLeavingRestoresIt) {
    EXPECT_EQ(main.编辑框1.Text(), "查找");
    EXPECT_EQ(main.编辑框1.TextColor(), browser::MainWindow::kPlaceholderColor);
    session.Ui().Click(main.编辑框1);
    EXPECT_EQ(main.编辑框1.Text(), "");
    EXPECT_EQ(main.编辑框1.TextColor(), browser::MainWindow::kTypingColor);
    session.Ui().Click(main.超级列表框1);
    EXPECT_EQ(main.编辑框1.Text(), "查找");
    EXPECT_EQ(main.编辑框1.TextColor(), browser::MainWindow::kPlaceholderColor);
    EXPECT_FALSE(main.超级列表框2.Visible());
}

TEST_F(EpisodeListTest, ADigitFindsNumbersAndTitlesWithAllColumns) {
    Search("1");
    // The expected numbers come from the catalog the program holds, not from the screen, so the
    // result list must match a search done independently of it.
    const std::vector<std::string> expected = EpisodesHolding(session.State().Tables, "1");
    EXPECT_TRUE(main.超级列表框2.Visible());
    EXPECT_TRUE(main.画板4.Visible());
    EXPECT_FALSE(main.图片框1.Visible());
    EXPECT_EQ(Column(main.超级列表框2, 1), expected);
    EXPECT_TRUE(main.标签8.Visible());
    EXPECT_EQ(main.标签8.Text(), "搜索到 " + std::to_string(expected.size()) + " 个结果");
    // Every column of a result is copied from its row.
    const int n = std::stoi(main.超级列表框2.Cell(0, 1));
    for (int column = 1; column <= 7; ++column) {
        EXPECT_EQ(main.超级列表框2.Cell(0, column), main.超级列表框1.Cell(n - 1, column));
    }
    EXPECT_FALSE(main.超级列表框2.Cell(0, 7).empty());
}

TEST_F(EpisodeListTest, AQueryRunsAcrossNumberAndTitleButNeverInsideACharacter) {
    const std::string title12 = main.超级列表框1.Cell(11, 2);
    // Titles use two-byte characters, so the first two bytes are the title's first character; 12
    // followed by that character must find episode 12 and nothing else.
    Search("12" + title12.substr(0, 2));
    EXPECT_EQ(Column(main.超级列表框2, 1), std::vector<std::string>{"12"});

    // The trail byte of the title's first character with the lead byte of
    // the second one is a character of its own that the title does not hold.
    session.Ui().Click(main.画板4);
    // Clicking 画板4 first clears the previous search; any hit found for these two bytes must not be
    // episode 12.
    Search(title12.substr(1, 2));
    for (const std::string& number : Column(main.超级列表框2, 1)) {
        EXPECT_NE(number, "12");
    }
}

TEST_F(EpisodeListTest, ThePlaceholderTextStartsNoSearchWhateverItsColour) {
    session.Ui().Click(main.编辑框1);
    ASSERT_EQ(main.编辑框1.TextColor(), browser::MainWindow::kTypingColor);
    main.编辑框1.SetText("查找");
    // Read before Settle: the programmatic change of text must not have started a worker at all.
    EXPECT_EQ(app::RunningWorkers(), 0);
    ASSERT_TRUE(session.Settle());
    EXPECT_FALSE(main.超级列表框2.Visible());
    EXPECT_FALSE(main.标签8.Visible());
    EXPECT_FALSE(main.画板4.Visible());
}

TEST_F(EpisodeListTest, AMissShowsTheNoResultPictureAndClearingHidesItAll) {
    Search("没有这一集");
    EXPECT_TRUE(main.图片框1.Visible());
    EXPECT_FALSE(main.超级列表框2.Visible());
    EXPECT_TRUE(main.标签8.Visible());
    EXPECT_EQ(main.标签8.Text(), "搜索到 0 个结果");
    ASSERT_TRUE(main.画板4.Visible());

    // 画板4 works as the clear button: after it and a settle, the box is empty and the result
    // picture, count label, clear button and list are all hidden.
    session.Ui().Click(main.画板4);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.编辑框1.Text(), "");
    EXPECT_FALSE(main.图片框1.Visible());
    EXPECT_FALSE(main.标签8.Visible());
    EXPECT_FALSE(main.画板4.Visible());
    EXPECT_FALSE(main.超级列表框2.Visible());
}

TEST_F(EpisodeListTest, TenFastKeystrokesEndWithTheResultsOfTheFinalText) {
    session.Ui().Click(main.编辑框1);
    display::Driver& screen = session.Ui().Display();
    // Four characters and four backspaces leave the box empty, then two sevens: ten edits whose
    // intermediate texts, such as 1234 or 7, must leave no results of their own behind.
    for (const char* key : {"1", "2", "3", "4"}) {
        screen.Text(key);
    }
    for (int i = 0; i < 4; ++i) {
        screen.KeyDown(win::VK_BACK);
        screen.KeyUp(win::VK_BACK);
    }
    screen.Text("7");
    screen.Text("7");
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.编辑框1.Text(), "77");
    EXPECT_EQ(Column(main.超级列表框2, 1), EpisodesHolding(session.State().Tables, "77"));
    EXPECT_TRUE(main.超级列表框2.Visible());
}

TEST_F(EpisodeListTest, JapaneseRowsCarryOnlyTheSohuIdAndSearchesCopyTheEmptyColumns) {
    // Item 1 of 组合框2 is the 日语 dub; its table has 773 rows against 775 for 国语.
    session.Ui().ChooseItem(main.组合框2, 1);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(session.State().CurrentLanguage.Get(), "日语");
    EXPECT_EQ(main.标签11.Text(), "773");
    ASSERT_EQ(main.超级列表框1.RowCount(), 773);
    EXPECT_FALSE(main.超级列表框1.Cell(0, 3).empty());
    for (int column = 4; column <= 7; ++column) {
        EXPECT_EQ(main.超级列表框1.Cell(0, column), "");
    }
    EXPECT_EQ(win::GetFocus(), main.图片框3.Hwnd());

    Search("1");
    ASSERT_GT(main.超级列表框2.RowCount(), 0);
    // Result rows are copied from the 日语 rows, so column 3 is filled and columns 4 to 7 stay empty
    // there too.
    EXPECT_FALSE(main.超级列表框2.Cell(0, 3).empty());
    for (int column = 4; column <= 7; ++column) {
        EXPECT_EQ(main.超级列表框2.Cell(0, column), "");
    }

    // Back to 国语: the search ends and the full list returns.
    session.Ui().ChooseItem(main.组合框2, 0);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.编辑框1.Text(), "查找");
    EXPECT_FALSE(main.超级列表框2.Visible());
    EXPECT_FALSE(main.标签8.Visible());
    EXPECT_EQ(main.超级列表框1.RowCount(), 775);
    EXPECT_FALSE(main.超级列表框1.Cell(0, 7).empty());
}

TEST_F(EpisodeListTest, ChoosingTheSelectedItemChangesNothing) {
    Search("1");
    const int results = main.超级列表框2.RowCount();
    // Both boxes already show item 0, so these choices must neither reset the search nor reload
    // the list.
    session.Ui().ChooseItem(main.组合框2, 0);
    session.Ui().ChooseItem(main.组合框1, 0);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.编辑框1.Text(), "1");
    EXPECT_TRUE(main.超级列表框2.Visible());
    EXPECT_EQ(main.超级列表框2.RowCount(), results);
    // A closed list hands the focus to the label below the cover.
    EXPECT_EQ(win::GetFocus(), main.标签7.Hwnd());
}

TEST_F(EpisodeListTest, TheFilmPageDisablesSearchAndTheDubThenOnlyDecidesHowFilmsPlay) {
    Search("1");
    // Item 1 of 组合框1 is 剧场版, shown on page 1 of 高级选择夹1 with 18 entries; the search box is disabled
    // and set back to its placeholder.
    session.Ui().ChooseItem(main.组合框1, 1);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.高级选择夹1.CurrentPage(), 1);
    EXPECT_EQ(session.State().CurrentCategory.Get(), "剧场版");
    EXPECT_FALSE(main.编辑框1.Enabled());
    EXPECT_EQ(main.编辑框1.Text(), "查找");
    EXPECT_EQ(main.标签11.Text(), "18");

    session.Ui().ChooseItem(main.组合框2, 1);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(session.State().CurrentLanguage.Get(), "日语");
    EXPECT_EQ(main.标签11.Text(), "18");
    // The episode list is not reloaded while the film page shows: it still holds the 775 国语 rows
    // with column 7 filled.
    EXPECT_EQ(main.超级列表框1.RowCount(), 775);
    EXPECT_EQ(main.超级列表框1.Cell(0, 7).empty(), false);

    // Back on the episode page the 日语 list is filled.
    session.Ui().ChooseItem(main.组合框1, 0);
    ASSERT_TRUE(session.Settle());
    EXPECT_EQ(main.高级选择夹1.CurrentPage(), 0);
    EXPECT_TRUE(main.编辑框1.Enabled());
    // The dub chosen on the film page takes effect here, filling the list with the 773 日语 rows.
    EXPECT_EQ(main.标签11.Text(), "773");
    EXPECT_EQ(main.超级列表框1.RowCount(), 773);
}

}  // namespace
