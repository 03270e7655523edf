#pragma once
// The plug-in window of a windowed movie inside an HTML view: a child of the
// view's "Internet Explorer_Server" window, of class HtmlView::kPluginClass.
// No Flash player runs here, so the window stands in for the movie: it shows
// the movie's address, its id query and that the player is not available.
// Like a player's own window it opens a context menu on a right click (on
// the button's release); a procedure put in front of it that swallows
// WM_RBUTTONDOWN and WM_RBUTTONUP keeps that menu away.
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/ui/page_scan.h"
#include "platform/window/window_types.h"

namespace ui {

class Painter;

// Asks the view for a new window at an address.
using NewWindowRequest = std::function<void(const std::string& address)>;

win::HWND CreatePluginWindow(win::HWND page, const win::RECT& place, const EmbeddedMovie& movie,
                             NewWindowRequest newWindow);

// The movie a plug-in window stands in for (an empty one for other windows).
EmbeddedMovie MovieOf(win::HWND plugin);

// The stand-in's ground, under its light text.
inline constexpr win::COLORREF kStandInBack = win::RGB(32, 32, 32);

// The lines of the stand-in: the movie's address, its id query, and the
// notice that no player is available.
std::vector<std::string> StandInLines(const std::string& movieAddress);
// The stand-in drawn into rect (windowless movies are drawn by the page).
void PaintStandIn(Painter& painter, const win::RECT& rect, const std::string& movieAddress);

// The entries of the plug-in's context menu, in order.
inline constexpr const char* kPluginMenuNotice = "Flash 播放器在此不可用";
inline constexpr const char* kPluginMenuOpenMovie = "在新窗口中打开影片";

}  // namespace ui
