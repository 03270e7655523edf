// The main window's life: its design-time properties, the start-up steps
// its creation runs, and the shutdown when it is destroyed.
#include "browser/main_window.h"

#include "app/local_files.h"
#include "browser/main_window_form.h"
#include "browser/pictures.h"
#include "platform/kernel/files.h"
#include "playback/player_page.h"
#include "preview/cover_preview.h"
#include "remote/beacon.h"

namespace browser {

namespace {

// Widths and alignment of the eight columns both lists share; the zero-width
// columns keep the play ids, the cover address and the preview id of a row.
struct ListColumn {
    const char* title;
    int width;
    ui::ListView::Align align;
};
constexpr ListColumn kListColumns[] = {
    {"", 0, ui::ListView::Align::Left},
    {"集数", 60, ui::ListView::Align::Center},
    {"目录", 312, ui::ListView::Align::Center},
    {"播放id_搜狐", 0, ui::ListView::Align::Left},
    {"播放id_乐视", 0, ui::ListView::Align::Left},
    {"播放id_爱奇艺", 0, ui::ListView::Align::Left},
    {"缩略图id", 0, ui::ListView::Align::Left},
    {"预览图id", 0, ui::ListView::Align::Left},
};

// The pictures of the start-up in the order the steps show them.
std::vector<std::string> StartUpPictureNames() {
    std::vector<std::string> names{std::string(kLogoPicture), std::string(kDefaultCoverPicture),
                                   std::string(kClearPicture), std::string(kIconPicture),
                                   std::string(kGridBackgroundPicture)};
    for (int k = 1; k <= kFilmCards; ++k) {
        names.push_back(PosterPicture(k));
        names.push_back(CaptionPicture(k));
    }
    names.push_back(std::string(kNoResultPicture));
    names.push_back(std::string(kBusyPicture));
    return names;
}

}  // namespace

MainWindow::MainWindow(app::ProgramState& state, MainWindowHooks hooks)
    : Form(MainWindowForm()),
      state_(state),
      hooks_(std::move(hooks)),
      startUpPictures_(StartUpPictureNames()) {
    coverPreview_ = std::make_unique<preview::CoverPreview>(
        state_, preview::PreviewControls{画板1, 图片框7, 图片框2, 标签1, 标签6, 标签7, 超级列表框1,
                                         超级列表框2});
    SetDesignProperties();
    ConnectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::SetDesignProperties() {
    编辑框1.SetTextColor(kPlaceholderColor);
    for (ui::ListView* list : {&超级列表框1, &超级列表框2}) {
        for (const ListColumn& column : kListColumns) {
            list->AddColumn(column.title, column.width, column.align);
        }
    }
    标签5.SetTextColor(0x333333);
    标签7.SetTextColor(0x666666);
    标签1.SetTextColor(0x666666);
    // Shown only while their state asks for them.
    for (ui::Control* hidden : std::initializer_list<ui::Control*>{
             &画板4, &标签8, &超级列表框2, &图片框1, &图片框2, &图片框7, &图片框4, &画板3,
             &透明标签1, &外形框_边框, &图片框6, &图片框5, &图片框8, &按钮1}) {
        hidden->SetVisible(false);
    }
    for (ui::Frame* plain : {&外形框3, &外形框2, &外形框1}) {
        plain->SetBorder(false);
    }
    标签6.Move(std::nullopt, std::nullopt, 0);
}

void MainWindow::ConnectHandlers() {
    Created = [this] { MainWindowCreated(); };
    Destroying = [this] { MainWindowDestroyed(); };
    组合框1.ItemChosen = [this] { CategoryChanged(); };
    组合框2.ItemChosen = [this] { DubChanged(); };
    组合框1.ListClosed = [this] { 标签7.Focus(); };
    组合框2.ListClosed = [this] { 标签7.Focus(); };
    编辑框1.GotFocus = [this] { SearchGotFocus(); };
    编辑框1.LostFocus = [this] { SearchLostFocus(); };
    编辑框1.TextChanged = [this] { SearchTextChanged(); };
    画板4.LeftReleased = [this](const ui::MouseEvent&) { ClearClicked(); };
    ConnectLaunchActions();
    ConnectFilmGrid();
    ConnectMenus();
}

void MainWindow::MainWindowCreated() {
    state_.PreviewRequests = 0;
    state_.DecorationOnMain = false;
    app::DeleteUpdateLeftover();
    state_.Paths = app::CurrentLocalFilePaths();
    app::WriteBufferFileIfMissing(state_.Paths.BufferFilePath);
    app::CreateLatestEpisodesFileIfMissing(state_.Paths.LatestEpisodesPath);
    LoadImageWindow();
    GiveStartUpPictures();
    CreateLocks();
    state_.Tables.LoadBuiltInTables();
    BuildPreparedPages();
    LayOutFilmPage();
    app::ReadPreferences(state_.Paths.SettingsPath, state_.Settings);
    std::string additions;
    if (files::ReadWholeFile(state_.Paths.LatestEpisodesPath, &additions)) {
        state_.Tables.AppendExtension(additions);
    }
    ApplyPreferences();
    ShowEpisodeCount();
    app::NormaliseVersion(state_.Paths.SettingsPath, state_.Settings);
    BuildFilmGrid();
    GiveHiddenPictures();
    图片框3.Focus();
    RunStartUpRoutine();
}

void MainWindow::LoadImageWindow() {
    // The layered image window above the main window comes with the
    // true-colour controls; until then the main window has none to load.
}

void MainWindow::GiveStartUpPictures() {
    startUpPictures_.Show(画板2, kLogoPicture);
    startUpPictures_.Show(画板1, kDefaultCoverPicture);
    startUpPictures_.Show(画板4, kClearPicture);
    startUpPictures_.Show(画板5, kIconPicture);
}

// The no-result and busy pictures belong to controls hidden until a search
// or a preview shows them, and nothing runs that could show them before the
// start-up worker. They are given once the film grid is built, when the shelf
// has long decoded them, so the window's making never waits for a decode.
void MainWindow::GiveHiddenPictures() {
    startUpPictures_.Show(图片框1, kNoResultPicture);
    startUpPictures_.Show(图片框7, kBusyPicture);
}

void MainWindow::CreateLocks() {
    state_.ListLock = app::CreateLock();
    state_.PreviewLock = app::CreateLock();
    state_.ScrubLock = app::CreateLock();
}

void MainWindow::BuildPreparedPages() {
    state_.Pages.Set(playback::BuildPreparedPages(state_.Config));
}

void MainWindow::LayOutFilmPage() {
    画板3.SetParentWindow(图片框4);
    startUpPictures_.Show(画板6, kGridBackgroundPicture);
    外形框3.Move(1, 1, 高级选择夹1.Width() - 2, 高级选择夹1.Height() - 2);
    纵向滚动条1.Move(外形框3.Width() - 纵向滚动条1.Width(), 0, std::nullopt, 外形框3.Height());
    外形框2.Move(0, 0, 外形框3.Width(), 外形框3.Height());
    外形框1.Move(0, 0, 外形框2.Width(), 外形框2.Height());
    AttachCardControls();
}

void MainWindow::ApplyPreferences() {
    const std::string& category = state_.Settings.PreferredCategory;
    if (category.empty() || category == app::Category::kTv) {
        state_.CurrentCategory.Set(std::string(app::Category::kTv));
        组合框1.Select(0);
        高级选择夹1.SetCurrentPage(0);
    } else {
        state_.CurrentCategory.Set(std::string(app::Category::kFilm));
        组合框1.Select(1);
        高级选择夹1.SetCurrentPage(1);
        编辑框1.SetEnabled(false);
    }
    const std::string& language = state_.Settings.PreferredLanguage;
    if (language.empty() || language == app::AudioLanguage::kMandarin) {
        state_.CurrentLanguage.Set(std::string(app::AudioLanguage::kMandarin));
        组合框2.Select(0);
    } else {
        state_.CurrentLanguage.Set(std::string(app::AudioLanguage::kJapanese));
        组合框2.Select(1);
    }
}

void MainWindow::ShowEpisodeCount() {
    app::CatalogTable titles =
        app::TitlesFor(state_.CurrentCategory.Get(), state_.CurrentLanguage.Get());
    标签11.SetText(std::to_string(state_.Tables.EntryCount(titles)));
}

void MainWindow::RunStartUpRoutine() {
    app::StartWorker([this] {
        FillOrSearch();
        remote::SendBeacon(state_.Config);
    });
}

void MainWindow::MainWindowDestroyed() {
    SetVisible(false);
    if (hooks_.DestroyPlayerWindow) {
        hooks_.DestroyPlayerWindow();
    }
    app::DeleteTemporaryFiles(state_.Paths);
    if (hooks_.EndProgram) {
        hooks_.EndProgram(0);
    }
}

}  // namespace browser
