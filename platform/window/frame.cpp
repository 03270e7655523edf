// The frame of a window: its border and, with a caption, the caption band
// with the text and the caption buttons (close with WS_SYSMENU, minimise
// besides with WS_MINIMIZEBOX), in light-blue glass colours, paler while
// the window is inactive. A caption button shows hot while the mouse is
// over it and pressed while a press that started on it is held over it;
// releasing it there sends its WM_SYSCOMMAND.
#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/window/store.h"
#include "platform/window/window.h"

namespace windowing {
namespace {

using namespace win;

constexpr int kCloseWidth = 43;
constexpr int kMinimizeWidth = 27;
constexpr int kButtonHeight = 18;

struct Palette {
    COLORREF outline;        // the outermost line of the frame
    COLORREF fill;           // the border around the client area
    COLORREF captionTop;     // the caption band fades from this ...
    COLORREF captionBottom;  // ... to this
    COLORREF inner;          // the line around the client area
    COLORREF text;
};

constexpr Palette kActive{RGB(72, 100, 138),  RGB(185, 209, 234), RGB(219, 233, 248),
                          RGB(185, 209, 234), RGB(131, 153, 185), RGB(0, 0, 0)};
constexpr Palette kInactive{RGB(140, 152, 170), RGB(215, 226, 239), RGB(235, 241, 248),
                            RGB(215, 226, 239), RGB(170, 180, 196), RGB(96, 96, 96)};
constexpr COLORREF kChildBorder = RGB(128, 128, 128);

// The colours of one caption button in one state: border, the upper half
// fading top to middle, the lower half fading middle to bottom, the glyph.
struct ButtonColours {
    COLORREF border, upperTop, upperBottom, lowerTop, lowerBottom, glyph;
};

enum class ButtonState { Normal, Hot, Pressed };

constexpr ButtonColours kGlass[] = {
    {RGB(92, 115, 148), RGB(236, 242, 250), RGB(214, 226, 242), RGB(192, 209, 232),
     RGB(208, 224, 243), RGB(44, 62, 92)},
    {RGB(60, 100, 150), RGB(238, 246, 255), RGB(204, 228, 252), RGB(152, 198, 242),
     RGB(184, 222, 252), RGB(24, 52, 92)},
    {RGB(48, 76, 116), RGB(168, 194, 226), RGB(148, 178, 214), RGB(108, 148, 198),
     RGB(130, 170, 214), RGB(16, 36, 70)},
};
constexpr ButtonColours kRed[] = {
    {RGB(112, 42, 38), RGB(232, 164, 152), RGB(214, 112, 96), RGB(196, 62, 46), RGB(212, 98, 78),
     RGB(255, 255, 255)},
    {RGB(122, 32, 28), RGB(246, 180, 164), RGB(236, 122, 100), RGB(226, 52, 32), RGB(242, 112, 82),
     RGB(255, 255, 255)},
    {RGB(88, 22, 20), RGB(200, 112, 102), RGB(180, 72, 56), RGB(150, 30, 20), RGB(170, 60, 42),
     RGB(255, 232, 232)},
};

COLORREF Mix(COLORREF from, COLORREF to, int step, int steps) {
    if (steps <= 0) {
        return from;
    }
    auto channel = [&](int shift) {
        int a = int((from >> shift) & 0xFF), b = int((to >> shift) & 0xFF);
        return COLORREF(a + (b - a) * step / steps) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Outline(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Top to bottom, one row at a time.
void Fade(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom) {
    int rows = rect.bottom - rect.top;
    for (int row = 0; row < rows; ++row) {
        Fill(dc, RECT{rect.left, rect.top + row, rect.right, rect.top + row + 1},
             Mix(top, bottom, row, std::max(rows - 1, 1)));
    }
}

struct CaptionButton {
    LRESULT code;
    RECT rect;  // window coordinates
};

// The caption buttons of a window, right to left (lock held).
std::vector<CaptionButton> CaptionButtons(const Window& window) {
    std::vector<CaptionButton> buttons;
    if (window.IsChild() || (window.style & WS_CAPTION) != WS_CAPTION ||
        !(window.style & WS_SYSMENU)) {
        return buttons;
    }
    RECT insets = FrameInsets(window.style, window.exStyle);
    int width = window.rect.right - window.rect.left;
    int top = insets.left + 1;
    int right = width - insets.right - 2;
    RECT close{right - kCloseWidth, top, right, top + kButtonHeight};
    if (close.left < insets.left + 40) {
        return buttons;  // too narrow for buttons
    }
    buttons.push_back({HTCLOSE, close});
    if (window.style & WS_MINIMIZEBOX) {
        // Neighbours share their border line.
        buttons.push_back({HTMINBUTTON, RECT{close.left + 1 - kMinimizeWidth, top, close.left + 1,
                                             close.bottom}});
    }
    return buttons;
}

bool Inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// How a caption button shows now (lock held).
ButtonState StateOf(const Window& window, const CaptionButton& button) {
    const InputState& input = TheStore().input;
    if (input.drag && input.drag->window == window.handle && input.drag->hit == button.code) {
        POINT origin = WindowOriginOnScreen(window);
        POINT at{input.cursor.x - origin.x, input.cursor.y - origin.y};
        return Inside(button.rect, at) ? ButtonState::Pressed : ButtonState::Normal;
    }
    if (input.hotFrame == window.handle && input.hotFrameCode == button.code && !input.drag) {
        return ButtonState::Hot;
    }
    return ButtonState::Normal;
}

void PaintGlyph(HDC dc, const RECT& rect, LRESULT code, COLORREF colour) {
    int cx = (rect.left + rect.right) / 2;
    int cy = (rect.top + rect.bottom) / 2;
    if (code == HTCLOSE) {
        // An X of two-pixel strokes.
        for (int i = 0; i < 8; ++i) {
            Fill(dc, RECT{cx - 4 + i, cy - 4 + i, cx - 2 + i, cy - 3 + i}, colour);
            Fill(dc, RECT{cx + 2 - i, cy - 4 + i, cx + 4 - i, cy - 3 + i}, colour);
        }
    } else {
        RECT bar{cx - 5, cy + 1, cx + 5, cy + 4};
        Outline(dc, bar, colour);
        Fill(dc, RECT{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1},
             RGB(255, 255, 255));
    }
}

void PaintButton(HDC dc, const CaptionButton& button, ButtonState state, bool active,
                 COLORREF behind) {
    bool red = button.code == HTCLOSE && (active || state != ButtonState::Normal);
    const ButtonColours& colours = (red ? kRed : kGlass)[int(state)];
    const RECT& r = button.rect;
    int middle = r.top + (r.bottom - r.top) / 2;
    Fade(dc, RECT{r.left + 1, r.top + 1, r.right - 1, middle}, colours.upperTop,
         colours.upperBottom);
    Fade(dc, RECT{r.left + 1, middle, r.right - 1, r.bottom - 1}, colours.lowerTop,
         colours.lowerBottom);
    Outline(dc, r, colours.border);
    // Rounded corners: the corner pixels show what is behind.
    for (POINT corner : {POINT{r.left, r.top}, POINT{r.right - 1, r.top},
                         POINT{r.left, r.bottom - 1}, POINT{r.right - 1, r.bottom - 1}}) {
        SetPixel(dc, corner.x, corner.y, behind);
    }
    // A light line inside the border, as on glass.
    Outline(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
            Mix(colours.upperTop, RGB(255, 255, 255), 1, 2));
    PaintGlyph(dc, r, button.code, colours.glyph);
}

}  // namespace

LRESULT CaptionButtonAt(const Window& window, POINT windowPoint) {
    for (const CaptionButton& button : CaptionButtons(window)) {
        if (Inside(button.rect, windowPoint)) {
            return button.code;
        }
    }
    return HTNOWHERE;
}

void PaintFrame(HWND handle) {
    RECT insets{}, client{};
    bool active = false, child = false;
    int width = 0;
    std::string text;
    std::vector<std::pair<CaptionButton, ButtonState>> buttons;
    {
        auto lock = Lock();
        Window* window = Find(handle);
        if (!window) {
            return;
        }
        insets = FrameInsets(window->style, window->exStyle);
        client = ClientArea(*window);
        active = TheStore().input.active == TopLevelOf(window)->handle;
        child = window->IsChild();
        width = window->rect.right - window->rect.left;
        text = window->text;
        for (const CaptionButton& button : CaptionButtons(*window)) {
            buttons.emplace_back(button, StateOf(*window, button));
        }
    }
    if (insets.top == 0 && insets.left == 0) {
        return;
    }
    HDC dc = GetWindowDC(handle);
    if (!dc) {
        return;
    }
    int height = client.bottom + insets.bottom;
    const Palette& palette = active ? kActive : kInactive;
    RECT edges[] = {{0, 0, width, client.top},
                    {0, 0, client.left, height},
                    {client.right, 0, width, height},
                    {0, client.bottom, width, height}};
    for (const RECT& edge : edges) {
        Fill(dc, edge, child ? kChildBorder : palette.fill);
    }
    if (!child) {
        if (insets.top > insets.left) {
            Fade(dc, RECT{1, 1, width - 1, insets.top}, palette.captionTop, palette.captionBottom);
        }
        Outline(dc, RECT{0, 0, width, height}, palette.outline);
        if (insets.left >= 2) {
            Outline(dc, RECT{client.left - 1, client.top - 1, client.right + 1, client.bottom + 1},
                    palette.inner);
        }
    }
    if (insets.top > insets.left) {
        int textRight = client.right - 6;
        for (const auto& [button, state] : buttons) {
            PaintButton(dc, button, state, active, palette.captionTop);
            textRight = std::min(textRight, int(button.rect.left) - 4);
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, palette.text);
        RECT textArea{insets.left + 6, insets.left, textRight, insets.top};
        DrawTextA(dc, text.c_str(), int(text.size()), &textArea,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    ReleaseDC(handle, dc);
}

}  // namespace windowing
