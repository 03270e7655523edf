#pragma once
// The built-in pictures of the main window, by their names among the
// embedded content, and showing one in a picture control.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/picture.h"

namespace browser {

inline constexpr std::string_view kLogoPicture = "pictures/logo.png";
inline constexpr std::string_view kLogoHoverPicture = "pictures/logo_hover.png";
inline constexpr std::string_view kClearPicture = "pictures/clear.png";
inline constexpr std::string_view kClearHoverPicture = "pictures/clear_hover.png";
inline constexpr std::string_view kIconPicture = "pictures/icon.png";
inline constexpr std::string_view kIconHoverPicture = "pictures/icon_hover.png";
inline constexpr std::string_view kDefaultCoverPicture = "pictures/DefaultCover.jpg";
inline constexpr std::string_view kNoResultPicture = "pictures/no_result.png";
inline constexpr std::string_view kBusyPicture = "pictures/busy.png";
inline constexpr std::string_view kGridBackgroundPicture = "pictures/grid_background.png";

// Film card k (1 ... kFilmCards): its poster and its caption picture.
inline constexpr int kFilmCards = 18;
std::string PosterPicture(int k);
std::string CaptionPicture(int k);

// The embedded picture, decoded; none when it is missing or no picture.
std::optional<ui::Picture> ContentPicture(std::string_view name);

// Shows the embedded picture in the control; a picture larger than the
// control is scaled down to fit it, so small buttons show the whole icon.
void ShowContentPicture(ui::PictureBox& control, std::string_view name);
// The same for a picture decoded already (none clears the control).
void ShowPicture(ui::PictureBox& control, std::optional<ui::Picture> picture);

// Pictures the start-up needs, decoded ahead on a thread of their own in
// the order given, while the window thread goes through the steps that come
// before them. Taking one the thread is decoding waits for it; one it has
// not reached yet is decoded by the taker at once (the thread then skips
// it), so a taker never waits for the pictures queued before its own. A
// name not on the shelf, or one taken before, is decoded there and then.
class PictureShelf {
  public:
    explicit PictureShelf(std::vector<std::string> names);
    ~PictureShelf();
    PictureShelf(const PictureShelf&) = delete;
    PictureShelf& operator=(const PictureShelf&) = delete;

    std::optional<ui::Picture> Take(std::string_view name);
    void Show(ui::PictureBox& control, std::string_view name);

  private:
    enum class Stage { Waiting, Decoding, Decoded, Taken };
    struct Entry {
        std::string name;
        std::optional<ui::Picture> picture;
        Stage stage = Stage::Waiting;
    };
    void DecodeAll();

    std::vector<Entry> entries_;
    std::mutex lock_;
    std::condition_variable decoded_;
    std::thread decoder_;
};

}  // namespace browser
