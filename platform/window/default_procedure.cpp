// DefWindowProcA: what a window does with a message its procedure passes on,
// including dragging a window by its caption or frame.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/window/store.h"
#include "platform/window/surface.h"
#include "platform/window/window.h"

namespace windowing {
namespace {

using namespace win;

// Along an edge, the part within 16 px of a corner sizes diagonally.
constexpr int kCornerZone = 16;

MINMAXINFO DefaultTrackingSizes() {
    SIZE screen = ScreenSize();
    MINMAXINFO info{};
    info.ptMaxSize = {screen.cx, screen.cy};
    info.ptMaxPosition = {0, 0};
    // These are the values before the window's WM_GETMINMAXINFO handler can change them; maximum
    // tracking is the screen plus 16 px each way.
    info.ptMinTrackSize = {136, 39};
    info.ptMaxTrackSize = {screen.cx + 16, screen.cy + 16};
    return info;
}

MINMAXINFO TrackingSizes(HWND window) {
    MINMAXINFO info = DefaultTrackingSizes();
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

bool TracksSizes(HWND handle) {
    auto lock = Lock();
    Window* window = Find(handle);
    // Child windows are never clamped, and pop-ups are clamped only when they have a thick frame.
    return window && !window->IsChild() &&
           (!(window->style & WS_POPUP) || (window->style & WS_THICKFRAME));
}

LRESULT HitTest(HWND handle, POINT screen) {
    auto lock = Lock();
    Window* window = Find(handle);
    if (!window) {
        return HTNOWHERE;
    }
    // Coordinates are taken relative to the window's top-left corner on screen.
    POINT origin = WindowOriginOnScreen(*window);
    int width = window->rect.right - window->rect.left;
    int height = window->rect.bottom - window->rect.top;
    int x = screen.x - origin.x;
    int y = screen.y - origin.y;
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return HTNOWHERE;
    }
    RECT client = ClientArea(*window);
    if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) {
        return HTCLIENT;
    }
    RECT insets = FrameInsets(window->style, window->exStyle);
    if (window->style & WS_THICKFRAME) {
        bool left = x < insets.left, right = x >= width - insets.right;
        // The top edge uses the side frame width (insets.left); the band from there down to
        // insets.top is the caption, e.g. insets 8 and 30 give y < 8 for the top edge and 8 ≤ y <
        // 30 for the caption.
        bool top = y < insets.left, bottom = y >= height - insets.bottom;
        bool nearLeft = x < kCornerZone, nearRight = x >= width - kCornerZone;
        bool nearTop = y < kCornerZone, nearBottom = y >= height - kCornerZone;
        // Corners are tested before plain edges, so a point within 16 px of a corner sizes
        // diagonally.
        if ((top && nearLeft) || (left && nearTop))
            return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop))
            return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom))
            return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom))
            return HTBOTTOMRIGHT;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
    }
    if ((window->style & WS_CAPTION) == WS_CAPTION && y < insets.top && y >= insets.left) {
        LRESULT button = CaptionButtonAt(*window, POINT{x, y});
        return button != HTNOWHERE ? button : HTCAPTION;
    }
    return HTBORDER;
}

