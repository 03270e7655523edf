#pragma once
// The main window: the episode browser with its lists, the category and dub
// boxes, the search box, the cover and preview area, the film page and the
// menu bar. Its creation runs the program's start-up steps in their fixed
// order; its destruction shuts the program down.
//
// Every operation runs on the window thread except FillOrSearch, which runs
// on a worker and changes the controls through the control set (each change
// is carried out on the window thread, in order).
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/program_state.h"
#include "browser/pictures.h"
#include "platform/ui/form.h"

namespace preview {
class CoverPreview;
}

namespace browser {

// What the main window asks of the program around it.
struct MainWindowHooks {
    // Ends the program with the exit code (the last step of the shutdown).
    std::function<void(int exitCode)> EndProgram;
    // Brings the player window up for what CurrentEpisode, PlayerCaption and
    // SelectedIds name: created when it does not exist, restored, activated,
    // and prepared afresh.
    std::function<void()> ShowPlayerWindow;
    // Destroys the player window when it exists (shutdown).
    std::function<void()> DestroyPlayerWindow;
};

class MainWindow : public ui::Form {
  public:
    MainWindow(app::ProgramState& state, MainWindowHooks hooks);
    ~MainWindow() override;

    // The search box's colours: placeholder grey and typing blue.
    static constexpr win::COLORREF kPlaceholderColor = 12632256;
    static constexpr win::COLORREF kTypingColor = 16746496;
    static constexpr const char* kPlaceholder = "查找";

    // Fills the episode list, or searches it while the result list shows.
    // Runs on a worker under ListLock.
    void FillOrSearch();
    // Starts FillOrSearch on a new worker.
    void StartFillOrSearch();

    ui::Canvas& 画板2 = Get<ui::Canvas>("画板2");
    ui::Frame& 外形框4 = Get<ui::Frame>("外形框4");
    ui::EditBox& 编辑框1 = Get<ui::EditBox>("编辑框1");
    ui::Canvas& 画板4 = Get<ui::Canvas>("画板4");
    ui::PictureBox& 图片框3 = Get<ui::PictureBox>("图片框3");
    ui::ComboBox& 组合框1 = Get<ui::ComboBox>("组合框1");
    ui::ComboBox& 组合框2 = Get<ui::ComboBox>("组合框2");
    ui::Label& 标签11 = Get<ui::Label>("标签11");
    ui::Timer& 时钟1 = Get<ui::Timer>("时钟1");
    ui::TabControl& 高级选择夹1 = Get<ui::TabControl>("高级选择夹1");
    ui::Label& 标签8 = Get<ui::Label>("标签8");
    ui::ListView& 超级列表框1 = Get<ui::ListView>("超级列表框1");
    ui::ListView& 超级列表框2 = Get<ui::ListView>("超级列表框2");
    ui::PictureBox& 图片框1 = Get<ui::PictureBox>("图片框1");
    ui::Canvas& 画板1 = Get<ui::Canvas>("画板1");
    ui::Label& 标签4 = Get<ui::Label>("标签4");
    ui::Label& 标签5 = Get<ui::Label>("标签5");
    ui::PictureBox& 图片框2 = Get<ui::PictureBox>("图片框2");
    ui::PictureButton& 图形按钮1 = Get<ui::PictureButton>("图形按钮1");
    ui::PictureBox& 图片框7 = Get<ui::PictureBox>("图片框7");
    ui::Canvas& 画板5 = Get<ui::Canvas>("画板5");
    ui::Frame& 外形框5 = Get<ui::Frame>("外形框5");
    ui::Label& 标签6 = Get<ui::Label>("标签6");
    ui::Label& 标签7 = Get<ui::Label>("标签7");
    ui::Label& 标签1 = Get<ui::Label>("标签1");
    ui::PictureBox& 图片框4 = Get<ui::PictureBox>("图片框4");
    ui::Canvas& 画板3 = Get<ui::Canvas>("画板3");
    ui::TransparentLabel& 透明标签1 = Get<ui::TransparentLabel>("透明标签1");
    ui::Frame& 外形框3 = Get<ui::Frame>("外形框3");
    ui::VScrollBar& 纵向滚动条1 = Get<ui::VScrollBar>("纵向滚动条1");
    ui::Frame& 外形框2 = Get<ui::Frame>("外形框2");
    ui::Frame& 外形框1 = Get<ui::Frame>("外形框1");
    ui::Frame& 外形框_边框 = Get<ui::Frame>("外形框_边框");
    ui::PictureBox& 图片框6 = Get<ui::PictureBox>("图片框6");
    ui::PictureBox& 图片框5 = Get<ui::PictureBox>("图片框5");
    ui::PictureBox& 图片框8 = Get<ui::PictureBox>("图片框8");
    ui::PictureButton& 按钮1 = Get<ui::PictureButton>("按钮1");
    ui::Canvas& 画板6 = Get<ui::Canvas>("画板6");

  private:
    // The form's design-time properties that the table does not carry.
    void SetDesignProperties();
    void ConnectHandlers();

    // Creation, in its fixed order.
    void MainWindowCreated();
    void LoadImageWindow();
    void GiveStartUpPictures();
    void GiveHiddenPictures();
    void CreateLocks();
    void BuildPreparedPages();
    void LayOutFilmPage();
    void ApplyPreferences();
    void ShowEpisodeCount();
    void AttachCardControls();
    void BuildFilmGrid();
    void RunStartUpRoutine();

    // Shutdown.
    void MainWindowDestroyed();

    // The episode list's handlers.
    void DubChanged();
    void CategoryChanged();
    void SearchGotFocus();
    void SearchLostFocus();
    void SearchTextChanged();
    void ClearClicked();
    void ResetSearchBox();
    void SwitchPage(int page);
    // The film page and the hover effects.
    void ConnectFilmGrid();
    void AddFilmCard(int row, int column);
    void ScrollGrid();
    void WheelOverGrid(int notches);
    void CardHovered(ui::PictureBox& poster);
    void OverlayMouseMove();
    void HoverSwap(ui::Canvas& picture, std::string_view normal, std::string_view hover);
    void ReleaseHoverCapture();
    void EndHoverCapture();
    void EndHoverOverWindow();
    void EndHoverOverScrubPopup();
    void HideScrubPopup();
    void FillEpisodeList();
    void SearchEpisodeList();

    // Picking and playing episodes and films.
    void ConnectLaunchActions();
    void RowClicked(int list);
    void PreviewTimerTick();
    void StartPreview(int list);
    void PlayEpisode();
    void PlayFilm();

    // The menu bar.
    void ConnectMenus();
    void ShowAnnouncement();
    void OpenSettingsWindow();

    app::ProgramState& state_;
    MainWindowHooks hooks_;
    PictureShelf startUpPictures_;
    std::unique_ptr<preview::CoverPreview> coverPreview_;
    bool hoverCaptured_ = false;
    int hoveredFilm_ = 0;  // the film card last hovered
    std::vector<ui::Frame*> filmCardFrames_;
    std::vector<ui::PictureBox*> filmCardPictures_;
    std::vector<ui::PictureBox*> filmCardCaptions_;
    // Each poster under the play overlay, and the play button over that.
    struct CardHover {
        std::shared_ptr<const ui::Picture> overlay, button, buttonHot;
    };
    const CardHover& HoverPicturesFor(int k);
    std::vector<CardHover> cardHovers_;
};

}  // namespace browser
