// The menu bar: a strip along the top of the form with the titles; a click
// on a title opens its pop-up (a top-level window holding the capture),
// whose enabled entries report Clicked. Separators and disabled entries do
// nothing.
#include <algorithm>
#include <optional>

#include "platform/ui/control_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/look.h"
#include "platform/ui/menu_bar.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

namespace {

constexpr const char* kBarClass = "VerdelMenuBar";
constexpr const char* kPopupClass = "VerdelMenuPopup";
// The window property name under which each bar stores its Form pointer.
constexpr const char* kFormProperty = "VerdelMenuForm";
constexpr int kTitlePadding = 8;
constexpr int kEntryHeight = 22;
constexpr int kSeparatorHeight = 7;
constexpr int kPopupMinWidth = 120;

// The single open pop-up. entries is the list of shown entries taken when it opened, and both hot
// and EntryPlaces index it. A hot value of -1 means no entry is lit.
struct OpenMenu {
    HWND popup = nullptr;
    HWND bar = nullptr;
    MenuItem* title = nullptr;
    std::vector<MenuItem*> entries;
    int hot = -1;
};
OpenMenu open;  // one pop-up at a time, on the window thread

// The title under the mouse, lit while no pop-up is open.
struct HotTitle {
    HWND bar = nullptr;
    MenuItem* title = nullptr;
};
HotTitle hot;  // on the window thread

// Returns null for windows that lack the property, which lets MenuItemScreenRect skip other child
// windows.
Form* FormOf(HWND window) {
    return static_cast<Form*>(GetPropA(window, kFormProperty));
}

// Keeps the items' order and drops those that are not visible.
std::vector<MenuItem*> Shown(const std::vector<MenuItem*>& items) {
    std::vector<MenuItem*> shown;
    for (MenuItem* item : items) {
        if (item->Visible()) {
            shown.push_back(item);
        }
    }
    return shown;
}

int MeasureText(HWND window, const std::string& text) {
    HDC dc = GetDC(window);
    int width = 0;
    {
        // A zero-sized Painter is used only for its font. The block ends it before the DC is
        // released.
        Painter painter(dc, 0, 0);
        width = painter.TextWidth(text);
    }
    ReleaseDC(window, dc);
    return width;
}

// The titles' places along the bar (client coordinates).
std::vector<std::pair<MenuItem*, RECT>> TitlePlaces(HWND bar) {
    // Recomputed on every call, so the layout follows the current texts and visibility. The titles
    // are the form's items listed under the empty name, laid out from x = 2 with padding on both
    // sides and the full bar height.
    std::vector<std::pair<MenuItem*, RECT>> places;
    Form* form = FormOf(bar);
    if (!form) {
        return places;
    }
    int x = 2;
    for (MenuItem* title : Shown(form->MenuItems(""))) {
        int width = MeasureText(bar, title->Text()) + 2 * kTitlePadding;
        places.push_back({title, RECT{x, 0, x + width, Form::kMenuBarHeight}});
        x += width;
    }
    return places;
}

std::vector<RECT> EntryPlaces(const std::vector<MenuItem*>& entries, int width) {
    std::vector<RECT> places;
    // Entries stack from y = 2 with a 2-pixel side margin. The width passed in is the pop-up's
    // client width.
    int y = 2;
    for (MenuItem* entry : entries) {
        int height = entry->Separator() ? kSeparatorHeight : kEntryHeight;
        places.push_back(RECT{2, y, width - 2, y + height});
        y += height;
    }
    return places;
}

void ClosePopup() {
    HWND popup = open.popup;
    HWND bar = open.bar;
    if (!popup) {
        return;
    }
    // open is cleared before the capture is released and the window destroyed. The resulting
    // WM_CAPTURECHANGED and WM_DESTROY then take PopupProc's stray-window branch instead of
    // closing a second time.
    open = OpenMenu{};
    if (GetCapture() == popup) {
        ReleaseCapture();
    }
    DestroyWindow(popup);
    if (bar) {
        // Repainting the bar drops the highlight of the closed title.
        InvalidateRect(bar, nullptr, FALSE);
    }
}

void OpenPopup(HWND bar, MenuItem* title, const RECT& titleRect) {
    ClosePopup();
    Form* form = FormOf(bar);
    // Expects the bar to carry its Form property, because the result of FormOf is dereferenced.
    std::vector<MenuItem*> entries = Shown(form->MenuItems(title->Name()));
    // With no shown entries, nothing opens, and the previous pop-up is already closed.
    if (entries.empty()) {
        return;
    }
    int width = kPopupMinWidth;
    for (MenuItem* entry : entries) {
        // The width is at least kPopupMinWidth and otherwise the widest entry text plus 48.
        width = std::max(width, MeasureText(bar, entry->Text()) + 48);
    }
    auto places = EntryPlaces(entries, width);
    // Safe because entries is not empty here.
    int height = int(places.back().bottom) + 2;
    POINT corner{titleRect.left, titleRect.bottom};
    ClientToScreen(bar, &corner);
    // The pop-up sits just below the title in screen coordinates, owned by the bar's root window,
    // and it does not take activation.
    HWND popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass,
                                 "", WS_POPUP, corner.x, corner.y, width, height,
                                 GetAncestor(bar, GA_ROOT), nullptr, nullptr, nullptr);
    // Set before showing and capturing, so the messages these cause reach the live branch of
    // PopupProc.
    open = OpenMenu{popup, bar, title, entries, -1};
    ShowWindow(popup, SW_SHOWNA);
    // The capture sends clicks outside the pop-up to PopupProc as well.
    SetCapture(popup);
    InvalidateRect(bar, nullptr, FALSE);
}

