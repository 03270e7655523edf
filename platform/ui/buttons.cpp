// Buttons: a push button, a button drawn by pictures, a check box and a
// hyperlink label. All report Clicked when the left button is pressed and
// released over them.
#include <algorithm>

#include "platform/ui/browser.h"
#include "platform/ui/control_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/look.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

namespace {

// Empty bytes give null without decoding, and so does a failed decode; shared pointers let clones
// share one decoded picture.
std::shared_ptr<const Picture> Decoded(const std::string& bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    auto picture = DecodePicture(bytes);
    return picture ? std::make_shared<const Picture>(std::move(*picture)) : nullptr;
}

}  // namespace

const char* Button::ClassName() const {
    return "VerdelButton";
}

void Button::Paint(Painter& painter) {
    RECT whole = painter.Whole();
    bool enabled = Enabled();
    // Drawn sunk only while the pointer is still over it, so dragging off a pressed button shows
    // it raised.
    bool down = pressed_ && hot_;
    bool focused = GetFocus() == hwnd_;
    // Priority is disabled, then pressed, then hot, then normal.
    Face face = !enabled ? Face::Disabled : down ? Face::Pressed : hot_ ? Face::Hot : Face::Normal;
    painter.Fill(whole, look::kFace);
    painter.ButtonFace(whole, face, focused);
    if (focused) {
        painter.FocusRect(RECT{3, 3, whole.right - 3, whole.bottom - 3});
    }
    RECT text = whole;
    if (down) {
        // The label moves one pixel right and down to match the sunk face.
        OffsetRect(&text, 1, 1);
    }
    painter.Text(text, text_, enabled ? textColor_ : look::kGrayText, TextAlign::Center);
}

std::optional<LRESULT> Button::Handle(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        // A double-click counts as a press, so a quick second click is not lost.
        case WM_LBUTTONDBLCLK:
            SetFocus(hwnd_);
            pressed_ = true;
            hot_ = true;
            Invalidate();
            return std::nullopt;
        case WM_LBUTTONUP:
            // Only the press ends here; hot_ stays as the pointer left it.
            pressed_ = false;
            Invalidate();
            return std::nullopt;
        case WM_MOUSEMOVE: {
            RECT client{};
            GetClientRect(hwnd_, &client);
            bool inside = PtInRect(&client, PointOf(lParam)) != FALSE;
            if (inside != hot_) {
                hot_ = inside;
                Invalidate();
            }
            if (inside) {
                // Asks to be told when the pointer leaves, so WM_MOUSELEAVE can clear hot_.
                TrackLeave(hwnd_);
            }
            return std::nullopt;
        }
        case WM_MOUSELEAVE:
            hot_ = false;
            Invalidate();
            // The only message here that returns a result; the others return none.
            return 0;
        case WM_CAPTURECHANGED:
            // Losing capture ends the press, so the button does not stay drawn sunk.
            pressed_ = false;
            Invalidate();
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::unique_ptr<Control> Button::Clone(Form& form, const ControlSpec& spec) const {
    return std::make_unique<Button>(form, spec);
}

const char* PictureButton::ClassName() const {
    return "VerdelPictureButton";
}

bool PictureButton::SetPictures(const std::string& normal, const std::string& hot,
                                const std::string& pressed) {
    auto n = Decoded(normal), h = Decoded(hot), p = Decoded(pressed);
    SetPictures(n, h, p);
    // Normal must decode, and hot or pressed must decode when given. With good normal, empty hot
    // and bad pressed bytes, the result is false, yet all three are still applied, pressed as
    // null.
    return n && (hot.empty() || h) && (pressed.empty() || p);
}

void PictureButton::SetPictures(std::shared_ptr<const Picture> normal,
                                std::shared_ptr<const Picture> hot,
                                std::shared_ptr<const Picture> pressed) {
    OnFormThread([&] {
        normal_ = std::move(normal);
        hot_picture_ = std::move(hot);
        pressed_picture_ = std::move(pressed);
        Invalidate();
    });
}

void PictureButton::Paint(Painter& painter) {
    // Without a normal picture it paints as a plain button.
    if (!normal_) {
        Button::Paint(painter);
        return;
    }
    painter.Fill(painter.Whole(), look::kFace);
    const Picture* picture = normal_.get();
    // The pressed picture shows only when pressed and hot; a missing one falls back to hot, then
    // normal.
    if (pressed_ && hot_ && pressed_picture_) {
        picture = pressed_picture_.get();
    } else if (hot_ && hot_picture_) {
        picture = hot_picture_.get();
    }
    painter.DrawPicture(*picture, 0, 0);
    painter.Text(painter.Whole(), text_, textColor_, TextAlign::Center);
}

std::unique_ptr<Control> PictureButton::Clone(Form& form, const ControlSpec& spec) const {
    auto copy = std::make_unique<PictureButton>(form, spec);
    // The clone shares the decoded pictures instead of decoding again.
    copy->normal_ = normal_;
    copy->hot_picture_ = hot_picture_;
    copy->pressed_picture_ = pressed_picture_;
    return copy;
}

const char* CheckBox::ClassName() const {
    return "VerdelCheckBox";
}

bool CheckBox::Checked() const {
    return OnFormThread([&] { return checked_; });
}

void CheckBox::SetChecked(bool checked) {
    OnFormThread([&] {
        checked_ = checked;
        Invalidate();
    });
}

void CheckBox::Paint(Painter& painter) {
    constexpr int kBox = 13;
    RECT whole = painter.Whole();
    bool enabled = Enabled();
    bool hot = hot_ && enabled;
    painter.Fill(whole, look::kFace);
    // Centres the 13-pixel box vertically: a height of 21 gives top 4 and a box from 4 to 17.
    int top = (whole.bottom - kBox) / 2;
    RECT box{0, top, kBox, top + kBox};
    // A box with a soft well inside its border, light blue under the mouse.
    RECT well{2, top + 2, kBox - 2, top + kBox - 2};
    painter.Fill(box, enabled ? look::kWindow : look::kFace);
    if (enabled) {
        bool down = pressed_ && hot_;
        // Pressed and hot colours come from the look's glass set; otherwise a fixed grey fade.
        painter.Fade(well,
                     down  ? look::kPressedGlass.upperBottom
                     : hot ? look::kHotGlass.upperBottom
                           : RGB(222, 222, 222),
                     down  ? look::kPressedGlass.lowerTop
                     : hot ? look::kHotFill
                           : RGB(248, 248, 248));
    }
    painter.Frame(box, hot ? look::kHotBorder : look::kCheckBorder);
    if (checked_) {
        // A tick: two strokes of a few pixels.
        COLORREF tick = enabled ? RGB(33, 33, 33) : look::kGrayText;
        // The short arm: three one-pixel columns stepping down; the next loop draws four columns
        // stepping up.
        for (int i = 0; i < 3; ++i) {
            painter.Fill(RECT{3 + i, top + 5 + i, 4 + i, top + 8 + i}, tick);
        }
        for (int i = 0; i < 4; ++i) {
            painter.Fill(RECT{6 + i, top + 6 - i, 7 + i, top + 9 - i}, tick);
        }
    }
    RECT text{kBox + 4, 0, whole.right, whole.bottom};
    painter.Text(text, text_, enabled ? textColor_ : look::kGrayText);
    if (GetFocus() == hwnd_) {
        // Text width plus 4, clamped to the room right of the box plus 2.
        int width = std::min(painter.TextWidth(text_) + 4, int(whole.right - text.left + 2));
        painter.FocusRect(RECT{text.left - 2, 1, text.left - 2 + width, whole.bottom - 1});
    }
}

std::optional<LRESULT> CheckBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP && leftDown_) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        // A release outside the box leaves the check state unchanged.
        if (PtInRect(&client, PointOf(lParam))) {
            checked_ = !checked_;  // before Clicked, which the common handling reports
        }
    }
    return Button::Handle(message, wParam, lParam);
}

