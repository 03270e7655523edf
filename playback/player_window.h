#pragma once
// The player window ("mini播放器"): the player view that loads the play
// file, the loading view that shows the loading movie until the player is
// up, the episode box with previous and next, the source box for 国语
// episodes, stay on top and reload.
//
// The window works around the embedded Flash player: the player view stays
// hidden behind the loading view until the plug-in's own child window
// exists; that window is then subclassed so that right clicks never reach
// it (no plug-in context menu); the page may never open a new window.
//
// The object lives for the whole run; its window is made on demand by a
// launch and goes when the user closes it. Category and dub are read from
// the shared state at every step, never copied at launch. Everything runs
// on the window thread.
#include <string>

#include "app/program_state.h"
#include "platform/ui/form.h"

namespace playback {

const ui::FormSpec& PlayerWindowForm();

class PlayerWindow : public ui::Form {
  public:
    explicit PlayerWindow(app::ProgramState& state);
    ~PlayerWindow() override;

    // The launch of an episode or film that CurrentEpisode, PlayerCaption
    // and SelectedIds name: the launch counts as not yet prepared; the
    // window is made when it does not exist (not modal), restored when
    // minimised and activated, and its activation prepares the player.
    void Launch();
    // Destroys the window when it exists.
    void Close();

    // The play id of the page last written.
    const std::string& CurrentId() const { return currentId_; }
    // "搜狐", "乐视", "爱奇艺", or empty after a 日语 episode.
    const std::string& PlayerSource() const { return playerSource_; }
    bool PlayerPrepared() const { return prepared_; }
    // The plug-in window found in the player view and subclassed (none
    // before the player is up, on 爱奇艺 pages and once given back).
    win::HWND PluginWindow() const { return pluginWindow_; }

    ui::HtmlView& 超文本浏览框1 = Get<ui::HtmlView>("超文本浏览框1");
    ui::HtmlView& 超文本浏览框2 = Get<ui::HtmlView>("超文本浏览框2");
    ui::Timer& 时钟1 = Get<ui::Timer>("时钟1");
    ui::Frame& 外形框1 = Get<ui::Frame>("外形框1");
    ui::PictureButton& 超级按钮1 = Get<ui::PictureButton>("超级按钮1");
    ui::PictureButton& 超级按钮2 = Get<ui::PictureButton>("超级按钮2");
    ui::ComboBox& 组合框1 = Get<ui::ComboBox>("组合框1");
    ui::Label& 标签1 = Get<ui::Label>("标签1");
    ui::ComboBox& 组合框2 = Get<ui::ComboBox>("组合框2");
    ui::CheckBox& 选择框1 = Get<ui::CheckBox>("选择框1");
    ui::PictureButton& 图形按钮1 = Get<ui::PictureButton>("图形按钮1");

  protected:
    // Sizable, unlike the program's other windows.
    win::DWORD Style() const override;

  private:
    // The prepared page a play writes.
    enum class Page { Letv, Iqiyi, SohuMandarin, SohuJapanese };
    // What a 国语 source plays: its page, and the position of its id in
    // SelectedIds, which is also its item in the source box.
    struct MandarinSource {
        Page page;
        int index;
    };
    // Null for a text that names none of the three sources.
    static const MandarinSource* MandarinSourceFor(const std::string& source);

    void ConnectHandlers();

    // Window events.
    void CreationSetUp();
    void WindowActivated();
    void WindowDestroying();
    void ApplyLayout();

    // Preparing a launch and the plays that follow it.
    void PreparePlayer();
    void FillEpisodeBox();
    void PlaySelectedEpisode();
    void SwitchSource();
    void PreviousEpisode();
    void NextEpisode();
    void StayOnTop();
    void PlayerTimerTick();

    // The steps they share.
    void ShowLoadingView();
    void StartPlayerLoad();
    void LoadUnlessStarred();
    void WritePage(Page page);
    void GiveBackPluginWindow();
    bool InCurrentTable(int episode) const;
    std::string SelectedId(int index) const;
    const std::string& PlayFile() const { return state_.Paths.PlayFilePath; }

    app::ProgramState& state_;
    std::string currentId_;
    std::string playerSource_;
    bool prepared_ = false;
    Page lastPage_ = Page::SohuMandarin;
    win::HWND pluginWindow_ = nullptr;
    win::WNDPROC pluginWindowProc_ = nullptr;
};

}  // namespace playback
