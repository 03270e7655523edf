#pragma once
// The built-in pictures of the main window, by their names among the
// embedded content, and showing one in a picture control.
#include <optional>
#include <string_view>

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

// Shows the embedded picture in the control; a picture larger than the
// control is scaled down to fit it, so small buttons show the whole icon.
void ShowContentPicture(ui::PictureBox& control, std::string_view name);
// The same for a picture decoded already (none clears the control).
void ShowPicture(ui::PictureBox& control, std::optional<ui::Picture> picture);

}  // namespace browser
