// The film page and the hover effects: 18 film cards copied from the
// template card at start-up, scrolled by the bar and the wheel with the
// background standing still; the play overlay on the card under the mouse;
// and the logo, clear button and icon swapping pictures under the mouse.
// Every hover effect holds the mouse capture while it lasts.
#include <string>

#include "browser/main_window.h"
#include "browser/pictures.h"
#include "content/embedded.h"
#include "platform/ui/picture.h"
#include "platform/window/window.h"
#include "toolkit/pumping_wait.h"

namespace browser {

namespace {

// Space between neighbouring cards and below the last row; the grid's height in BuildFilmGrid adds
// one more gap after the bottom card.
constexpr int kCardGap = 16;
constexpr int kGridRows = 9;
constexpr int kGridColumns = 2;
// Keeps the 9 by 2 layout in step with the number of posters and captions the start-up shelf
// holds.
static_assert(kGridRows * kGridColumns == kFilmCards);
// Pixels moved per wheel notch.
constexpr int kWheelStep = 60;

// top drawn over base (both premultiplied, the same size).
ui::Picture Over(ui::Picture base, const ui::Picture& top) {
    // Standard premultiplied "over", applied to all four channels including alpha. For example,
    // with top alpha 128, top channel 100 and base 200, keep is 127 and the result is 100 +
    // 200*127/255 = 199. The loop stops at the shorter buffer, so an empty picture on either side
    // leaves base unchanged.
    for (std::size_t i = 0; i + 3 < base.pixels.size() && i + 3 < top.pixels.size(); i += 4) {
        const int keep = 255 - top.pixels[i + 3];
        for (int c = 0; c < 4; ++c) {
            base.pixels[i + c] = std::uint8_t(top.pixels[i + c] + base.pixels[i + c] * keep / 255);
        }
    }
    return base;
}

// The part of an opaque picture at left, top of the given size.
ui::Picture Crop(const ui::Picture& picture, int left, int top, int width, int height) {
    // The result starts zeroed, so any part that reaches past the source's right or bottom edge
    // stays transparent black.
    ui::Picture part{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height && top + y < picture.height; ++y) {
        for (int x = 0; x < width && left + x < picture.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                part.pixels[(std::size_t(y) * width + x) * 4 + c] =
                    picture.pixels[(std::size_t(top + y) * picture.width + left + x) * 4 + c];
            }
        }
    }
    return part;
}

win::RECT ScreenRect(const ui::Control& control) {
    win::RECT rect{};
    // Screen coordinates, the same space as Cursor(), so Inside can compare the two directly.
    win::GetWindowRect(control.Hwnd(), &rect);
    return rect;
}

// A cursor on the rectangle's edge counts as inside.
bool Inside(const win::RECT& rect, win::POINT point) {
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
           point.y <= rect.bottom;
}

win::POINT Cursor() {
    win::POINT point{};
    win::GetCursorPos(&point);
    return point;
}

}  // namespace

void MainWindow::ConnectFilmGrid() {
    // The template poster gets the same hover handler as its copies.
    图片框5.MouseMoved = [this](const ui::MouseEvent&) { CardHovered(图片框5); };
    图片框6.MouseMoved = [this](const ui::MouseEvent&) { OverlayMouseMove(); };
    纵向滚动条1.PositionChanged = [this] { ScrollGrid(); };
    纵向滚动条1.WheelTurned = [this](int notches) { WheelOverGrid(notches); };
    画板2.MouseMoved = [this](const ui::MouseEvent&) {
        HoverSwap(画板2, kLogoPicture, kLogoHoverPicture);
    };
    画板4.MouseMoved = [this](const ui::MouseEvent&) {
        HoverSwap(画板4, kClearPicture, kClearHoverPicture);
    };
    画板5.MouseMoved = [this](const ui::MouseEvent&) {
        HoverSwap(画板5, kIconPicture, kIconHoverPicture);
    };
    画板3.MouseMoved = [this](const ui::MouseEvent&) { EndHoverOverScrubPopup(); };
    MouseMoved = [this](const ui::MouseEvent&) { EndHoverOverWindow(); };
    // Losing focus ends any captured hover, so the overlay does not stay up while another window
    // is active.
    LostFocus = [this] { EndHoverCapture(); };
    LeftReleased = [this](const ui::MouseEvent&) { 图片框3.Focus(); };
}

// The overlay and the play button of the cards (start-up, with the layout
// of the film page).
void MainWindow::AttachCardControls() {
    按钮1.SetText("");
    按钮1.SetPictures(std::string(content::Get("pictures/play_button.png")),
                      std::string(content::Get("pictures/play_button_hover.png")),
                      std::string(content::Get("pictures/play_button.png")));
}