int EntryAt(POINT client) {
    RECT rect{};
    GetClientRect(open.popup, &rect);
    // Points outside the client area or in the margins give -1. Separators return their index, and
    // callers filter them out.
    if (!PtInRect(&rect, client)) {
        return -1;
    }
    auto places = EntryPlaces(open.entries, rect.right);
    for (int i = 0; i < int(places.size()); ++i) {
        if (PtInRect(&places[std::size_t(i)], client)) {
            return i;
        }
    }
    return -1;
}

// Menu colours: the bar fades to a light blue; a chosen title and an entry
// under the mouse show a soft blue highlight with rounded corners; entries
// sit right of a gutter line.
constexpr COLORREF kBarTop = RGB(252, 253, 254);
constexpr COLORREF kBarBottom = RGB(233, 238, 246);
constexpr COLORREF kBarLine = RGB(182, 188, 204);
constexpr COLORREF kHighlightBorder = RGB(174, 207, 247);
constexpr COLORREF kHighlightTop = RGB(236, 244, 253);
constexpr COLORREF kHighlightBottom = RGB(218, 233, 252);
constexpr COLORREF kPopupBorder = RGB(151, 151, 151);
constexpr COLORREF kGutterLine = RGB(226, 227, 227);
constexpr int kGutter = 26;

void PaintHighlight(Painter& painter, const RECT& rect, COLORREF behind) {
    painter.Fade(rect, kHighlightTop, kHighlightBottom);
    painter.Frame(rect, kHighlightBorder);
    // Overwriting the four corner pixels with the colour behind rounds the highlight's corners.
    for (POINT corner :
         {POINT{rect.left, rect.top}, POINT{rect.right - 1, rect.top},
          POINT{rect.left, rect.bottom - 1}, POINT{rect.right - 1, rect.bottom - 1}}) {
        painter.Fill(RECT{corner.x, corner.y, corner.x + 1, corner.y + 1}, behind);
    }
}

void PaintBar(HWND bar) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(bar, &paint);
    RECT client{};
    GetClientRect(bar, &client);
    {
        Painter painter(dc, client.right, client.bottom);
        painter.Fade(painter.Whole(), kBarTop, kBarBottom);
        painter.Fill(RECT{0, client.bottom - 1, client.right, client.bottom}, kBarLine);
        for (auto& [title, rect] : TitlePlaces(bar)) {
            // A title is lit while its pop-up is open or while the mouse is over it.
            if (open.title == title || (hot.bar == bar && hot.title == title)) {
                PaintHighlight(painter, RECT{rect.left, rect.top + 1, rect.right, rect.bottom - 1},
                               kBarBottom);
            }
            painter.Text(rect, title->Text(), title->Enabled() ? look::kText : look::kGrayText,
                         TextAlign::Center);
        }
    }
    EndPaint(bar, &paint);
}

