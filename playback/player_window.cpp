// The player window: its form, the launch and preparation, the plays from
// the episode box, the buttons and the source box, the timer that waits for
// the plug-in, and the resize rules.
#include "playback/player_window.h"

#include <string_view>

#include "platform/ui/message_box.h"
#include "platform/window/window.h"
#include "playback/player_page.h"
#include "playback/player_procedures.h"
#include "toolkit/pumping_wait.h"

namespace playback {

using app::CatalogTable;
using ui::Kind;

namespace {

// The timer period while the player view loads: one search for the plug-in window each second.
constexpr int kPluginPeriodMilliseconds = 1000;
// Seconds waited after the plug-in window is found, or after the first tick for a windowless page,
// before the loading view gives way to the player view.
constexpr int kPluginSettleSeconds = 3;
constexpr int kWindowlessSettleSeconds = 2;
// First-child steps from the player view to its content window.
constexpr int kContentWindowSteps = 10;

constexpr const char* kHintCaption = "温馨提示：";
constexpr const char* kFirstEpisodeMessage = "已经是第一集了哦！";
constexpr const char* kLastEpisodeMessage = "已经是最后一集了哦！";

// The window of class "Internet Explorer_Server" at or below the view's
// window, following first children; none after ten steps.
win::HWND FindContentWindow(win::HWND view) {
    win::HWND window = view;
    // Step 0 checks the view's own window and steps 1 to 10 check successive first children, so at
    // most eleven windows are examined. A window without a child ends the loop early.
    for (int step = 0; window; ++step) {
        char className[256] = {};
        win::GetClassNameA(window, className, sizeof className);
        if (std::string_view(className) == ui::HtmlView::kContentClass) {
            return window;
        }
        if (step == kContentWindowSteps) {
            break;
        }
        window = win::GetWindow(window, win::GW_CHILD);
    }
    return nullptr;
}

}  // namespace

const ui::FormSpec& PlayerWindowForm() {
    // Built once on first call. These positions are the designed ones; ApplyLayout moves the views
    // and the bottom row again on every resize.
    static const ui::FormSpec form{
        "mini播放器",
        200,
        60,
        976,
        646,
        {
            {Kind::HtmlView, "超文本浏览框1", "", 0, 0, 744, 377},
            {Kind::HtmlView, "超文本浏览框2", "", 72, 80, 832, 112},
            {Kind::Timer, "时钟1", ""},
            // Below the bottom row, which it anchors.
            {Kind::Frame, "外形框1", "", 0, 408, 120, 100},
            {Kind::PictureButton, "超级按钮1", "", 8, 368, 72, 32, "上一集"},
            {Kind::PictureButton, "超级按钮2", "", 96, 368, 72, 32, "下一集"},
            {Kind::ComboBox, "组合框1", "", 200, 370, 376, 28},
            {Kind::Label, "标签1", "", 536, 432, 56, 24, "切换："},
            {Kind::ComboBox, "组合框2", "", 592, 432, 100, 23, "搜狐\n乐视\n爱奇艺"},
            {Kind::CheckBox, "选择框1", "", 704, 432, 56, 24, "置顶"},
            {Kind::PictureButton, "图形按钮1", "", 808, 432, 24, 24, "刷新"},
        },
    };
    return form;
}

// The three static entries give stable pointers. Their indexes 0, 1 and 2 match the order in which
// PreparePlayer adds the sources to 组合框2.
const PlayerWindow::MandarinSource* PlayerWindow::MandarinSourceFor(const std::string& source) {
    static const MandarinSource sohu{Page::SohuMandarin, 0};
    static const MandarinSource letv{Page::Letv, 1};
    static const MandarinSource iqiyi{Page::Iqiyi, 2};
    if (source == app::PlaySource::kSohu) {
        return &sohu;
    }
    if (source == app::PlaySource::kLetv) {
        return &letv;
    }
    if (source == app::PlaySource::kIqiyi) {
        return &iqiyi;
    }
    return nullptr;
}

// Handlers are connected before any window exists; the window itself is made only by Launch.
PlayerWindow::PlayerWindow(app::ProgramState& state) : Form(PlayerWindowForm()), state_(state) {
    ConnectHandlers();
}

PlayerWindow::~PlayerWindow() {
    // While the handlers can still reach this object.
    Close();
}

win::DWORD PlayerWindow::Style() const {
    // The thick frame and maximise box let the user resize the window; SubclassTrackingSizes then
    // bounds that resize.
    return Form::Style() | win::WS_THICKFRAME | win::WS_MAXIMIZEBOX;
}

void PlayerWindow::ConnectHandlers() {
    // Created runs once per window made. Activated fires on every activation, but WindowActivated
    // prepares only the first one after each Launch.
    Created = [this] { CreationSetUp(); };
    Activated = [this] { WindowActivated(); };
    Destroying = [this] { WindowDestroying(); };
    Resized = [this] { ApplyLayout(); };
    // Every move over the window's own surface raises the cursor count.
    MouseMoved = [](const ui::MouseEvent&) { win::ShowCursor(win::TRUE); };
    组合框1.ItemChosen = [this] { PlaySelectedEpisode(); };
    组合框2.ItemChosen = [this] { SwitchSource(); };
    // Closing either drop-down list hands focus back to the form.
    组合框1.ListClosed = [this] { Focus(); };
    组合框2.ListClosed = [this] { Focus(); };
    超级按钮1.Clicked = [this] { PreviousEpisode(); };
    超级按钮2.Clicked = [this] { NextEpisode(); };
    选择框1.Clicked = [this] { StayOnTop(); };
    // Reloads the play file as it stands, without rewriting it.
    图形按钮1.Clicked = [this] {
        ShowLoadingView();
        StartPlayerLoad();
    };
    时钟1.Ticked = [this] { PlayerTimerTick(); };
    // Returning false refuses every new window the player page asks for.
    超文本浏览框1.NewWindowRequested = [](const std::string&) { return false; };
}

void PlayerWindow::Launch() {
    // Reset before the window is made or activated, so the activation that follows prepares the
    // player again, even for a window that was already open.
    prepared_ = false;
    if (!Exists()) {
        Load(nullptr, false);
    }
    if (win::IsIconic(Hwnd())) {
        Restore();
    }
    Activate();
    // A window that was the active one already gets no activation.
    if (!prepared_ && Exists() && win::GetActiveWindow() == Hwnd()) {
        WindowActivated();
    }
}

void PlayerWindow::Close() {
    if (Exists()) {
        Destroy();
    }
}

void PlayerWindow::CreationSetUp() {
    // Subclassed once per window made; the procedures stay until the windows go, and their
    // properties are removed on WM_NCDESTROY.
    SubclassTrackingSizes(Hwnd());
    SubclassWithoutErase(超文本浏览框1.Hwnd());
    超文本浏览框2.SetAddress(state_.Paths.BufferFilePath);
    ApplyLayout();
}

void PlayerWindow::WindowActivated() {
    if (prepared_) {
        return;
    }
    prepared_ = true;
    PreparePlayer();
}

void PlayerWindow::WindowDestroying() {
    // The plug-in window gets its own procedure back before the player view is torn down.
    GiveBackPluginWindow();
    // A window made anew starts as designed: no page, timer stopped, not on top.
    时钟1.SetPeriod(0);
    超文本浏览框1.SetAddress("");
    选择框1.SetChecked(false);
}

void PlayerWindow::PreparePlayer() {
    SetCaption(state_.PlayerCaption);
    组合框2.Clear();
    DeletePlayFile(PlayFile());
    // Defaults for a Japanese-dub TV episode: source item 0 and the Japanese page.
    int sourceItem = 0;
    Page page = Page::SohuJapanese;
    // Three cases. A film plays only from the Letv page, with an id from the film table. A
    // Mandarin TV episode uses the remembered or preferred source. A Japanese TV episode plays
    // SelectedIds[0] on the Japanese page and leaves the source name empty.
    if (state_.CurrentCategory.Get() != app::Category::kTv) {
        组合框2.AddItem(std::string(app::PlaySource::kLetv));
        currentId_ = state_.Tables.ValueAt(CatalogTable::FilmLetvIds, state_.CurrentEpisode);
        page = Page::Letv;
    } else if (state_.CurrentLanguage.Get() != app::AudioLanguage::kJapanese) {
        for (std::string_view source :
             {app::PlaySource::kSohu, app::PlaySource::kLetv, app::PlaySource::kIqiyi}) {
            组合框2.AddItem(std::string(source));
        }
        // An empty source means none has been chosen since the last Japanese play cleared it, or
        // ever. The setting then supplies one, and an unrecognised name falls back to kSohu.
        if (playerSource_.empty()) {
            playerSource_ = state_.Settings.PreferredSource;
        }
        const MandarinSource* source = MandarinSourceFor(playerSource_);
        if (!source) {
            playerSource_ = app::PlaySource::kSohu;
            source = MandarinSourceFor(playerSource_);
        }
        // Example: playerSource_ matches kLetv, giving index 1. The id is SelectedIds[1], the Letv
        // page is written, and item 1 is selected in the source box.
        currentId_ = SelectedId(source->index);
        page = source->page;
        sourceItem = source->index;
    } else {
        playerSource_.clear();
        currentId_ = SelectedId(0);
        组合框2.AddItem(std::string(app::PlaySource::kSohu));
    }
    组合框2.Select(sourceItem);
    // currentId_ is set before this call because WritePage writes it into the play file.
    WritePage(page);
    组合框1.Clear();
    FillEpisodeBox();
    // Item n-1 holds episode n, since FillEpisodeBox adds episodes 1 through count in order.
    组合框1.Select(state_.CurrentEpisode - 1);
    ShowLoadingView();
    LoadUnlessStarred();
}

void PlayerWindow::FillEpisodeBox() {
    const CatalogTable titles =
        app::TitlesFor(state_.CurrentCategory.Get(), state_.CurrentLanguage.Get());
    const app::CatalogView tables = state_.Tables.View();
    const int count = tables.EntryCount(titles);
    for (int n = 1; n <= count; ++n) {
        // Each item carries its episode number as item data, which PlaySelectedEpisode reads back
        // instead of relying on the item index.
        组合框1.AddItem("第" + std::to_string(n) + "集  " + tables.ValueAt(titles, n), n);
    }
}

void PlayerWindow::PlaySelectedEpisode() {
    const int item = 组合框1.Selected();
    if (item < 0) {
        return;
    }
    const int n = int(组合框1.ItemData(item));
    // Choosing the episode already playing changes nothing. This also keeps the re-selection below
    // from starting a play.
    if (n == state_.CurrentEpisode) {
        return;
    }
    // A number of a box filled for another category or dub than the main
    // window shows now may lie beyond the current table: such a choice is
    // passed over and the box shows the playing episode again.
    if (!InCurrentTable(n)) {
        组合框1.Select(state_.CurrentEpisode - 1);
        return;
    }
    // CurrentEpisode and the caption change first. The play ids come from the tables for n, not
    // from the list row.
    state_.CurrentEpisode = n;
    state_.PlayerCaption = "正在播放：  " + 组合框1.ItemText(item);
    SetCaption(state_.PlayerCaption);
    DeletePlayFile(PlayFile());
    const app::CatalogView tables = state_.Tables.View();
    if (state_.CurrentCategory.Get() == app::Category::kTv) {
        if (state_.CurrentLanguage.Get() == app::AudioLanguage::kJapanese) {
            currentId_ = tables.ValueAt(CatalogTable::JapaneseSohuIds, n);
            state_.SelectedIds.Set({currentId_});
            WritePage(Page::SohuJapanese);
        } else {
            // All three Mandarin ids are stored, so a later SwitchSource can pick any of them
            // without reading the tables; the page uses the one at the current source's index.
            state_.SelectedIds.Set({tables.ValueAt(CatalogTable::MandarinSohuIds, n),
                                    tables.ValueAt(CatalogTable::MandarinLetvIds, n),
                                    tables.ValueAt(CatalogTable::MandarinIqiyiIds, n)});
            if (const MandarinSource* source = MandarinSourceFor(playerSource_)) {
                currentId_ = SelectedId(source->index);
                WritePage(source->page);
            }
        }
    } else {
        currentId_ = tables.ValueAt(CatalogTable::FilmLetvIds, n);
        WritePage(Page::Letv);
    }
    HidePlayFile(PlayFile());
    ShowLoadingView();
    // A starred id plays outside the window; any other id reloads the player view and starts the
    // timer.
    LoadUnlessStarred();
}

void PlayerWindow::SwitchSource() {
    const int item = 组合框2.Selected();
    const std::string source = item >= 0 ? 组合框2.ItemText(item) : std::string();
    // Only Mandarin episodes switch source, and choosing the source already playing does nothing.
    // The id comes from SelectedIds as stored at the last pick.
    if (state_.CurrentLanguage.Get() != app::AudioLanguage::kMandarin || source == playerSource_) {
        return;
    }
    playerSource_ = source;
    DeletePlayFile(PlayFile());
    if (const MandarinSource* chosen = MandarinSourceFor(source)) {
        currentId_ = SelectedId(chosen->index);
        WritePage(chosen->page);
    }
    HidePlayFile(PlayFile());
    ShowLoadingView();
    // Goes straight to StartPlayerLoad: unlike an episode change, a source switch never plays
    // externally.
    StartPlayerLoad();
}

void PlayerWindow::PreviousEpisode() {
    // Episode n is item n-1, so the previous episode n-1 is item n-2 and the next episode n+1 is
    // item n. Example: at episode 5, the previous episode is item 3, which is episode 4.
    if (组合框1.Selected() != 0) {
        组合框1.Select(state_.CurrentEpisode - 2);
        PlaySelectedEpisode();
    } else {
        ui::ShowMessageBox(kFirstEpisodeMessage, kHintCaption, ui::MessageIcon::Information,
                           ui::MessageButtons::Ok, Hwnd());
    }
}

void PlayerWindow::NextEpisode() {
    // On the last item a message box is shown instead. The test uses the selected item, not
    // CurrentEpisode.
    if (组合框1.Selected() != 组合框1.ItemCount() - 1) {
        组合框1.Select(state_.CurrentEpisode);
        PlaySelectedEpisode();
    } else {
        ui::ShowMessageBox(kLastEpisodeMessage, kHintCaption, ui::MessageIcon::Information,
                           ui::MessageButtons::Ok, Hwnd());
    }
}

void PlayerWindow::StayOnTop() {
    constexpr win::UINT kKeepPlace = win::SWP_NOMOVE | win::SWP_NOSIZE;
    if (选择框1.Checked()) {
        // The window is brought to the foreground first and then made topmost; kKeepPlace leaves
        // its position and size alone.
        win::SetForegroundWindow(Hwnd());
        win::SetWindowPos(Hwnd(), win::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    } else {
        win::SetWindowPos(Hwnd(), win::HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
    }
}

void PlayerWindow::PlayerTimerTick() {
    // Kept so that a different window after the wait can be detected.
    const win::HWND window = Hwnd();
    // The 爱奇艺 page embeds its movie windowless: there is no plug-in
    // window to wait for.
    if (lastPage_ != Page::Iqiyi) {
        win::HWND content = FindContentWindow(超文本浏览框1.Hwnd());
        // The plug-in's window is the content window's first child, of any class. Until the page
        // has made it, each tick finds nothing.
        pluginWindow_ = content ? win::FindWindowExA(content, nullptr, nullptr, nullptr) : nullptr;
        if (!pluginWindow_) {
            return;  // searched again on the next tick
        }
        // The timer stops before the wait, so no further tick runs inside it.
        时钟1.SetPeriod(0);
        // The replaced procedure is kept for GiveBackPluginWindow.
        pluginWindowProc_ = SwallowRightClicks(pluginWindow_);
        PumpingWait(kPluginSettleSeconds, 1);
    } else {
        时钟1.SetPeriod(0);
        PumpingWait(kWindowlessSettleSeconds, 1);
    }
    // Handlers ran during the wait; the window may have been closed.
    if (!Exists() || Hwnd() != window) {
        return;
    }
    // The loading view is hidden and the player view shown only after the wait has passed.
    超文本浏览框2.SetVisible(false);
    超文本浏览框1.SetVisible(true);
}

void PlayerWindow::ApplyLayout() {
    // Skipped while no window exists or while it is minimised; the next resize lays the window
    // out.
    if (!Exists() || win::IsIconic(Hwnd())) {
        return;
    }
    const int w = Width(), h = Height();
    // The player view overhangs each side by 2 pixels and leaves 80 pixels at the bottom for the
    // control row. Example: a 976 x 646 window gives a 980 x 566 view at (-2, -2).
    超文本浏览框1.Move(-2, -2, w + 4, h - 80);
    超文本浏览框2.Move(-2, -2, 超文本浏览框1.Width(), 超文本浏览框1.Height());
    // The frame is 15 pixels high, directly below the player view. Its top t anchors every control
    // of the bottom row, each placed a fixed gap right of the one before.
    外形框1.Move(超文本浏览框1.Left(), 超文本浏览框1.Top() + 超文本浏览框1.Height(),
                 超文本浏览框1.Width(), 15);
    const int t = 外形框1.Top();
    auto right = [](const ui::Control& control) { return control.Left() + control.Width(); };
    超级按钮1.Move(15, t + 1);
    超级按钮2.Move(right(超级按钮1) + 15, t + 1);
    // The episode box is as wide as the window minus 480 pixels; the other controls keep their
    // widths.
    组合框1.Move(right(超级按钮2) + 25, t + 3, w - 480);
    标签1.Move(right(组合框1) + 3, t + 5);
    组合框2.Move(right(标签1) + 3, t + 3);
    选择框1.Move(right(组合框2) + 7, t + 7);
    图形按钮1.Move(right(选择框1) + 7, t + 5);
}

void PlayerWindow::ShowLoadingView() {
    超文本浏览框2.SetVisible(true);
    // Redrawn and updated at once, so the loading view paints before the load that follows.
    超文本浏览框2.Redraw();
    win::UpdateWindow(超文本浏览框2.Hwnd());
}

void PlayerWindow::StartPlayerLoad() {
    GiveBackPluginWindow();
    超文本浏览框1.SetVisible(false);
    // The address is cleared first, so setting the same play file again still reloads it.
    超文本浏览框1.SetAddress("");
    超文本浏览框1.SetAddress(PlayFile());
    // The timer ticks search for the plug-in window until PlayerTimerTick stops them.
    时钟1.SetPeriod(kPluginPeriodMilliseconds);
}

void PlayerWindow::LoadUnlessStarred() {
    if (IsStarred(currentId_)) {
        PlayExternally(state_.Config, currentId_);
    } else {
        StartPlayerLoad();
    }
}

void PlayerWindow::WritePage(Page page) {
    // The Japanese text is the default; the switch replaces it for the other three pages.
    const app::PreparedPages pages = state_.Pages.Get();
    const std::string* text = &pages.SohuJapanesePage;
    switch (page) {
        case Page::Letv:
            text = &pages.LetvPage;
            break;
        case Page::Iqiyi:
            text = &pages.IqiyiPage;
            break;
        case Page::SohuMandarin:
            text = &pages.SohuMandarinPage;
            break;
        case Page::SohuJapanese:
            break;
    }
    FillPlayFile(PlayFile(), *text, currentId_);
    // Recorded so that PlayerTimerTick knows whether to wait for a plug-in window.
    lastPage_ = page;
}

void PlayerWindow::GiveBackPluginWindow() {
    // The handles are cleared even when nothing was subclassed; GiveBackRightClicks ignores a null
    // procedure or a window that is gone.
    GiveBackRightClicks(pluginWindow_, pluginWindowProc_);
    pluginWindow_ = nullptr;
    pluginWindowProc_ = nullptr;
}

bool PlayerWindow::InCurrentTable(int episode) const {
    const CatalogTable titles =
        app::TitlesFor(state_.CurrentCategory.Get(), state_.CurrentLanguage.Get());
    // Episode numbers count from 1. The range ends at the entry count of the title table for the
    // current category and dub.
    return episode >= 1 && episode <= state_.Tables.EntryCount(titles);
}

std::string PlayerWindow::SelectedId(int index) const {
    const std::vector<std::string> ids = state_.SelectedIds.Get();
    // An index beyond the stored ids gives an empty id; after a Japanese pick only index 0 exists.
    return index >= 0 && index < int(ids.size()) ? ids[std::size_t(index)] : std::string();
}

}  // namespace playback
