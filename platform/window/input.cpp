// Mouse and keyboard: the cursor, hit-testing, routing raw input to windows,
// leave tracking and key state.
#include "platform/window/input.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "platform/kernel/clock.h"
#include "platform/kernel/message_queue.h"
#include "platform/kernel/threads.h"
#include "platform/window/store.h"
#include "platform/window/window.h"

namespace windowing {
namespace {

using namespace win;

// Compared with the difference of two GetTickCount values in IsDoubleClick; DWORD subtraction
// keeps the gap right across a tick wrap-around.
constexpr DWORD kDoubleClickTime = 500;
constexpr int kDoubleClickDistance = 4;

// Half-open test: a point on the right or bottom edge lies outside, and an empty or inverted
// rectangle contains nothing.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// A per-pixel-alpha layered window lets the mouse through where it is fully
// transparent; with WS_EX_TRANSPARENT it lets it through everywhere.
bool LetsMouseThrough(const Window& window, POINT screen) {
    // Only layered windows can let the mouse through; every other window is opaque here.
    if (!(window.exStyle & WS_EX_LAYERED)) {
        return false;
    }
    if (window.exStyle & WS_EX_TRANSPARENT) {
        return true;
    }
    // With no layered content or surface there is no alpha to read, so the window is treated as
    // opaque.
    if (!window.layeredContent || !window.surface) {
        return false;
    }
    // The point is made window-relative and indexes the surface row by row, with alpha in the top
    // byte; e.g. window at (100,50), point (110,53), surface width 200 gives index 3*200+10 = 610.
    int x = screen.x - window.rect.left, y = screen.y - window.rect.top;
    const Surface& surface = *window.surface;
    // Points beyond the surface have no pixel and count as fully transparent.
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) {
        return true;
    }
    return (surface.pixels[std::size_t(y) * std::size_t(surface.width) + std::size_t(x)] >> 24) ==
           0;
}

// The window under a screen point by geometry (lock held): the topmost
// visible top-level window, then down through visible children. A disabled
// child leaves the point to its parent; a disabled top-level window
// swallows it (swallowed is set, none returned). Windows in skip answered
// HTTRANSPARENT and are passed over.
HWND Descend(POINT screen, const std::set<HWND>& skip, bool& swallowed) {
    // Reset on every call, so a value left from an earlier round in HitTestPoint cannot carry
    // over.
    swallowed = false;
    Window* root = nullptr;
    // The first visible, non-skipped window holding an opaque pixel at the point wins, so
    // topLevels is treated as front-to-back order.
    for (HWND handle : TheStore().topLevels) {
        Window* window = Find(handle);
        if (!window || !ReallyVisible(*window) || window->destroying || skip.count(handle)) {
            continue;
        }
        RECT rect = window->rect;
        if (!Contains(rect, screen) || LetsMouseThrough(*window, screen)) {
            continue;
        }
        root = window;
        break;
    }
    if (!root) {
        return nullptr;
    }
    if (!root->Enabled()) {
        swallowed = true;
        return nullptr;
    }
    Window* at = root;
    // Each round works in the client coordinates of the current window; a point in its frame,
    // outside the client area, stops the descent there.
    while (true) {
        POINT origin = ClientOriginOnScreen(*at);
        POINT local{screen.x - origin.x, screen.y - origin.y};
        RECT client = ClientArea(*at);
        RECT clientLocal{0, 0, client.right - client.left, client.bottom - client.top};
        if (!Contains(clientLocal, local)) {
            return at->handle;
        }
        Window* next = nullptr;
        // Child rectangles are compared with the point relative to the parent's client area, and
        // the first matching child in list order is taken.
        for (HWND handle : at->children) {
            Window* child = Find(handle);
            if (child && child->Visible() && !skip.count(handle) && Contains(child->rect, local)) {
                next = child;
                break;
            }
        }
        // With no child under the point, or a disabled one, the current window keeps the point.
        if (!next || !next->Enabled()) {
            return at->handle;
        }
        at = next;
    }
}

struct Hit {
    HWND window = nullptr;
    LRESULT code = HTNOWHERE;
};

// Geometry first, then the window's own answer to WM_NCHITTEST.
Hit HitTestPoint(POINT screen) {
    // Windows that answered HTTRANSPARENT collect in skip, and each round descends again without
    // them; after 64 rounds an empty Hit is returned.
    std::set<HWND> skip;
    for (int guard = 0; guard < 64; ++guard) {
        HWND candidate = nullptr;
        bool swallowed = false;
        {
            // The lock covers only the geometry and is released before SendMessageA, so the
            // window's procedure does not run under it.
            auto lock = Lock();
            candidate = Descend(screen, skip, swallowed);
        }
        // Both an empty point and a point swallowed by a disabled top-level window end here with
        // an empty Hit.
        if (!candidate) {
            return Hit{};
        }
        LRESULT code = SendMessageA(candidate, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        if (code != HTTRANSPARENT) {
            return Hit{candidate, code};
        }
        skip.insert(candidate);
    }
    return Hit{};
}

WPARAM KeyStateFlags(const InputState& input) {
    WPARAM flags = 0;
    flags |= input.left ? MK_LBUTTON : 0;
    flags |= input.right ? MK_RBUTTON : 0;
    flags |= input.shift ? MK_SHIFT : 0;
    flags |= input.control ? MK_CONTROL : 0;
    return flags;
}

// The owning thread is read under the lock and the event is posted after it is released; a target
// that no longer exists drops the event.
void PostInput(HWND target, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    DWORD thread = 0;
    {
        auto lock = Lock();
        Window* window = Find(target);
        if (!window) {
            return;
        }
        thread = window->thread;
    }
    kernel::PostInputToThread(thread, MSG{target, message, wParam, lParam, GetTickCount(), screen});
}

// The lParam carries client coordinates packed into two 16-bit halves.
LPARAM ClientPoint(HWND window, POINT screen) {
    POINT local = screen;
    ScreenToClient(window, &local);
    return MAKELPARAM(local.x, local.y);
}

// A tracked window whose client area the cursor has left gets its one
// leave notice.
void NoticeLeave(const Hit& under) {
    // lastUnderMouse is kept only for client-area hits; TrackMouseEvent uses it to decide whether
    // to send a leave at once. Tracking is cleared before posting, so each tracking gets at most
    // one WM_MOUSELEAVE.
    HWND tracked = nullptr;
    {
        auto lock = Lock();
        InputState& input = TheStore().input;
        input.lastUnderMouse = under.code == HTCLIENT ? under.window : nullptr;
        if (!input.leaveTracked || (input.leaveTracked == under.window && under.code == HTCLIENT)) {
            return;
        }
        tracked = input.leaveTracked;
        input.leaveTracked = nullptr;
    }
    PostInput(tracked, WM_MOUSELEAVE, 0, 0, POINT{0, 0});
}

// A caption button shown hot that the mouse left shows plain again.
void NoticeButtonLeave(const Hit& under) {
    // hotFrame is cleared under the lock before posting, so the repaint sees no hot button; wParam
    // 1 asks for the whole frame.
    HWND left = nullptr;
    {
        auto lock = Lock();
        InputState& input = TheStore().input;
        if (!input.hotFrame ||
            (input.hotFrame == under.window && input.hotFrameCode == under.code)) {
            return;
        }
        left = input.hotFrame;
        input.hotFrame = nullptr;
        input.hotFrameCode = HTNOWHERE;
    }
    PostMessageA(left, WM_NCPAINT, 1, 0);
}

// Where a mouse event goes: the capture, else the window under the point.
Hit Route(const Hit& under) {
    // A window holding the capture receives every mouse event as a client-area event, wherever the
    // cursor is.
    HWND capture = GetCapture();
    if (capture) {
        return Hit{capture, HTCLIENT};
    }
    return under;
}

bool DragActive(HWND& window) {
    auto lock = Lock();
    auto& drag = TheStore().input.drag;
    window = drag ? drag->window : nullptr;
    return drag.has_value();
}

// Activation goes to the root window; if it is already active, or has WS_EX_NOACTIVATE, nothing
// changes.
void Activate(HWND target) {
    HWND root = GetAncestor(target, GA_ROOT);
    if (!root || GetActiveWindow() == root) {
        return;
    }
    if (GetWindowLongA(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE) {
        return;
    }
    SetActiveWindow(root);
}

// Relies on the Win32 message numbering, where up is down+1 and double-click is down+2; e.g.
// WM_NCLBUTTONDOWN 0xA1 gives 0xA2 and 0xA3.
UINT ButtonMessage(MouseButton button, bool down, bool doubleClick, bool client) {
    UINT base = button == MouseButton::Left ? (client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN)
                                            : (client ? WM_RBUTTONDOWN : WM_NCRBUTTONDOWN);
    if (!down) {
        return base + 1;
    }
    return doubleClick ? base + 2 : base;
}

bool IsDoubleClick(HWND target, UINT pressMessage, POINT screen) {
    auto lock = Lock();
    InputState& input = TheStore().input;
    Window* window = Find(target);
    DWORD now = GetTickCount();
    // Needs CS_DBLCLKS on the class, the same window and press message, at most 500 ms between
    // presses, and at most 4 pixels per axis; e.g. (10,10) then (13,12) 300 ms later counts.
    bool twice = window && (window->windowClass->style & CS_DBLCLKS) &&
                 input.lastPressWindow == target && input.lastPressMessage == pressMessage &&
                 now - input.lastPressTime <= kDoubleClickTime &&
                 std::abs(screen.x - input.lastPressPoint.x) <= kDoubleClickDistance &&
                 std::abs(screen.y - input.lastPressPoint.y) <= kDoubleClickDistance;
    if (twice) {
        input.lastPressWindow = nullptr;  // a third press starts over
    } else {
        input.lastPressWindow = target;
        input.lastPressMessage = pressMessage;
        input.lastPressTime = now;
        input.lastPressPoint = screen;
    }
    return twice;
}

HWND KeyboardTarget() {
    auto lock = Lock();
    InputState& input = TheStore().input;
    return input.focus ? input.focus : input.active;
}

}  // namespace

// The cursor is stored first, so GetCursorPos and the caption-button states in StateOf see the new
// position.
void InjectMouseMove(POINT screen) {
    {
        auto lock = Lock();
        TheStore().input.cursor = screen;
    }
    HWND dragged = nullptr;
    // During a drag every move goes to the dragged window as kDragStep with screen coordinates,
    // and no hit test runs.
    if (DragActive(dragged)) {
        PostInput(dragged, kDragStep, 0, MAKELPARAM(screen.x, screen.y), screen);
        return;
    }
    Hit under = HitTestPoint(screen);
    // Leave notices go out before this move is posted.
    NoticeLeave(under);
    NoticeButtonLeave(under);
    Hit target = Route(under);
    if (!target.window) {
        return;
    }
    WPARAM flags = 0;
    {
        auto lock = Lock();
        flags = KeyStateFlags(TheStore().input);
    }
    if (target.code == HTCLIENT) {
        PostInput(target.window, WM_MOUSEMOVE, flags, ClientPoint(target.window, screen), screen);
    } else {
        PostInput(target.window, WM_NCMOUSEMOVE, WPARAM(target.code),
                  MAKELPARAM(screen.x, screen.y), screen);
    }
}

// The button state is stored before the flags are read, so a press carries its own button in its
// flags.
void InjectMouseButton(MouseButton button, bool down, POINT screen) {
    {
        auto lock = Lock();
        InputState& input = TheStore().input;
        input.cursor = screen;
        (button == MouseButton::Left ? input.left : input.right) = down;
    }
    HWND dragged = nullptr;
    // During a drag only the left-button release reaches the dragged window; other button events
    // are dropped.
    if (DragActive(dragged)) {
        if (button == MouseButton::Left && !down) {
            PostInput(dragged, kDragEnd, 0, MAKELPARAM(screen.x, screen.y), screen);
        }
        return;
    }
    Hit under = HitTestPoint(screen);
    NoticeLeave(under);
    Hit target = Route(under);
    if (!target.window) {
        return;
    }
    // Activation runs window procedures that may destroy the target, so the window is checked
    // again afterwards.
    if (down && !GetCapture()) {
        Activate(target.window);
        if (!IsWindow(target.window)) {
            return;
        }
    }
    bool client = target.code == HTCLIENT;
    // Presses are always compared by their single-click message, so a double-click and a plain
    // press match.
    bool twice =
        down && IsDoubleClick(target.window, ButtonMessage(button, true, false, client), screen);
    UINT message = ButtonMessage(button, down, twice, client);
    WPARAM flags = 0;
    {
        auto lock = Lock();
        flags = KeyStateFlags(TheStore().input);
    }
    if (client) {
        PostInput(target.window, message, flags, ClientPoint(target.window, screen), screen);
    } else {
        PostInput(target.window, message, WPARAM(target.code), MAKELPARAM(screen.x, screen.y),
                  screen);
    }
}

// Wheel events go to the keyboard target, not to the window under the cursor; the high word of
// wParam holds the delta and the low word the key flags.
void InjectMouseWheel(int delta, POINT screen) {
    WPARAM flags = 0;
    {
        auto lock = Lock();
        TheStore().input.cursor = screen;
        flags = KeyStateFlags(TheStore().input);
    }
    HWND target = KeyboardTarget();
    if (!target) {
        return;
    }
    PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(int(flags), delta), MAKELPARAM(screen.x, screen.y),
              screen);
}

// Modifier state is updated before system is worked out, so pressing Alt itself already counts as
// a system key; with Control also held, no key is a system key.
void InjectKey(UINT virtualKey, bool down) {
    POINT cursor{};
    bool system = false;
    {
        auto lock = Lock();
        InputState& input = TheStore().input;
        if (virtualKey == VK_SHIFT) {
            input.shift = down;
        } else if (virtualKey == VK_CONTROL) {
            input.control = down;
        } else if (virtualKey == VK_MENU) {
            input.alt = down;
        }
        cursor = input.cursor;
        // Keys with Alt held (and Alt itself) are system keys.
        system = (input.alt || virtualKey == VK_MENU) && !input.control;
    }
    HWND target = KeyboardTarget();
    if (!target) {
        return;
    }
    // Repeat count 1 sits in the low word; a key-up also sets bits 30 and 31, and system keys set
    // bit 29.
    LPARAM flags = down ? 1 : LPARAM(0xC0000001u);
    if (system) {
        flags |= LPARAM(1) << 29;
        PostInput(target, down ? WM_SYSKEYDOWN : WM_SYSKEYUP, virtualKey, flags, cursor);
        return;
    }
    PostInput(target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, flags, cursor);
}

// One WM_CHAR is posted per byte, so a multi-byte character arrives as several messages.
void InjectText(const std::string& text) {
    HWND target = KeyboardTarget();
    if (!target) {
        return;
    }
    for (unsigned char byte : text) {
        PostInput(target, WM_CHAR, byte, 1, POINT{0, 0});
    }
}

namespace {
// Atomic because it is read and written without the store lock.
std::atomic<bool> textFromBackend{false};
}  // namespace

void SetTextFromBackend(bool fromBackend) {
    textFromBackend = fromBackend;
}

bool TextFromBackend() {
    return textFromBackend;
}

int CursorCount() {
    auto lock = Lock();
    return TheStore().input.cursorCount;
}

// Every input field returns to its default except the cursor position.
void ResetInputState() {
    auto lock = Lock();
    InputState fresh;
    fresh.cursor = TheStore().input.cursor;
    TheStore().input = fresh;
}

}  // namespace windowing

