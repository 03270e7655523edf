#pragma once
// A context menu: a small top-level pop-up at a screen point holding the
// mouse capture. A click on an enabled entry closes it and runs the entry's
// action; a press outside it, Escape, or the loss of the capture closes it
// without a choice. One such menu is open at a time, on the window thread.
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window_types.h"

namespace ui {

struct PopupEntry {
    std::string text;  // "-" makes a separator
    bool enabled = true;
    std::function<void()> chosen;
};

inline constexpr const char* kPopupMenuClass = "VerdelPopupMenu";

// Opens the menu for owner (its top-level window owns the pop-up), closing
// one that is open. Returns the pop-up window.
win::HWND ShowPopupMenu(win::HWND owner, win::POINT screen, std::vector<PopupEntry> entries);
// The menu open now, if any.
win::HWND CurrentPopupMenu();
void ClosePopupMenu();
// The place of an entry of the open menu, on screen; false when there is
// no such entry.
bool PopupEntryScreenRect(int index, win::RECT* rect);

}  // namespace ui
