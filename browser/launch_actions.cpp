// What starts something in the main window: picking an episode row (its
// caption, title and cover preview, with fast picks coalesced by the timer
// into one follow-up preview), the episode play button and the film button.
#include <cstdlib>

#include "browser/main_window.h"
#include "platform/kernel/threads.h"
#include "platform/ui/message_box.h"
#include "playback/player_page.h"
#include "preview/cover_preview.h"
#include "toolkit/text.h"

namespace browser {

namespace {

constexpr int kPreviewTimerPeriod = 500;
// Longer titles wrap onto a second line of 标签5.
constexpr std::size_t kOneLineTitleBytes = 30;

std::string PlayerCaptionFor(int number, const std::string& title) {
    return "正在播放：  第" + std::to_string(number) + "集  " + title;
}

}  // namespace

void MainWindow::ConnectLaunchActions() {
    超级列表框1.LeftClicked = [this] { RowClicked(1); };
    超级列表框2.LeftClicked = [this] { RowClicked(2); };
    时钟1.Ticked = [this] { PreviewTimerTick(); };
    图形按钮1.Clicked = [this] { PlayEpisode(); };
    按钮1.Clicked = [this] { PlayFilm(); };
}

void MainWindow::RowClicked(int list) {
    const ui::ListView& rows = list == 2 ? 超级列表框2 : 超级列表框1;
    const int row = rows.SelectedRow();
    const std::string number = rows.Cell(row, 1);
    if (number.empty()) {
        return;  // the click hit no row
    }
    标签4.SetText("Orvane  第" + number + "集");
    const std::string title = rows.Cell(row, 2);
    标签5.SetWordWrap(title.size() > kOneLineTitleBytes);
    标签5.SetText(title);
    if (state_.PreviewRequests != 0) {
        画板1.SetPicture(preview::DefaultCover());
        ++state_.PreviewRequests;
        时钟1.SetPeriod(kPreviewTimerPeriod);
    } else {
        state_.PreviewRequests = 1;
        StartPreview(list);
    }
}

void MainWindow::PreviewTimerTick() {
    win::DWORD exitCode = 0;
    if (state_.PreviewThread && win::GetExitCodeThread(state_.PreviewThread.Handle(), &exitCode) &&
        exitCode == win::STILL_ACTIVE) {
        return;
    }
    if (state_.PreviewRequests == 1) {
        时钟1.SetPeriod(0);
        StartPreview(超级列表框2.Visible() ? 2 : 1);
    } else if (state_.PreviewRequests > 1) {
        state_.PreviewRequests = 1;  // the next tick previews the row picked last
    }
}

void MainWindow::StartPreview(int list) {
    state_.PreviewThread = app::StartWorker([this, list] { coverPreview_->PreviewWorker(list); });
}

void MainWindow::PlayEpisode() {
    if (state_.SelectedIds.Get().empty()) {
        ui::ShowMessageBox("请先选择一集再观看哦", "提示：", ui::MessageIcon::Information,
                           ui::MessageButtons::Ok, Hwnd());
        return;
    }
    const int number = std::atoi(TextBetween(标签4.Text(), "第", "集").c_str());
    state_.CurrentEpisode = number;
    state_.PlayerCaption = PlayerCaptionFor(number, 标签5.Text());
    if (hooks_.ShowPlayerWindow) {
        hooks_.ShowPlayerWindow();
    }
}

void MainWindow::PlayFilm() {
    const int film = hoveredFilm_;
    state_.CurrentEpisode = film;
    if (!(state_.CurrentLanguage == std::string(app::AudioLanguage::kJapanese))) {
        playback::OpenFilmPage(state_.Config,
                               state_.Tables.ValueAt(app::CatalogTable::FilmPageIds, film));
        return;
    }
    state_.PlayerCaption =
        PlayerCaptionFor(film, state_.Tables.ValueAt(app::CatalogTable::FilmTitles, film));
    if (hooks_.ShowPlayerWindow) {
        hooks_.ShowPlayerWindow();
    }
}

}  // namespace browser
