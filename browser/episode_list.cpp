// The episode browser: filling the list of the current dub, searching it,
// switching category and dub, and the search box with its placeholder.
#include <span>
#include <string>

#include "browser/main_window.h"
#include "platform/window/window.h"
#include "toolkit/text.h"

namespace browser {

namespace {

using app::CatalogTable;

// The tables behind columns 2 to 7 of a 国语 row, in column order.
constexpr CatalogTable kMandarinColumns[] = {
    CatalogTable::MandarinTitles,   CatalogTable::MandarinSohuIds, CatalogTable::MandarinLetvIds,
    CatalogTable::MandarinIqiyiIds, CatalogTable::CoverUrls,       CatalogTable::ScrubPreviewIds,
};
// And of a 日语 row: the title and the 搜狐 id; columns 4 to 7 stay empty.
constexpr CatalogTable kJapaneseColumns[] = {
    CatalogTable::JapaneseTitles,
    CatalogTable::JapaneseSohuIds,
};

constexpr int kFirstCopiedColumn = 1;
constexpr int kLastCopiedColumn = 7;

std::string ResultCountText(int results) {
    return "搜索到 " + std::to_string(results) + " 个结果";
}

}  // namespace

void MainWindow::StartFillOrSearch() {
    app::StartWorker([this] { FillOrSearch(); });
}

void MainWindow::FillOrSearch() {
    app::LockHold hold(state_.ListLock);
    if (超级列表框2.Visible()) {
        SearchEpisodeList();
    } else {
        FillEpisodeList();
    }
}

// The rows go in one by one while the list redraws as it goes; the whole
// fill is one call on the window thread, so nothing interleaves with it.
void MainWindow::FillEpisodeList() {
    const app::CatalogView tables = state_.Tables.View();
    const bool japanese = state_.CurrentLanguage == std::string(app::AudioLanguage::kJapanese);
    超级列表框1.OnFormThread([&] {
        超级列表框1.DeleteAllRows();
        const std::span<const CatalogTable> columns =
            japanese ? std::span<const CatalogTable>(kJapaneseColumns)
                     : std::span<const CatalogTable>(kMandarinColumns);
        const int count = tables.EntryCount(columns.front());
        for (int n = 1; n <= count; ++n) {
            const int row = 超级列表框1.AppendRow();
            超级列表框1.SetCell(row, 1, std::to_string(row + 1));
            for (std::size_t c = 0; c < columns.size(); ++c) {
                超级列表框1.SetCell(row, int(c) + 2, tables.ValueAt(columns[c], n));
            }
        }
    });
}

void MainWindow::SearchEpisodeList() {
    超级列表框2.OnFormThread([&] {
        超级列表框2.DeleteAllRows();
        超级列表框2.SetRedraw(false);
        const std::string query = 编辑框1.Text();
        const int rows = 超级列表框1.RowCount();
        for (int r = 0; r < rows; ++r) {
            const std::string text = 超级列表框1.Cell(r, 1) + 超级列表框1.Cell(r, 2);
            if (FindText(text, query) == kNotFound) {
                continue;
            }
            const int result = 超级列表框2.AppendRow();
            for (int c = kFirstCopiedColumn; c <= kLastCopiedColumn; ++c) {
                超级列表框2.SetCell(result, c, 超级列表框1.Cell(r, c));
            }
        }
        超级列表框2.SetRedraw(true);
        const int results = 超级列表框2.RowCount();
        标签8.SetText(ResultCountText(results));
        标签8.SetVisible(true);
        if (results == 0 && !query.empty()) {
            超级列表框2.SetVisible(false);
            图片框1.SetVisible(true);
            标签8.SetText(ResultCountText(0));
        } else {
            图片框1.SetVisible(false);
        }
        if (query.empty()) {
            标签8.SetVisible(false);
        }
    });
}

void MainWindow::DubChanged() {
    const int item = 组合框2.Selected();
    const std::string language = state_.CurrentLanguage.Get();
    if ((item == 0 && language == app::AudioLanguage::kMandarin) ||
        (item == 1 && language == app::AudioLanguage::kJapanese)) {
        return;
    }
    标签8.SetVisible(false);
    state_.CurrentLanguage.Set(
        std::string(item != 0 ? app::AudioLanguage::kJapanese : app::AudioLanguage::kMandarin));
    if (!(state_.CurrentCategory == std::string(app::Category::kTv))) {
        return;  // on the film page the dub only decides how a film plays
    }
    ResetSearchBox();
    超级列表框2.SetVisible(false);
    图片框1.SetVisible(false);
    ShowEpisodeCount();
    StartFillOrSearch();
    图片框3.Focus();
}

void MainWindow::CategoryChanged() {
    const int item = 组合框1.Selected();
    const std::string category = state_.CurrentCategory.Get();
    if ((item == 0 && category == app::Category::kTv) ||
        (item == 1 && category == app::Category::kFilm)) {
        return;
    }
    ResetSearchBox();
    图片框3.Focus();
    if (item == 0 && 高级选择夹1.CurrentPage() == 1) {
        SwitchPage(0);
        state_.CurrentCategory.Set(std::string(app::Category::kTv));
        标签8.SetVisible(false);
        编辑框1.SetEnabled(true);
        超级列表框2.SetVisible(false);
        图片框1.SetVisible(false);
        ShowEpisodeCount();
        StartFillOrSearch();
    } else if (item == 1 && 高级选择夹1.CurrentPage() == 0) {
        SwitchPage(1);
        state_.CurrentCategory.Set(std::string(app::Category::kFilm));
        编辑框1.SetEnabled(false);
        ShowEpisodeCount();
    }
    EndHoverCapture();
}

// The page changes with the tab's drawing held back, so it shows once.
void MainWindow::SwitchPage(int page) {
    win::HWND tab = 高级选择夹1.Hwnd();
    win::SendMessageA(tab, win::WM_SETREDRAW, win::FALSE, 0);
    高级选择夹1.SetCurrentPage(page);
    win::SendMessageA(tab, win::WM_SETREDRAW, win::TRUE, 0);
    win::InvalidateRect(tab, nullptr, win::TRUE);
}

void MainWindow::ResetSearchBox() {
    编辑框1.SetText(kPlaceholder);
    画板4.SetVisible(false);
    编辑框1.SetTextColor(kPlaceholderColor);
}

void MainWindow::SearchGotFocus() {
    if (编辑框1.Text() == kPlaceholder && 编辑框1.TextColor() == kPlaceholderColor) {
        编辑框1.SetText("");
        编辑框1.SetTextColor(kTypingColor);
    }
}

void MainWindow::SearchLostFocus() {
    if (编辑框1.Text().empty()) {
        编辑框1.SetText(kPlaceholder);
        编辑框1.SetTextColor(kPlaceholderColor);
    }
}

void MainWindow::SearchTextChanged() {
    const std::string text = 编辑框1.Text();
    if (text.empty()) {
        for (ui::Control* result :
             std::initializer_list<ui::Control*>{&标签8, &图片框1, &超级列表框2, &画板4}) {
            result->SetVisible(false);
        }
        return;
    }
    if (text == kPlaceholder) {
        return;  // the placeholder never searches, whatever its colour
    }
    画板4.SetVisible(true);
    超级列表框2.SetVisible(true);
    StartFillOrSearch();
}

void MainWindow::ClearClicked() {
    画板4.SetVisible(false);
    编辑框1.SetText("");
}

}  // namespace browser