namespace win {

using namespace windowing;

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        return FALSE;
    }
    auto lock = Lock();
    *point = TheStore().input.cursor;
    return TRUE;
}

// Runs the full move path, so hit testing, leave notices and a posted mouse move follow.
BOOL SetCursorPos(int x, int y) {
    InjectMouseMove(POINT{x, y});
    return TRUE;
}

// The count can go below zero; the new value is returned.
int ShowCursor(BOOL show) {
    auto lock = Lock();
    int& count = TheStore().input.cursorCount;
    count += show ? 1 : -1;
    return count;
}

// Only one window is tracked at a time, and a new request replaces the old. A request without
// TME_LEAVE succeeds and does nothing; TME_LEAVE on an unknown window fails.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) {
        return FALSE;
    }
    bool leaveNow = false;
    {
        auto lock = Lock();
        InputState& input = TheStore().input;
        if (track->dwFlags & TME_QUERY) {
            track->dwFlags = input.leaveTracked ? TME_LEAVE : 0;
            track->hwndTrack = input.leaveTracked;
            return TRUE;
        }
        if (!(track->dwFlags & TME_LEAVE) || !Find(track->hwndTrack)) {
            return track->dwFlags & TME_LEAVE ? FALSE : TRUE;
        }
        if (track->dwFlags & TME_CANCEL) {
            if (input.leaveTracked == track->hwndTrack) {
                input.leaveTracked = nullptr;
            }
            return TRUE;
        }
        // A window the cursor is not over is told at once.
        leaveNow = input.lastUnderMouse != track->hwndTrack;
        // A window found not to be under the cursor is told at once, and it is not kept as
        // tracked.
        input.leaveTracked = leaveNow ? nullptr : track->hwndTrack;
    }
    if (leaveNow) {
        PostMessageA(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
    return TRUE;
}

// Only the high "down" bit is reported; keys not listed always read as up. The 0x8000 result is
// negative as a short.
short GetKeyState(int virtualKey) {
    auto lock = Lock();
    const InputState& input = TheStore().input;
    bool down = false;
    switch (virtualKey) {
        case VK_SHIFT:
            down = input.shift;
            break;
        case VK_CONTROL:
            down = input.control;
            break;
        case VK_MENU:
            down = input.alt;
            break;
        case 0x01:  // VK_LBUTTON
            down = input.left;
            break;
        case 0x02:  // VK_RBUTTON
            down = input.right;
            break;
        default:
            break;
    }
    return down ? static_cast<short>(0x8000) : 0;
}

// This is the full hit test, so WM_NCHITTEST is sent and window procedures may run.
HWND WindowFromPoint(POINT point) {
    return HitTestPoint(point).window;
}

}  // namespace win
