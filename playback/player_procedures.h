#pragma once
// The window procedures the player window puts in front of other windows'
// own ones: its own window's tracking sizes, a player view that never erases
// its background, and a Flash plug-in window that never sees the right
// mouse button (so the plug-in's context menu never opens).
//
// Each procedure keeps the one it replaced in a property of the window and
// hands every other message to it.
#include "platform/window/window_types.h"

namespace playback {

inline constexpr int kMinimumTrackWidth = 699;
inline constexpr int kMinimumTrackHeight = 391;
inline constexpr int kMaximumTrackSize = 5000;

// WM_GETMINMAXINFO sets the minimum tracking size to 699 x 391 and the
// maximum one to 5000 x 5000 (other members as they came), then answers
// what DefWindowProcA answers.
void SubclassTrackingSizes(win::HWND window);

// WM_ERASEBKGND is answered with 1 without erasing.
void SubclassWithoutErase(win::HWND window);

// WM_RBUTTONDOWN and WM_RBUTTONUP are answered with 0 and go no further.
// Returns the procedure replaced (null when the window could not be
// subclassed).
win::WNDPROC SwallowRightClicks(win::HWND plugin);
// Gives the plug-in window its own procedure back; a failure (no such
// window any more) is ignored.
void GiveBackRightClicks(win::HWND plugin, win::WNDPROC procedure);

}  // namespace playback