void PaintPopup(HWND popup) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(popup, &paint);
    RECT client{};
    GetClientRect(popup, &client);
    {
        Painter painter(dc, client.right, client.bottom);
        painter.Fill(painter.Whole(), look::kFace);
        // The gutter is a two-pixel line, grey then white.
        painter.Fill(RECT{kGutter, 2, kGutter + 1, client.bottom - 2}, kGutterLine);
        painter.Fill(RECT{kGutter + 1, 2, kGutter + 2, client.bottom - 2}, look::kWindow);
        painter.Frame(painter.Whole(), kPopupBorder);
        auto places = EntryPlaces(open.entries, client.right);
        for (int i = 0; i < int(open.entries.size()); ++i) {
            MenuItem* entry = open.entries[std::size_t(i)];
            RECT rect = places[std::size_t(i)];
            // A separator is drawn as a grey-and-white double line right of the gutter and is
            // never lit.
            if (entry->Separator()) {
                int y = (rect.top + rect.bottom) / 2;
                painter.Fill(RECT{rect.left + kGutter + 2, y, rect.right - 2, y + 1}, kGutterLine);
                painter.Fill(RECT{rect.left + kGutter + 2, y + 1, rect.right - 2, y + 2},
                             look::kWindow);
                continue;
            }
            bool enabled = entry->Enabled();
            // Only enabled entries are lit, even when the mouse is over a disabled one.
            if (i == open.hot && enabled) {
                PaintHighlight(painter, rect, look::kFace);
            }
            RECT text{rect.left + 28 + 4, rect.top, rect.right - 8, rect.bottom};
            painter.Text(text, entry->Text(), enabled ? look::kText : look::kGrayText);
        }
    }
    EndPaint(popup, &paint);
}

// Lights the enabled title under the mouse; none when the mouse is gone.
void HoverTitle(HWND bar, std::optional<POINT> at) {
    MenuItem* under = nullptr;
    if (at) {
        for (auto& [title, rect] : TitlePlaces(bar)) {
            // Disabled titles are never lit.
            if (PtInRect(&rect, *at) && title->Enabled()) {
                under = title;
            }
        }
        TrackLeave(bar);
    }
    HotTitle now{under ? bar : nullptr, under};
    // Both the previously lit bar and the newly lit bar repaint; either can be null.
    if (now.bar != hot.bar || now.title != hot.title) {
        for (HWND repaint : {hot.bar, now.bar}) {
            if (repaint) {
                InvalidateRect(repaint, nullptr, FALSE);
            }
        }
        hot = now;
    }
}

LRESULT BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintBar(bar);
            return 0;
        case WM_ERASEBKGND:
            // PaintBar fills the whole client area, so the background erase is skipped.
            return 1;
        case WM_LBUTTONDOWN: {
            POINT at = PointOf(lParam);
            for (auto& [title, rect] : TitlePlaces(bar)) {
                if (PtInRect(&rect, at) && title->Enabled()) {
                    // Clicking the open title closes its pop-up, and clicking another opens it
                    // instead. Gaps and disabled titles do nothing.
                    if (open.title == title) {
                        ClosePopup();
                    } else {
                        OpenPopup(bar, title, rect);
                    }
                    return 0;
                }
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            HoverTitle(bar, PointOf(lParam));
            return 0;
        case WM_MOUSELEAVE:
            HoverTitle(bar, std::nullopt);
            return 0;
        // Clears the shared state that refers to this bar so later messages do not use a dead
        // window.
        case WM_DESTROY:
            if (open.bar == bar) {
                ClosePopup();
            }
            if (hot.bar == bar) {
                hot = HotTitle{};
            }
            return 0;
        case WM_NCDESTROY:
            // The Form pointer is removed at the window's last message.
            RemovePropA(bar, kFormProperty);
            return DefWindowProcA(bar, message, wParam, lParam);
        default:
            return DefWindowProcA(bar, message, wParam, lParam);
    }
}

