#pragma once
// Inside the control set: how the controls look, and the painter they draw
// with (a paint DC of the control's client area).
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/picture.h"

namespace ui {

namespace look {
constexpr win::COLORREF kFace = win::RGB(240, 240, 240);
constexpr win::COLORREF kWindow = win::RGB(255, 255, 255);
constexpr win::COLORREF kText = win::RGB(0, 0, 0);
constexpr win::COLORREF kGrayText = win::RGB(109, 109, 109);
constexpr win::COLORREF kBorder = win::RGB(171, 173, 179);
constexpr win::COLORREF kButtonBorder = win::RGB(112, 112, 112);
constexpr win::COLORREF kButtonTop = win::RGB(242, 242, 242);
constexpr win::COLORREF kButtonBottom = win::RGB(221, 221, 221);
constexpr win::COLORREF kHotBorder = win::RGB(60, 127, 177);
constexpr win::COLORREF kHotFill = win::RGB(229, 241, 251);
constexpr win::COLORREF kPressedFill = win::RGB(204, 228, 247);
constexpr win::COLORREF kSelection = win::RGB(51, 153, 255);
constexpr win::COLORREF kSelectionText = win::RGB(255, 255, 255);
constexpr win::COLORREF kLink = win::RGB(0, 102, 204);
constexpr win::COLORREF kScrollTrack = win::RGB(234, 234, 234);
constexpr win::COLORREF kScrollThumb = win::RGB(205, 205, 205);
constexpr win::COLORREF kArrow = win::RGB(96, 96, 96);
constexpr win::COLORREF kHeader = win::RGB(247, 247, 247);
constexpr win::COLORREF kGrid = win::RGB(229, 229, 229);
constexpr win::COLORREF kCheckBorder = win::RGB(142, 143, 143);
constexpr win::COLORREF kFocusDots = win::RGB(0, 0, 0);
constexpr int kFontHeight = 12;

// The glass of a push button: its border and two halves, each fading from
// its top colour to its bottom colour.
struct Glass {
    win::COLORREF border, upperTop, upperBottom, lowerTop, lowerBottom;
};
constexpr Glass kNormalGlass{win::RGB(112, 112, 112), win::RGB(242, 242, 242),
                             win::RGB(235, 235, 235), win::RGB(221, 221, 221),
                             win::RGB(207, 207, 207)};
constexpr Glass kHotGlass{win::RGB(60, 127, 177), win::RGB(234, 246, 253), win::RGB(217, 240, 252),
                          win::RGB(190, 230, 253), win::RGB(167, 217, 245)};
constexpr Glass kPressedGlass{win::RGB(44, 98, 139), win::RGB(229, 244, 252),
                              win::RGB(196, 229, 246), win::RGB(152, 209, 239),
                              win::RGB(109, 182, 221)};
constexpr Glass kDisabledGlass{win::RGB(173, 178, 181), win::RGB(244, 244, 244),
                               win::RGB(244, 244, 244), win::RGB(244, 244, 244),
                               win::RGB(244, 244, 244)};
// The border of the button that Enter presses (the focused one).
constexpr win::COLORREF kDefaultBorder = win::RGB(60, 127, 177);
}  // namespace look

// How a button-like face shows now.
enum class Face { Normal, Hot, Pressed, Disabled };

enum class TextAlign { Left, Center, Right };

class Painter {
  public:
    Painter(win::HDC dc, int width, int height);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    win::HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    win::RECT Whole() const { return {0, 0, width_, height_}; }

    void Fill(const win::RECT& rect, win::COLORREF color);
    // A one-pixel border inside rect.
    void Frame(const win::RECT& rect, win::COLORREF color);
    // Top half in one colour, bottom half in the other.
    void Gradient(const win::RECT& rect, win::COLORREF top, win::COLORREF bottom);
    // Top to bottom, fading from one colour to the other row by row.
    void Fade(const win::RECT& rect, win::COLORREF top, win::COLORREF bottom);
    // A push button's face: a border with rounded corners (showing `behind`),
    // a light line inside it and two-part glass. asDefault: the border of
    // the button Enter presses.
    void ButtonFace(const win::RECT& rect, Face face, bool asDefault = false,
                    win::COLORREF behind = look::kFace);
    // The dotted rectangle of the keyboard focus, inside rect.
    void FocusRect(const win::RECT& rect);
    // Text in rect: one line centred vertically, or wrapped lines from the top.
    void Text(const win::RECT& rect, const std::string& text, win::COLORREF color,
              TextAlign align = TextAlign::Left, bool wrap = false, bool underline = false);
    int TextWidth(const std::string& text);
    void DrawPicture(const Picture& picture, int x, int y);
    // A small filled triangle pointing down (up when up is true) centred at x, y.
    void Arrow(int x, int y, bool up, win::COLORREF color);

  private:
    win::HDC dc_;
    int width_;
    int height_;
    win::HGDIOBJ oldFont_ = nullptr;
};

// The font every control draws with (and its underlined twin).
win::HFONT ControlFont(bool underline = false);

// Draws each text, and the printable ASCII characters, once in the control
// font into memory: the font is found and the glyphs are drawn before a
// window first paints them. Each text takes the text machinery on its own,
// so a window thread painting meanwhile waits for one text at most.
void WarmControlFont(const std::vector<std::string>& gbkTexts);

}  // namespace ui