// The overlay and the play button as they show over card k's poster: the
// button's pictures are drawn over the part of the overlay beneath it. Made
// when the card is first hovered, so start-up does not wait for them.
const MainWindow::CardHover& MainWindow::HoverPicturesFor(int k) {
    // The cache grows lazily to one slot per card. k is 1-based, so callers must keep it within
    // 1..card count (CardHovered checks this).
    if (cardHovers_.size() < filmCardPictures_.size()) {
        cardHovers_.resize(filmCardPictures_.size());
    }
    CardHover& hover = cardHovers_[std::size_t(k) - 1];
    // overlay is assigned last below, so a non-null overlay means the button pictures are ready
    // too.
    if (hover.overlay) {
        return hover;
    }
    // These are decoded once and shared by every card.
    static const std::optional<ui::Picture> overlayPicture =
        ContentPicture("pictures/play_overlay.png");
    static const std::optional<ui::Picture> buttonPicture =
        ContentPicture("pictures/play_button.png");
    static const std::optional<ui::Picture> buttonHotPicture =
        ContentPicture("pictures/play_button_hover.png");
    // A missing poster becomes an empty 162x230 picture, so the overlay and button are still
    // built.
    ui::Picture poster = ContentPicture(PosterPicture(k)).value_or(ui::Picture{162, 230, {}});
    poster = ui::ScalePicture(poster, 162, 230);
    ui::Picture overlay =
        overlayPicture ? Over(poster, ui::ScalePicture(*overlayPicture, 162, 230)) : poster;
    // The 54x54 square at (54, 88) is exactly where BuildFilmGrid centres 按钮1. Drawing the button
    // over this crop makes the button look like the overlaid poster beneath it.
    const ui::Picture beneath = Crop(overlay, (162 - 54) / 2, (230 - 54) / 2, 54, 54);
    auto button = [&](const std::optional<ui::Picture>& picture) {
        return std::make_shared<const ui::Picture>(
            picture ? Over(beneath, ui::ScalePicture(*picture, 54, 54)) : beneath);
    };
    hover.button = button(buttonPicture);
    hover.buttonHot = button(buttonHotPicture);
    hover.overlay = std::make_shared<const ui::Picture>(std::move(overlay));
    return hover;
}

void MainWindow::BuildFilmGrid() {
    // The overlay first sits on the template poster and the button on the overlay. CardHovered
    // later moves the overlay onto whichever card is hovered, and the button goes with it.
    图片框6.SetParentWindow(图片框5);
    按钮1.SetParentWindow(图片框6);
    filmCardFrames_.clear();
    filmCardPictures_.clear();
    filmCardCaptions_.clear();
    // Template frame: a 162x230 poster at (1,1) plus a 40-high caption at (1,231), with a 1-pixel
    // border, gives 164x272.
    外形框_边框.Move(16, 16, 164, 272);
    图片框6.Move(0, 0, 162, 230);
    按钮1.Move(std::nullopt, std::nullopt, 54, 54);
    // Centring uses the size set on the line before: (162-54)/2 = 54 and (230-54)/2 = 88.
    按钮1.Move((162 - 按钮1.Width()) / 2, (230 - 按钮1.Height()) / 2);
    按钮1.SetVisible(true);
    for (int i = 1; i <= kGridRows; ++i) {
        for (int j = 1; j <= kGridColumns; ++j) {
            AddFilmCard(i, j);
        }
    }
    for (int k = 1; k <= int(filmCardPictures_.size()); ++k) {
        // Take removes each poster from the shelf. A poster the shelf cannot give leaves that card
        // without a picture, and CardHovered then shows no overlay on it.
        if (std::optional<ui::Picture> poster = startUpPictures_.Take(PosterPicture(k))) {
            filmCardPictures_[k - 1]->SetPicture(std::move(*poster));
        }
        startUpPictures_.Show(*filmCardCaptions_[k - 1], CaptionPicture(k));
    }
    const ui::Control& last = *filmCardFrames_.back();
    // The last card is row 9, column 2, at top 16 + 288*8 = 2320. So 外形框1 becomes 2320 + 272 + 16
    // = 2608 high.
    外形框1.Move(std::nullopt, std::nullopt, std::nullopt, last.Top() + last.Height() + kCardGap);
    画板6.Move(0, 0, 外形框1.Width(), 外形框1.Height());
    // The scroll range is how much taller the grid is than the visible frame 外形框2.
    纵向滚动条1.SetMaximum(外形框1.Height() - 外形框2.Height());
    纵向滚动条1.SetPosition(0);
}

void MainWindow::AddFilmCard(int row, int column) {
    ui::Frame& frame = dynamic_cast<ui::Frame&>(外形框_边框.Copy());
    ui::PictureBox& picture = dynamic_cast<ui::PictureBox&>(图片框5.Copy());
    ui::PictureBox& caption = dynamic_cast<ui::PictureBox&>(图片框8.Copy());
    filmCardFrames_.push_back(&frame);
    filmCardPictures_.push_back(&picture);
    filmCardCaptions_.push_back(&caption);
    // k is the card's 1-based number in row-major order: (row-1)*2 + column.
    const int k = int(filmCardPictures_.size());
    picture.Move(1, 1, 162, 230);
    caption.Move(1, 231, 162, 40);
    frame.SetParentWindow(外形框1);
    picture.SetParentWindow(frame);
    caption.SetParentWindow(frame);
    // CardHovered reads this tag back with atoi to know which film is hovered.
    picture.SetTag(std::to_string(k));
    picture.MouseMoved = [this, &picture](const ui::MouseEvent&) { CardHovered(picture); };
    // Left is 16 or 196; top steps by 272 + 16 = 288 per row.
    frame.Move(外形框_边框.Left() + (外形框_边框.Width() + kCardGap) * (column - 1),
               外形框_边框.Top() + (外形框_边框.Height() + kCardGap) * (row - 1),
               外形框_边框.Width(), 外形框_边框.Height());
    frame.SetVisible(true);
    picture.SetVisible(true);
    caption.SetVisible(true);
    PumpingWait(1);  // the window paints between the cards
}