std::unique_ptr<Control> CheckBox::Clone(Form& form, const ControlSpec& spec) const {
    auto copy = std::make_unique<CheckBox>(form, spec);
    copy->checked_ = checked_;
    return copy;
}

HyperlinkLabel::HyperlinkLabel(Form& form, const ControlSpec& spec) : Button(form, spec) {
    // Starts in the link colour instead of the button text colour.
    textColor_ = look::kLink;
}

const char* HyperlinkLabel::ClassName() const {
    return "VerdelHyperlink";
}

std::string HyperlinkLabel::Address() const {
    return OnFormThread([&] { return address_; });
}

void HyperlinkLabel::SetAddress(const std::string& address) {
    OnFormThread([&] { address_ = address; });
}

void HyperlinkLabel::Paint(Painter& painter) {
    painter.Fill(painter.Whole(), look::kFace);
    painter.Text(painter.Whole(), text_, Enabled() ? textColor_ : look::kGrayText, TextAlign::Left,
                 false, hot_);
}

std::optional<LRESULT> HyperlinkLabel::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP && leftDown_) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        if (PtInRect(&client, PointOf(lParam))) {
            // Opens the label's own text when no address is set.
            OpenAddress(address_.empty() ? text_ : address_);
        }
    }
    if (message == WM_LBUTTONDOWN) {
        // Button::Handle is skipped for this message, so pressed_ is not set by it either.
        return std::nullopt;  // a link takes no focus
    }
    return Button::Handle(message, wParam, lParam);
}

std::unique_ptr<Control> HyperlinkLabel::Clone(Form& form, const ControlSpec& spec) const {
    auto copy = std::make_unique<HyperlinkLabel>(form, spec);
    // Carries the address over; the label text comes from spec.
    copy->address_ = address_;
    return copy;
}

}  // namespace ui