LRESULT PopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
    // A pop-up that is no longer open only validates its paint requests, so WM_PAINT stops
    // arriving, and passes everything else to the default handling.
    if (popup != open.popup) {
        return message == WM_PAINT || message == WM_ERASEBKGND
                   ? (ValidateRect(popup, nullptr), 0)
                   : DefWindowProcA(popup, message, wParam, lParam);
    }
    switch (message) {
        case WM_PAINT:
            PaintPopup(popup);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return 3;
        case WM_MOUSEMOVE: {
            // Under the capture, moves outside the entries give -1 and clear the highlight.
            int hot = EntryAt(PointOf(lParam));
            if (hot != open.hot) {
                open.hot = hot;
                InvalidateRect(popup, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN: {
            // A press on an entry does nothing yet; the choice happens on button up.
            if (EntryAt(PointOf(lParam)) >= 0) {
                return 0;
            }
            // A press on another title of the bar opens that one instead.
            POINT screen = PointOf(lParam);
            ClientToScreen(popup, &screen);
            HWND bar = open.bar;
            POINT onBar = screen;
            ScreenToClient(bar, &onBar);
            // Saved because ClosePopup resets open. Clicking the current title therefore only
            // closes its pop-up.
            MenuItem* current = open.title;
            ClosePopup();
            for (auto& [title, rect] : TitlePlaces(bar)) {
                if (PtInRect(&rect, onBar) && title != current && title->Enabled()) {
                    OpenPopup(bar, title, rect);
                }
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            // Releasing outside the entries, on a separator or on a disabled entry leaves the
            // pop-up open.
            int index = EntryAt(PointOf(lParam));
            if (index < 0) {
                return 0;
            }
            MenuItem* entry = open.entries[std::size_t(index)];
            if (entry->Separator() || !entry->Enabled()) {
                return 0;
            }
            // The pop-up closes before Clicked runs, so the handler runs with no pop-up open.
            ClosePopup();
            if (entry->Clicked) {
                entry->Clicked();
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                // Every key other than Escape is swallowed.
                ClosePopup();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture. Losing the capture to any other window
            // closes the menu.
            if (HWND(lParam) != popup) {
                ClosePopup();
            }
            return 0;
        case WM_DESTROY: {
            // Destroyed from outside (its owner went first).
            HWND bar = open.bar;
            open = OpenMenu{};
            if (GetCapture() == popup) {
                ReleaseCapture();
            }
            // IsWindow guards against a bar that has already been destroyed.
            if (bar && IsWindow(bar)) {
                InvalidateRect(bar, nullptr, FALSE);
            }
            return 0;
        }
        default:
            return DefWindowProcA(popup, message, wParam, lParam);
    }
}

void EnsureClasses() {
    // CreateMenuBar calls this before every bar it creates.
    RegisterClassOnce(kBarClass, &BarProc);
    RegisterClassOnce(kPopupClass, &PopupProc);
}

}  // namespace

HWND CreateMenuBar(Form& form) {
    EnsureClasses();
    RECT client{};
    GetClientRect(form.Hwnd(), &client);
    // The bar spans the form's client width at the top and is kMenuBarHeight tall.
    HWND bar = CreateWindowExA(0, kBarClass, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                               Form::kMenuBarHeight, form.Hwnd(), nullptr, nullptr, nullptr);
    // Only the pointer is stored, so the Form must outlive the bar.
    SetPropA(bar, kFormProperty, &form);
    return bar;
}

void ResizeMenuBar(HWND bar, int width) {
    // Only the width follows the form; the height stays fixed.
    MoveWindow(bar, 0, 0, width, Form::kMenuBarHeight, TRUE);
}

HWND OpenMenuPopup() {
    return open.popup;
}

const MenuItem* OpenMenuTitle() {
    return open.title;
}

bool MenuItemScreenRect(const MenuItem& item, RECT* rect) {
    // Looks first among the form window's direct children for a bar of this form and its titles,
    // then among the open pop-up's entries. Returns false when the item is neither. The
    // rectangle's two corners are mapped to screen coordinates.
    HWND window = item.form().Hwnd();
    if (!window) {
        return false;
    }
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (FormOf(child) != &item.form()) {
            continue;
        }
        for (auto& [title, place] : TitlePlaces(child)) {
            if (title == &item) {
                *rect = place;
                MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(rect), 2);
                return true;
            }
        }
    }
    if (!open.popup) {
        return false;
    }
    RECT client{};
    GetClientRect(open.popup, &client);
    auto places = EntryPlaces(open.entries, client.right);
    for (std::size_t i = 0; i < open.entries.size(); ++i) {
        if (open.entries[i] == &item) {
            *rect = places[i];
            MapWindowPoints(open.popup, nullptr, reinterpret_cast<POINT*>(rect), 2);
            return true;
        }
    }
    return false;
}

HWND MenuItem::Hwnd() const {
    return form_.Hwnd();
}

// A menu item has no window of its own; the bar and the pop-up draw it.
void MenuItem::CreateWindowIn(HWND) {}

std::unique_ptr<Control> MenuItem::Clone(Form& form, const ControlSpec& spec) const {
    // The copy is built from spec alone, so Clicked is not carried over.
    return std::make_unique<MenuItem>(form, spec);
}

}  // namespace ui
