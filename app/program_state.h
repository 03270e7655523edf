#pragma once
// The state the windows and worker threads of one run share. The program
// object owns one ProgramState; every window and worker reaches it through
// the program, never through globals of its own, so each run (and each test)
// starts from a fresh state and nothing outlives it.
//
// Texts that a worker may read while the window thread changes them are kept
// in Shared<> cells: each read hands out a copy, each write replaces the
// whole value.
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/catalog.h"
#include "app/configuration.h"
#include "app/local_files.h"
#include "app/settings.h"
#include "app/workers.h"

namespace app {

// A value read and written from several threads, one whole value at a time.
template <class T>
class Shared {
  public:
    Shared() = default;
    explicit Shared(T value) : value_(std::move(value)) {}

    T Get() const {
        std::lock_guard guard(mutex_);
        return value_;
    }
    void Set(T value) {
        std::lock_guard guard(mutex_);
        value_ = std::move(value);
    }
    bool operator==(const T& other) const {
        std::lock_guard guard(mutex_);
        return value_ == other;
    }

  private:
    mutable std::mutex mutex_;
    T value_{};
};

using SharedText = Shared<std::string>;

// The four prepared player pages: the page skeleton with one embed snippet
// each, their play-id markers still in place.
struct PreparedPages {
    std::string LetvPage;
    std::string IqiyiPage;
    std::string SohuMandarinPage;
    std::string SohuJapanesePage;
};

struct ProgramState {
    explicit ProgramState(Configuration configuration) : Config(std::move(configuration)) {}

    const Configuration Config;

    // The local files (paths set at start-up).
    LocalFilePaths Paths;

    Catalog Tables;

    // The category and dub the main window shows ("TV版"/"剧场版", "国语"/"日语").
    SharedText CurrentCategory;
    SharedText CurrentLanguage;

    // The settings (the source is "搜狐" when the file names none).
    Preferences Settings;

    Shared<PreparedPages> Pages;

    // Made at start-up, before any worker runs; never deleted while the
    // program runs.
    Lock ListLock;
    Lock PreviewLock;
    Lock ScrubLock;

    // Pending cover-preview requests: 0 idle, 1 one running, more: newer
    // picks wait for the follow-up preview.
    std::atomic<int> PreviewRequests{0};
    WorkerThread PreviewThread;

    // What the player window plays and its caption.
    int CurrentEpisode = 0;
    std::string PlayerCaption;

    // The play ids of the episode last picked.
    Shared<std::vector<std::string>> SelectedIds;

    // The remote note's announcement.
    SharedText Announcement;

    // Whether the layered image window follows the main window.
    bool DecorationOnMain = false;
};

}  // namespace app
