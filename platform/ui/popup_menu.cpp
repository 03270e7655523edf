/*
 * Runs the single context menu through one module-level Menu, open, which holds the pop-up window,
 * its entries and the hot index, and which every function here reads or resets. ShowPopupMenu
 * closes any earlier menu, sizes the new one from its text, creates a topmost pop-up that does not
 * activate, records it in open, then shows it and takes the capture. PopupProc fully handles only
 * the window recorded in open; a click goes through Choose, which closes the menu before it runs
 * the entry's action. Paint, EntryAt and PopupEntryScreenRect recompute the layout with
 * EntryPlaces from the same entries and client width, so drawing and hit testing stay in step.
 */
#include "platform/ui/popup_menu.h"

#include <algorithm>

#include "platform/ui/control_window.h"
#include "platform/ui/look.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

namespace {

// Entries are 22 px tall and separators 7 px, with a 2 px margin above the first entry and below
// the last.
constexpr int kEntryHeight = 22;
constexpr int kSeparatorHeight = 7;
constexpr int kMinWidth = 120;
constexpr int kTextIndent = 24;

struct Menu {
    HWND popup = nullptr;
    std::vector<PopupEntry> entries;
    // -1 means no entry is hot.
    int hot = -1;
};
Menu open;  // on the window thread

bool IsSeparator(const PopupEntry& entry) {
    return entry.text == "-";
}

// Stacks entries from y = 2, e.g. text, "-", text at width 150 give 2,2,148,24, then 2,24,148,31,
// then 2,31,148,53.
std::vector<RECT> EntryPlaces(const std::vector<PopupEntry>& entries, int width) {
    std::vector<RECT> places;
    int y = 2;
    for (const PopupEntry& entry : entries) {
        int height = IsSeparator(entry) ? kSeparatorHeight : kEntryHeight;
        places.push_back(RECT{2, y, width - 2, y + height});
        y += height;
    }
    return places;
}

// Gives the index of the entry under a client point, separators included, or -1 when no entry is
// there.
int EntryAt(POINT client) {
    RECT rect{};
    GetClientRect(open.popup, &rect);
    auto places = EntryPlaces(open.entries, rect.right);
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (PtInRect(&places[i], client)) {
            return int(i);
        }
    }
    return -1;
}

void Paint(HWND popup) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(popup, &paint);
    RECT client{};
    GetClientRect(popup, &client);
    {
        Painter painter(dc, client.right, client.bottom);
        painter.Fill(painter.Whole(), look::kFace);
        painter.Frame(painter.Whole(), look::kButtonBorder);
        auto places = EntryPlaces(open.entries, client.right);
        for (std::size_t i = 0; i < open.entries.size(); ++i) {
            const PopupEntry& entry = open.entries[i];
            RECT rect = places[i];
            if (IsSeparator(entry)) {
                // A separator is drawn as a 1 px line across its middle, inset 4 px from each
                // side.
                int y = (rect.top + rect.bottom) / 2;
                painter.Fill(RECT{rect.left + 4, y, rect.right - 4, y + 1}, look::kGrid);
                continue;
            }
            // Only an enabled entry shows the hot highlight.
            if (int(i) == open.hot && entry.enabled) {
                painter.Fill(rect, look::kHotFill);
                painter.Frame(rect, look::kHotBorder);
            }
            RECT text{rect.left + kTextIndent, rect.top, rect.right - 8, rect.bottom};
            painter.Text(text, entry.text, entry.enabled ? look::kText : look::kGrayText);
        }
    }
    EndPaint(popup, &paint);
}

void Choose(int index) {
    if (index < 0 || index >= int(open.entries.size())) {
        return;
    }
    // The entry is copied because ClosePopupMenu resets open and drops the entries before the
    // action runs.
    PopupEntry entry = open.entries[std::size_t(index)];
    if (IsSeparator(entry) || !entry.enabled) {
        return;
    }
    // The menu is closed before the action runs, so the action may open another menu.
    ClosePopupMenu();
    if (entry.chosen) {
        entry.chosen();
    }
}

