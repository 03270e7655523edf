// Drawing the controls through the graphics layer.
#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/ui/look.h"

namespace ui {

using namespace win;

// Both fonts are made on the first call and kept in statics for the rest of the process; every
// caller shares them, so none may delete them.
HFONT ControlFont(bool underline) {
    static HFONT plain = CreateFontA(look::kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    static HFONT underlined = CreateFontA(look::kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE,
                                          GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    return underline ? underlined : plain;
}

// Draws the printable ASCII range and each given text once with the control font into a throwaway
// memory bitmap, then restores the old objects and frees the DC and bitmap.
void WarmControlFont(const std::vector<std::string>& gbkTexts) {
    std::string ascii;
    for (char c = ' '; c <= '~'; ++c) {
        ascii += c;
    }
    // Wide enough for a line of texts like a window's: glyphs outside the
    // bitmap would not be drawn.
    constexpr int kWidth = 1024, kHeight = 2 * look::kFontHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont());
    auto draw = [dc](std::string text) {
        // Newlines become spaces so each text is drawn as one line.
        std::replace(text.begin(), text.end(), '\n', ' ');
        RECT rect{0, 0, kWidth, kHeight};
        DrawTextA(dc, text.c_str(), int(text.size()), &rect, DT_NOPREFIX | DT_SINGLELINE);
    };
    draw(ascii);
    for (const std::string& text : gbkTexts) {
        draw(text);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The control font and a transparent background stay selected for the painter's life, and the
// destructor puts the old font back; with a null DC every drawing call does nothing.
Painter::Painter(HDC dc, int width, int height) : dc_(dc), width_(width), height_(height) {
    if (dc_) {
        oldFont_ = SelectObject(dc_, ControlFont());
        SetBkMode(dc_, TRANSPARENT);
    }
}

Painter::~Painter() {
    if (dc_ && oldFont_) {
        SelectObject(dc_, oldFont_);
    }
}

void Painter::Fill(const RECT& rect, COLORREF color) {
    // Empty or inverted rectangles are skipped before a brush is made.
    if (!dc_ || rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc_, &rect, brush);
    DeleteObject(brush);
}

void Painter::Frame(const RECT& rect, COLORREF color) {
    if (!dc_) {
        return;
    }
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc_, &rect, brush);
    DeleteObject(brush);
}

void Painter::Gradient(const RECT& rect, COLORREF top, COLORREF bottom) {
    // Two flat halves, not a blend: a rect from 0 to 21 gets top in rows 0 to 9 and bottom in rows
    // 10 to 20.
    int middle = rect.top + (rect.bottom - rect.top) / 2;
    Fill(RECT{rect.left, rect.top, rect.right, middle}, top);
    Fill(RECT{rect.left, middle, rect.right, rect.bottom}, bottom);
}

namespace {

COLORREF Mix(COLORREF from, COLORREF to, int step, int steps) {
    if (steps <= 0) {
        return from;
    }
    auto channel = [&](int shift) {
        int a = int((from >> shift) & 0xFF), b = int((to >> shift) & 0xFF);
        // Per channel a + (b - a) * step / steps, truncated toward zero: mixing 0 and 255 at step
        // 1 of 2 gives 127.
        return COLORREF(a + (b - a) * step / steps) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

}  // namespace

void Painter::Fade(const RECT& rect, COLORREF top, COLORREF bottom) {
    int rows = rect.bottom - rect.top;
    for (int row = 0; row < rows; ++row) {
        // Dividing by rows - 1 makes the last row exactly bottom; a one-row rect divides by 1 and
        // gets top.
        Fill(RECT{rect.left, rect.top + row, rect.right, rect.top + row + 1},
             Mix(top, bottom, row, std::max(rows - 1, 1)));
    }
}

void Painter::ButtonFace(const RECT& rect, Face face, bool asDefault, COLORREF behind) {
    // Too small for border, inset and corners, so a flat fill instead.
    if (!dc_ || rect.right - rect.left < 4 || rect.bottom - rect.top < 4) {
        Fill(rect, look::kButtonTop);
        return;
    }
    const look::Glass& glass = face == Face::Hot        ? look::kHotGlass
                               : face == Face::Pressed  ? look::kPressedGlass
                               : face == Face::Disabled ? look::kDisabledGlass
                                                        : look::kNormalGlass;
    int middle = rect.top + (rect.bottom - rect.top) / 2;
    // Both halves are inset by one pixel for the border frame drawn after them.
    Fade(RECT{rect.left + 1, rect.top + 1, rect.right - 1, middle}, glass.upperTop,
         glass.upperBottom);
    Fade(RECT{rect.left + 1, middle, rect.right - 1, rect.bottom - 1}, glass.lowerTop,
         glass.lowerBottom);
    // The light line inside the border; a pressed button has none at the top.
    COLORREF light = Mix(glass.upperTop, RGB(255, 255, 255), 2, 3);
    if (face != Face::Pressed) {
        Frame(RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, light);
    }
    bool defaultBorder = asDefault && face == Face::Normal;
    Frame(rect, defaultBorder ? look::kDefaultBorder : glass.border);
    for (POINT corner :
         {POINT{rect.left, rect.top}, POINT{rect.right - 1, rect.top},
          POINT{rect.left, rect.bottom - 1}, POINT{rect.right - 1, rect.bottom - 1}}) {
        // Corner pixels take half the border colour and half the colour behind, rounding the
        // corners off.
        SetPixel(dc_, corner.x, corner.y, Mix(glass.border, behind, 1, 2));
    }
}

void Painter::FocusRect(const RECT& rect) {
    if (!dc_ || rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    // Every second pixel along each edge, giving a dotted frame.
    for (int x = rect.left; x < rect.right; x += 2) {
        SetPixel(dc_, x, rect.top, look::kFocusDots);
        SetPixel(dc_, x, rect.bottom - 1, look::kFocusDots);
    }
    for (int y = rect.top; y < rect.bottom; y += 2) {
        SetPixel(dc_, rect.left, y, look::kFocusDots);
        SetPixel(dc_, rect.right - 1, y, look::kFocusDots);
    }
}

void Painter::Text(const RECT& rect, const std::string& text, COLORREF color, TextAlign align,
                   bool wrap, bool underline) {
    if (!dc_ || text.empty()) {
        return;
    }
    // The underlined font is selected only for this call and the previous one restored; otherwise
    // the painter's font stays.
    HGDIOBJ previous = underline ? SelectObject(dc_, ControlFont(true)) : nullptr;
    SetTextColor(dc_, color);
    UINT format = DT_NOPREFIX;
    format |= align == TextAlign::Center  ? DT_CENTER
              : align == TextAlign::Right ? DT_RIGHT
                                          : DT_LEFT;
    // Single lines centre vertically; wrapped text breaks at words from the top.
    format |= wrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    RECT box = rect;
    DrawTextA(dc_, text.c_str(), int(text.size()), &box, format);
    if (previous) {
        SelectObject(dc_, previous);
    }
}

int Painter::TextWidth(const std::string& text) {
    SIZE size{};
    // Zero without a DC or when measuring fails, so a link laid out then gets a zero-width
    // rectangle.
    if (!dc_ || !GetTextExtentPoint32A(dc_, text.c_str(), int(text.size()), &size)) {
        return 0;
    }
    return size.cx;
}

void Painter::DrawPicture(const Picture& picture, int x, int y) {
    if (!dc_ || picture.width <= 0 || picture.height <= 0) {
        return;
    }
    gdi::DrawPixels(dc_, picture.pixels.data(), picture.width, picture.height, x, y, picture.width,
                    picture.height, false);
}

void Painter::Arrow(int x, int y, bool up, COLORREF color) {
    // Four one-pixel rows of widths 1, 3, 5 and 7 from y - 2 to y + 1; up puts the width-1 tip at
    // the top, down at the bottom.
    for (int row = 0; row < 4; ++row) {
        int half = up ? row : 3 - row;
        Fill(RECT{x - half, y - 2 + row, x + half + 1, y - 1 + row}, color);
    }
}

}  // namespace ui