bool IsSizingCode(LRESULT hit) {
    // This relies on the Win32 sizing codes from HTLEFT to HTBOTTOMRIGHT being consecutive.
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

bool IsCaptionButton(LRESULT hit) {
    return hit == HTCLOSE || hit == HTMINBUTTON;
}

// Whether the mouse is over the caption button a press started on.
bool OverPressedButton(const Drag& drag, POINT screen) {
    auto lock = Lock();
    Window* window = Find(drag.window);
    if (!window) {
        return false;
    }
    POINT origin = WindowOriginOnScreen(*window);
    return CaptionButtonAt(*window, POINT{screen.x - origin.x, screen.y - origin.y}) == drag.hit;
}

// The caption button under the mouse shows hot.
void NoteHotButton(HWND handle, LRESULT hit) {
    {
        auto lock = Lock();
        InputState& input = TheStore().input;
        // Only caption buttons become hot; any other hit clears the hot state (HTNOWHERE is 0).
        LRESULT code = IsCaptionButton(hit) ? hit : HTNOWHERE;
        // Returns without repainting when nothing changed.
        if (input.hotFrame == (code ? handle : nullptr) && input.hotFrameCode == code) {
            return;
        }
        input.hotFrame = code ? handle : nullptr;
        input.hotFrameCode = code;
    }
    // The frame is painted after the lock is released.
    PaintFrame(handle);
}

LRESULT SystemCommand(HWND handle, WPARAM command) {
    // The low four bits of a system command are masked off, as Win32 does.
    switch (command & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(handle, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(handle, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(handle, SW_RESTORE);
            break;
        default:
            break;
    }
    return 0;
}

// A caption button let go at screen: its command when that is over it.
void ReleaseButton(const Drag& drag, POINT screen) {
    // OverPressedButton takes the lock itself, so it is called before the lock here.
    bool over = OverPressedButton(drag, screen);
    {
        auto lock = Lock();
        InputState& input = TheStore().input;
        input.hotFrame = over ? drag.window : nullptr;
        input.hotFrameCode = over ? drag.hit : HTNOWHERE;
    }
    PaintFrame(drag.window);
    if (over) {
        // The pressed button picks the command, and the screen point goes in lParam.
        SendMessageA(drag.window, WM_SYSCOMMAND, drag.hit == HTCLOSE ? SC_CLOSE : SC_MINIMIZE,
                     MAKELPARAM(screen.x, screen.y));
    }
}

void StartDrag(HWND handle, LRESULT hit, POINT screen) {
    POINT cursor{};
    {
        auto lock = Lock();
        Window* window = Find(handle);
        if (!window) {
            return;
        }
        InputState& input = TheStore().input;
        cursor = input.cursor;
        // A quick click: the button came up before the press got here, so
        // nothing is left to follow.
        if (!input.left) {
            // The lock is released first because ReleaseButton locks again; a quick click on a
            // caption button still sends its command when the cursor is over it.
            lock.unlock();
            if (IsCaptionButton(hit)) {
                ReleaseButton(Drag{handle, hit, screen, {}}, cursor);
            }
            return;
        }
        // The press point and window rect are kept so ContinueDrag applies the total offset from
        // the start, not per-move steps.
        input.drag = Drag{handle, hit, screen, window->rect};
    }
    SetCapture(handle);
    if (IsCaptionButton(hit)) {
        PaintFrame(handle);  // pressed
    } else {
        // It is paired with the WM_EXITSIZEMOVE that ContinueDrag sends on release.
        SendMessageA(handle, WM_ENTERSIZEMOVE, 0, 0);
    }
}

LRESULT EraseBackground(HWND handle, HDC dc) {
    HBRUSH brush = nullptr;
    {
        auto lock = Lock();
        Window* window = Find(handle);
        if (!window) {
            return 0;
        }
        brush = window->windowClass->brush;
    }
    // A class with no brush leaves the background unerased and returns 0.
    if (!brush) {
        return 0;
    }
    RECT client{};
    GetClientRect(handle, &client);
    return FillWithBrush(dc, client, brush) ? 1 : 0;
}

void WindowPosChanged(HWND handle, const WINDOWPOS& position) {
    if (!(position.flags & SWP_NOMOVE)) {
        POINT origin{0, 0};
        // WM_MOVE carries the client origin: in the parent's client coordinates for a child, in
        // screen coordinates otherwise.
        ClientToScreen(handle, &origin);
        if (HWND parent = GetParent(handle);
            parent && (GetWindowLongA(handle, GWL_STYLE) & WS_CHILD)) {
            ScreenToClient(parent, &origin);
        }
        SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (!(position.flags & SWP_NOSIZE)) {
        RECT client{};
        GetClientRect(handle, &client);
        SendMessageA(handle, WM_SIZE, IsIconic(handle) ? SIZE_MINIMIZED : SIZE_RESTORED,
                     MAKELPARAM(client.right, client.bottom));
    }
}

void WindowPosChanging(HWND handle, WINDOWPOS& position) {
    // Only a size change on a window that tracks sizes is clamped.
    if ((position.flags & SWP_NOSIZE) || !TracksSizes(handle)) {
        return;
    }
    ClampToTrackingSizes(handle, position.cx, position.cy);
}

// A press on a caption button: it shows pressed while the mouse is over it;
// released there, it sends its command.
void FinishButtonPress(const Drag& drag, POINT screen, bool release) {
    if (!release) {
        PaintFrame(drag.window);
        return;
    }
    // The capture is released before the command runs.
    if (GetCapture() == drag.window) {
        ReleaseCapture();
    }
    ReleaseButton(drag, screen);
}

}  // namespace

void ClampToTrackingSizes(HWND handle, int& width, int& height) {
    if (!TracksSizes(handle)) {
        return;
    }
    MINMAXINFO info = TrackingSizes(handle);
    // The upper bound is at least the minimum, so the clamp stays valid even if a window sets its
    // maximum below its minimum.
    width = std::clamp(width, int(info.ptMinTrackSize.x),
                       std::max(int(info.ptMinTrackSize.x), int(info.ptMaxTrackSize.x)));
    height = std::clamp(height, int(info.ptMinTrackSize.y),
                        std::max(int(info.ptMinTrackSize.y), int(info.ptMaxTrackSize.y)));
}

void ContinueDrag(POINT screen, bool release) {
    std::optional<Drag> drag;
    {
        auto lock = Lock();
        drag = TheStore().input.drag;
        if (release) {
            // The drag is cleared on release under the lock, so it ends even when its window is
            // already gone.
            TheStore().input.drag.reset();
        }
    }
    if (!drag || !IsWindow(drag->window)) {
        return;
    }
    if (IsCaptionButton(drag->hit)) {
        FinishButtonPress(*drag, screen, release);
        return;
    }
    // Offsets are measured from the press point.
    int dx = screen.x - drag->start.x;
    int dy = screen.y - drag->start.y;
    RECT rect = drag->startRect;
    if (drag->hit == HTCAPTION) {
        Offset(rect, dx, dy);
        SetWindowPos(drag->window, nullptr, rect.left, rect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (IsSizingCode(drag->hit)) {
        LRESULT hit = drag->hit;
        bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
        bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
        bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
        bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
        rect.left += left ? dx : 0;
        rect.right += right ? dx : 0;
        rect.top += top ? dy : 0;
        rect.bottom += bottom ? dy : 0;
        // The tracking sizes hold with the opposite edge kept in place.
        MINMAXINFO info = TrackingSizes(drag->window);
        int width = std::clamp<int>(rect.right - rect.left, info.ptMinTrackSize.x,
                                    std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        int height = std::clamp<int>(rect.bottom - rect.top, info.ptMinTrackSize.y,
                                     std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
        // The edge that is dragged absorbs the clamp, e.g. HTLEFT on 100..400 with dx 200 gives
        // width 100, which is clamped to 136, so left becomes 400 − 136 = 264.
        if (left) {
            rect.left = rect.right - width;
        } else {
            rect.right = rect.left + width;
        }
        if (top) {
            rect.top = rect.bottom - height;
        } else {
            rect.bottom = rect.top + height;
        }
        SetWindowPos(drag->window, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // On release, moves and sizes both give up the capture and send WM_EXITSIZEMOVE.
    if (release) {
        if (GetCapture() == drag->window) {
            ReleaseCapture();
        }
        SendMessageA(drag->window, WM_EXITSIZEMOVE, 0, 0);
    }
}

}  // namespace windowing

namespace win {

using namespace windowing;

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            // Records the creation text; returning TRUE lets creation go on.
            if (create && create->lpszName) {
                auto lock = Lock();
                if (Window* record = Find(window)) {
                    record->text = create->lpszName;
                }
            }
            return TRUE;
        }
        case WM_NCHITTEST:
            return HitTest(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_NCMOUSEMOVE:
            NoteHotButton(window, LRESULT(wParam));
            return 0;
        case WM_SYSCOMMAND:
            return SystemCommand(window, wParam);
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window.
            if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29))) {
                if (HWND root = GetAncestor(window, GA_ROOT)) {
                    SendMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
                }
            }
            return 0;
        case WM_NCLBUTTONDOWN:
            // Only presses on the caption, a sizing edge or a caption button start tracking; other
            // non-client presses are ignored.
            if (LRESULT(wParam) == HTCAPTION || IsSizingCode(LRESULT(wParam)) ||
                IsCaptionButton(LRESULT(wParam))) {
                StartDrag(window, LRESULT(wParam),
                          POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            // BeginPaint and EndPaint validate the update region, so WM_PAINT is not sent again.
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return EraseBackground(window, reinterpret_cast<HDC>(wParam));
        case WM_NCPAINT:
            PaintFrame(window);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SETTEXT: {
            auto lock = Lock();
            Window* record = Find(window);
            if (!record) {
                return FALSE;
            }
            // A null lParam clears the text.
            record->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            bool captioned = (record->style & WS_CAPTION) == WS_CAPTION && ReallyVisible(*record);
            // Whether to repaint is decided under the lock, and the frame is painted after it is
            // released.
            lock.unlock();
            if (captioned) {
                PaintFrame(window);  // the caption shows the new text at once
            }
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer || wParam == 0) {
                return 0;
            }
            auto lock = Lock();
            Window* record = Find(window);
            if (!record) {
                buffer[0] = '\0';
                return 0;
            }
            // At most wParam − 1 characters are copied, then terminated, e.g. "Hello" into a
            // 4-byte buffer gives "Hel" and returns 3.
            std::size_t count = std::min<std::size_t>(record->text.size(), wParam - 1);
            std::memcpy(buffer, record->text.data(), count);
            buffer[count] = '\0';
            return LRESULT(count);
        }
        case WM_GETTEXTLENGTH: {
            auto lock = Lock();
            Window* record = Find(window);
            return record ? LRESULT(record->text.size()) : 0;
        }
        case WM_MOUSEWHEEL:
            // Unhandled wheel turns go up to the parent.
            if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) {
                if (HWND parent = GetParent(window)) {
                    return SendMessageA(parent, message, wParam, lParam);
                }
            }
            return 0;
        case WM_ACTIVATE:
            // Activation gives the window focus unless it is minimized.
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) {
                SetFocus(window);
            }
            return 0;
        case WM_WINDOWPOSCHANGING:
            if (lParam) {
                WindowPosChanging(window, *reinterpret_cast<WINDOWPOS*>(lParam));
            }
            return 0;
        case WM_WINDOWPOSCHANGED:
            if (lParam) {
                WindowPosChanged(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
            }
            return 0;
        case WM_NCACTIVATE:
            if (IsWindowVisible(window)) {
                PaintFrame(window);  // the caption shows the change at once
            }
            // Returning TRUE lets the activation change go ahead.
            return TRUE;
        case WM_SETREDRAW: {
            // Redraw stays off until switched on again; the caller then
            // invalidates what changed meanwhile.
            auto lock = Lock();
            if (Window* record = Find(window)) {
                // FALSE turns redraw off and any other value turns it back on.
                record->redrawOff = wParam == FALSE;
            }
            return 0;
        }
        case WM_MOUSEACTIVATE:
            return 1;  // activate
        default:
            // Any other message returns 0 with nothing done.
            return 0;
    }
}

}  // namespace win
