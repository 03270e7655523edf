// The vertical scroll bar: arrows at both ends, a track and a thumb sized
// by the page step. A person's moves report PositionChanged; wheel turns
// report WheelTurned in whole notches (through the common handling).
#include <algorithm>

#include "platform/ui/control_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/look.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

VScrollBar::VScrollBar(Form& form, const ControlSpec& spec) : Control(form, spec) {
    // The scroll bar shows no text.
    text_.clear();
}

const char* VScrollBar::ClassName() const {
    return "VerdelScrollBar";
}

int VScrollBar::Position() const {
    return OnFormThread([&] { return position_; });
}

void VScrollBar::SetPosition(int position) {
    OnFormThread([&] {
        // Clamped to 0..maximum_; unlike UserMoves, this does not report PositionChanged.
        position_ = std::clamp(position, 0, maximum_);
        Invalidate();
    });
}

int VScrollBar::Maximum() const {
    return OnFormThread([&] { return maximum_; });
}

void VScrollBar::SetMaximum(int maximum) {
    OnFormThread([&] {
        // A negative maximum becomes 0, and the position is pulled down to stay within it.
        maximum_ = std::max(0, maximum);
        position_ = std::min(position_, maximum_);
        Invalidate();
    });
}

int VScrollBar::LineStep() const {
    return OnFormThread([&] { return line_; });
}

void VScrollBar::SetLineStep(int step) {
    // Both steps are kept at least 1.
    OnFormThread([&] { line_ = std::max(1, step); });
}

int VScrollBar::PageStep() const {
    return OnFormThread([&] { return pageStep_; });
}

void VScrollBar::SetPageStep(int step) {
    OnFormThread([&] {
        pageStep_ = std::max(1, step);
        Invalidate();
    });
}

int VScrollBar::Arrow() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // Arrow buttons are square but take at most a third of the height, e.g. 17x300 gives 17 and
    // 17x30 gives 10.
    return std::min<int>(client.right, client.bottom / 3);
}

VScrollBar::Thumb VScrollBar::ThumbPlace() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    int arrow = Arrow();
    int track = std::max(0, int(client.bottom) - 2 * arrow);
    // The thumb's share of the track is pageStep / (maximum + pageStep), e.g. track 266, page 10,
    // maximum 90 gives 26 px; it is at least 8 px.
    int height = std::clamp(track * pageStep_ / std::max(1, maximum_ + pageStep_), 8, track);
    // The thumb's top scales with position, e.g. (266 − 26) × 45 / 90 = 120 below the arrow, so
    // its top is 137.
    int top = arrow + (maximum_ > 0 ? (track - height) * position_ / maximum_ : 0);
    return Thumb{top, height};
}

void VScrollBar::UserMoves(int position) {
    // This is the only path here that reports PositionChanged, and it does so only when the
    // clamped position really changes.
    position = std::clamp(position, 0, maximum_);
    if (position == position_) {
        return;
    }
    position_ = position;
    Invalidate();
    if (PositionChanged) {
        PositionChanged();
    }
}

void VScrollBar::Paint(Painter& painter) {
    RECT whole = painter.Whole();
    int arrow = Arrow();
    bool enabled = Enabled();
    painter.Fill(whole, look::kScrollTrack);
    RECT up{0, 0, whole.right, arrow}, down{0, whole.bottom - arrow, whole.right, whole.bottom};
    for (const RECT& end : {up, down}) {
        painter.ButtonFace(end, enabled ? Face::Normal : Face::Disabled, false, look::kScrollTrack);
    }
    COLORREF arrows = enabled ? look::kArrow : look::kGrayText;
    painter.Arrow(whole.right / 2, arrow / 2, true, arrows);
    painter.Arrow(whole.right / 2, whole.bottom - arrow / 2, false, arrows);
    // A thumb is drawn only when the bar is enabled and there is something to scroll.
    if (enabled && maximum_ > 0) {
        // The thumb is glass too, with three grip lines in its middle.
        Thumb thumb = ThumbPlace();
        RECT rect{1, thumb.top, whole.right - 1, thumb.top + thumb.height};
        painter.ButtonFace(rect, dragOffset_ ? Face::Pressed : Face::Normal, false,
                           look::kScrollTrack);
        int middle = thumb.top + thumb.height / 2;
        // Grip lines at middle −2, middle and middle +2, 6 px wide, are drawn only on a thumb at
        // least 14 px tall.
        if (thumb.height >= 14) {
            for (int line = -2; line <= 2; line += 2) {
                painter.Fill(RECT{whole.right / 2 - 3, middle + line, whole.right / 2 + 3,
                                  middle + line + 1},
                             look::kArrow);
            }
        }
    }
}

std::optional<LRESULT> VScrollBar::Handle(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            SetFocus(hwnd_);
            POINT at = PointOf(lParam);
            RECT client{};
            GetClientRect(hwnd_, &client);
            int arrow = Arrow();
            Thumb thumb = ThumbPlace();
            // Arrow zones move by a line, the track above or below the thumb by a page, and the
            // thumb itself starts a drag.
            if (at.y < arrow) {
                UserMoves(position_ - line_);
            } else if (at.y >= client.bottom - arrow) {
                UserMoves(position_ + line_);
            } else if (at.y < thumb.top) {
                UserMoves(position_ - pageStep_);
            } else if (at.y >= thumb.top + thumb.height) {
                UserMoves(position_ + pageStep_);
            } else {
                // The grab point within the thumb is kept so the thumb does not jump under the
                // mouse.
                dragOffset_ = at.y - thumb.top;
                Invalidate();  // the thumb shows pressed
            }
            return std::nullopt;
        }
        case WM_MOUSEMOVE: {
            // Moves count only during a thumb drag with the left button held.
            if (!dragOffset_ || !leftDown_) {
                return std::nullopt;
            }
            RECT client{};
            GetClientRect(hwnd_, &client);
            Thumb thumb = ThumbPlace();
            int room = int(client.bottom) - 2 * Arrow() - thumb.height;
            int top = PointOf(lParam).y - *dragOffset_ - Arrow();
            if (room > 0) {
                // This reverses ThumbPlace: e.g. room 240, maximum 90 and thumb top 120 give 45;
                // UserMoves clamps drags past either end.
                UserMoves(top * maximum_ / room);
            }
            return std::nullopt;
        }
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            // A release or a loss of the capture ends the drag and repaints the thumb unpressed.
            if (dragOffset_) {
                dragOffset_.reset();
                Invalidate();
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::unique_ptr<Control> VScrollBar::Clone(Form& form, const ControlSpec& spec) const {
    auto copy = std::make_unique<VScrollBar>(form, spec);
    // Settings and the callback are copied; drag state is not.
    copy->position_ = position_;
    copy->maximum_ = maximum_;
    copy->line_ = line_;
    copy->pageStep_ = pageStep_;
    copy->PositionChanged = PositionChanged;
    return copy;
}

}  // namespace ui