void MainWindow::ScrollGrid() {
    const int position = 纵向滚动条1.Position();
    // The grid moves up by the scroll position while 画板6 moves down by the same amount, which
    // keeps the background still on screen.
    外形框1.Move(std::nullopt, -position);
    画板6.Move(std::nullopt, position);
    画板6.Redraw();
}

void MainWindow::WheelOverGrid(int notches) {
    if (!纵向滚动条1.Visible()) {
        return;
    }
    // Positive notches scroll up. For example, position 100 with one notch gives 40, and two
    // notches the other way give 220. Only the upper bound is clamped here.
    int position = 纵向滚动条1.Position() - kWheelStep * notches;
    if (position > 纵向滚动条1.Maximum()) {
        position = 纵向滚动条1.Maximum();
    }
    纵向滚动条1.SetPosition(position);
    ScrollGrid();
}

void MainWindow::CardHovered(ui::PictureBox& poster) {
    // Set before the checks, so PlayFilm uses the last card the mouse crossed even when no overlay
    // shows.
    hoveredFilm_ = std::atoi(poster.Tag().c_str());
    // While any hover holds the capture, the overlay stays on its current card.
    if (poster.HasPicture() && !hoverCaptured_) {
        if (hoveredFilm_ >= 1 && hoveredFilm_ <= int(filmCardPictures_.size())) {
            const CardHover& hover = HoverPicturesFor(hoveredFilm_);
            图片框6.SetPicture(*hover.overlay);
            按钮1.SetPictures(hover.button, hover.buttonHot, hover.button);
        }
        图片框6.SetParentWindow(poster);
        图片框6.Move(0, 0, poster.Width(), poster.Height());
        图片框6.SetVisible(true);
    }
    // Gives the scroll bar focus so its WheelTurned handler can drive WheelOverGrid.
    纵向滚动条1.Focus();
}

void MainWindow::OverlayMouseMove() {
    // The first move only takes the capture, so later moves still arrive after the cursor leaves
    // the overlay.
    if (!hoverCaptured_) {
        win::SetCapture(图片框6.Hwnd());
        hoverCaptured_ = true;
        return;
    }
    const win::POINT cursor = Cursor();
    const win::RECT tab = ScreenRect(高级选择夹1);
    // The overlay is dropped when the cursor leaves it or moves above or below the tab control,
    // which covers a card scrolled partly out of view.
    if (!Inside(ScreenRect(图片框6), cursor) || cursor.y < tab.top || cursor.y > tab.bottom) {
        ReleaseHoverCapture();
        图片框6.SetVisible(false);
    }
    if (Inside(ScreenRect(按钮1), cursor)) {
        ReleaseHoverCapture();  // the button takes the mouse from here
    }
}

void MainWindow::HoverSwap(ui::Canvas& picture, std::string_view normal, std::string_view hover) {
    // hoverCaptured_ is shared by all hover effects. The hover picture is shown only when the
    // capture is taken, and the normal one returns only when the cursor leaves this control's
    // rectangle.
    if (!hoverCaptured_) {
        win::SetCapture(picture.Hwnd());
        hoverCaptured_ = true;
        ShowContentPicture(picture, hover);
    } else if (!Inside(ScreenRect(picture), Cursor())) {
        ReleaseHoverCapture();
        ShowContentPicture(picture, normal);
    }
}

void MainWindow::ReleaseHoverCapture() {
    win::ReleaseCapture();
    hoverCaptured_ = false;
}

void MainWindow::EndHoverCapture() {
    if (hoverCaptured_) {
        ReleaseHoverCapture();
        图片框6.SetVisible(false);
    }
}

// Unlike EndHoverCapture, this also hides the scrub popup (图片框4, 画板3, 透明标签1).
void MainWindow::EndHoverOverWindow() {
    if (hoverCaptured_) {
        ReleaseHoverCapture();
        图片框6.SetVisible(false);
        HideScrubPopup();
    }
}

// The overlay is left as it is here; only the capture and the scrub popup are dropped.
void MainWindow::EndHoverOverScrubPopup() {
    if (hoverCaptured_) {
        ReleaseHoverCapture();
        HideScrubPopup();
    }
}

void MainWindow::HideScrubPopup() {
    for (ui::Control* part : std::initializer_list<ui::Control*>{&图片框4, &画板3, &透明标签1}) {
        part->SetVisible(false);
    }
}

}  // namespace browser
