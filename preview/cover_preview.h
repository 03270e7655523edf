#pragma once
// The cover preview of an episode picked in the main window's list: the
// row's play ids go into SelectedIds, and the 160 x 90 cover picture shows
// the episode's cover — for a 国语 row the picture its cover column names,
// for a 日语 row the one source 搜狐's video-info reply names (or the
// external cover page of a starred id). Every network step first checks
// that no newer pick waits, and then gives way to it with the default cover.
//
// The preview runs on a worker thread started for each pick, one at a time
// under PreviewLock; it changes the main window's controls directly.
#include <atomic>
#include <string>

#include "app/program_state.h"
#include "platform/ui/controls.h"

namespace preview {

// The controls of the main window the preview works on.
struct PreviewControls {
    ui::Canvas& Cover;             // 画板1
    ui::PictureBox& Busy;          // 图片框7, shown while a preview runs
    ui::PictureBox& ScrubPicture;  // 图片框2, hidden when a preview starts
    ui::Label& ScrubStatus;        // 标签1
    ui::Label& ScrubFill;          // 标签6
    ui::Label& ScrubTime;          // 标签7
    ui::ListView& Episodes;        // 超级列表框1
    ui::ListView& Results;         // 超级列表框2
};

// The built-in placeholder cover (JPEG, 160 x 90).
std::string DefaultCover();

// Source 搜狐's video-info request for a play id.
std::string VideoInfoAddress(const app::Configuration& config, const std::string& id);

class CoverPreview {
  public:
    CoverPreview(app::ProgramState& state, PreviewControls controls);

    // The whole preview of the selected row of list 2 (the search results)
    // or, for any other number, list 1. Runs on its own worker.
    void PreviewWorker(int list);

    // Whether the scrub preview of the last 国语 pick is ready (0: no).
    int ScrubReady() const { return scrubReady_; }
    std::string SelectedCoverUrl() const { return selectedCoverUrl_.Get(); }
    std::string SelectedPreviewId() const { return selectedPreviewId_.Get(); }

  private:
    void LoadJapaneseCover(const std::string& id);
    void LoadMandarinCover();
    // The cover address a 日语 id names: from the external cover page for a
    // starred id, else from the video-info reply; empty when there is none.
    std::string JapaneseCoverAddress(const std::string& id);
    // Shows the picture in the cover box; bytes that are no picture show the
    // default cover instead.
    void ShowCover(const std::string& bytes);
    // Ends this worker's request; the busy indicator goes with the last one.
    void EndRequest();
    bool NoNewerPick() const { return state_.PreviewRequests == 1; }

    app::ProgramState& state_;
    PreviewControls controls_;
    app::SharedText selectedCoverUrl_;
    app::SharedText selectedPreviewId_;
    std::atomic<int> scrubReady_{0};
};

}  // namespace preview