LRESULT PopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handles a window of this class that is no longer recorded in open, such as one being
    // destroyed by ClosePopupMenu, which resets open first; its painting is only validated, so no
    // repaint is asked for again.
    if (popup != open.popup) {
        if (message == WM_PAINT) {
            ValidateRect(popup, nullptr);
            return 0;
        }
        return message == WM_ERASEBKGND ? 1 : DefWindowProcA(popup, message, wParam, lParam);
    }
    switch (message) {
        case WM_PAINT:
            Paint(popup);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            // Clicks on the menu do not activate it, so the owner keeps its activation.
            return 3;  // MA_NOACTIVATE
        case WM_MOUSEMOVE: {
            int hot = EntryAt(PointOf(lParam));
            if (hot != open.hot) {
                open.hot = hot;
                InvalidateRect(popup, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // With the capture held, a press outside the pop-up arrives with a point outside every
            // entry and closes the menu; a press on an entry waits for its release.
            if (EntryAt(PointOf(lParam)) < 0) {
                ClosePopupMenu();
            }
            return 0;
        case WM_LBUTTONUP:
            // Choose ignores a release outside every entry, on a separator or on a disabled entry.
            Choose(EntryAt(PointOf(lParam)));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                ClosePopupMenu();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture; when another window takes it, the menu
            // closes.
            if (HWND(lParam) != popup) {
                ClosePopupMenu();
            }
            return 0;
        case WM_DESTROY:
            // Destroyed from outside (its owner went first).
            open = Menu{};
            if (GetCapture() == popup) {
                ReleaseCapture();
            }
            return 0;
        default:
            return DefWindowProcA(popup, message, wParam, lParam);
    }
}

void EnsureClass() {
    RegisterClassOnce(kPopupMenuClass, &PopupProc);
}

int MeasureText(HWND window, const std::string& text) {
    HDC dc = GetDC(window);
    int width = 0;
    {
        // The Painter has a zero size; it is used here only for measuring text.
        Painter painter(dc, 0, 0);
        width = painter.TextWidth(text);
    }
    ReleaseDC(window, dc);
    return width;
}

}  // namespace

HWND ShowPopupMenu(HWND owner, POINT screen, std::vector<PopupEntry> entries) {
    ClosePopupMenu();
    // Any earlier menu is closed even when the new list is empty and nothing opens.
    if (entries.empty()) {
        return nullptr;
    }
    EnsureClass();
    int width = kMinWidth;
    for (const PopupEntry& entry : entries) {
        // Width is the larger of 120 and text width plus 48, e.g. text 80 px wide gives 128.
        width = std::max(width, MeasureText(owner, entry.text) + kTextIndent + 24);
    }
    // Safe to call back() because the list was checked as not empty; the +2 is the bottom margin.
    int height = int(EntryPlaces(entries, width).back().bottom) + 2;
    // Kept on the screen: moved left and up when it would leave it.
    int x = std::max(0, std::min(int(screen.x), GetSystemMetrics(SM_CXSCREEN) - width));
    int y = std::max(0, std::min(int(screen.y), GetSystemMetrics(SM_CYSCREEN) - height));
    HWND popup = CreateWindowExA(
        WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupMenuClass, "", WS_POPUP, x, y,
        width, height, owner ? GetAncestor(owner, GA_ROOT) : nullptr, nullptr, nullptr, nullptr);
    if (!popup) {
        return nullptr;
    }
    // The state is recorded before ShowWindow and SetCapture, so the messages they cause reach the
    // full handling in PopupProc.
    open = Menu{popup, std::move(entries), -1};
    ShowWindow(popup, SW_SHOWNA);
    SetCapture(popup);
    return popup;
}

HWND CurrentPopupMenu() {
    // IsWindow is checked so the handle of a destroyed window is not returned.
    return open.popup && IsWindow(open.popup) ? open.popup : nullptr;
}

void ClosePopupMenu() {
    HWND popup = open.popup;
    if (!popup) {
        return;
    }
    // open is reset first, so the WM_CAPTURECHANGED and WM_DESTROY caused below take the branch
    // for a window no longer recorded in open and do not close it a second time.
    open = Menu{};
    if (GetCapture() == popup) {
        ReleaseCapture();
    }
    DestroyWindow(popup);
}

bool PopupEntryScreenRect(int index, RECT* rect) {
    if (!CurrentPopupMenu() || index < 0 || index >= int(open.entries.size())) {
        return false;
    }
    RECT client{};
    GetClientRect(open.popup, &client);
    *rect = EntryPlaces(open.entries, client.right)[std::size_t(index)];
    // The RECT is mapped as its two corner POINTs; a null target means screen coordinates.
    MapWindowPoints(open.popup, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return true;
}

}  // namespace ui
