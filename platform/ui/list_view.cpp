// The list view: rows of cells under columns (zero-width columns keep texts
// nobody sees), one selected row, a vertical scroll bar when the rows do
// not fit (arrows scroll a row, the track a page, the thumb drags), the
// wheel scrolling three rows a notch, and redraw suspension.
#include <algorithm>

#include "platform/ui/control_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/look.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

namespace {

// The wheel handler moves top_ by this many rows for each whole WHEEL_DELTA it has gathered.
constexpr int kRowsPerNotch = 3;

// Where the parts of the scroll bar are, top to bottom (client y).
struct ScrollPlace {
    int trackTop = 0, trackBottom = 0;  // between the arrows
    int thumbTop = 0, thumbHeight = 0;
    // How far the thumb's top can travel inside the track. It is zero when the thumb fills the
    // whole track.
    int Room() const { return trackBottom - trackTop - thumbHeight; }
};

// Example of the thumb math: a 180-pixel track, 100 rows and 10 visible give an 18-pixel thumb and
// a Room of 162. At top 45 of maxTop 90, the thumb sits 162*45/90 = 81 pixels below trackTop.
ScrollPlace PlaceScrollBar(int clientHeight, int rows, int visible, int top, int maxTop) {
    ScrollPlace place;
    // The 2 pixels taken off and the 1 added to trackTop leave room for the one-pixel border that
    // Paint frames. A short client shares its height between the two arrows, and a client under 2
    // pixels gives zero-height arrows.
    int arrow = std::max(0, std::min(ListView::kScrollWidth, (clientHeight - 2) / 2));
    place.trackTop = 1 + arrow;
    // Keeps the track length at zero or more, even when the arrows use up the height.
    place.trackBottom = std::max(place.trackTop, clientHeight - 1 - arrow);
    int track = place.trackBottom - place.trackTop;
    // min(16, track) keeps the clamp's lower bound no higher than its upper one. max(1, rows)
    // avoids dividing by zero for an empty list.
    place.thumbHeight = std::clamp(track * visible / std::max(1, rows), std::min(16, track), track);
    // With nothing to scroll, maxTop is 0 and the thumb stays at the top of the track.
    place.thumbTop = place.trackTop + (maxTop > 0 ? place.Room() * top / maxTop : 0);
    return place;
}

}  // namespace

ListView::ListView(Form& form, const ControlSpec& spec) : Control(form, spec) {
    text_.clear();
}

const char* ListView::ClassName() const {
    return "VerdelListView";
}

// While redraw is off, every repaint request is dropped. SetRedraw and WM_SETREDRAW invalidate
// again afterwards, so switching redraw back on repaints once with all the changes.
void ListView::Invalidate() {
    if (redraw_) {
        Control::Invalidate();
    }
}

// A negative width becomes 0, which gives a column that takes no space but still stores its cells.
// Every existing row grows to the new column count, so row[c] in Paint stays in range.
void ListView::AddColumn(const std::string& title, int width, Align align) {
    OnFormThread([&] {
        columns_.push_back(Column{title, std::max(0, width), align});
        for (auto& row : rows_) {
            row.resize(columns_.size());
        }
        Invalidate();
    });
}

int ListView::ColumnCount() const {
    return OnFormThread([&] { return int(columns_.size()); });
}

// Selection and scroll position are reset so they cannot point past the rows that are left.
void ListView::DeleteAllRows() {
    OnFormThread([&] {
        rows_.clear();
        selected_ = -1;
        top_ = 0;
        Invalidate();
    });
}

// The new row gets one empty cell per current column. The return value is its index, which is the
// old row count.
int ListView::AppendRow() {
    return OnFormThread([&] {
        rows_.emplace_back(columns_.size());
        Invalidate();
        return int(rows_.size()) - 1;
    });
}

int ListView::RowCount() const {
    return OnFormThread([&] { return int(rows_.size()); });
}

// A row or column outside the table yields an empty string instead of an out-of-range read.
std::string ListView::Cell(int row, int column) const {
    return OnFormThread([&] {
        if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(columns_.size())) {
            return std::string();
        }
        return rows_[std::size_t(row)][std::size_t(column)];
    });
}

// Out-of-range coordinates are ignored and nothing is repainted.
void ListView::SetCell(int row, int column, const std::string& text) {
    OnFormThread([&] {
        if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(columns_.size())) {
            return;
        }
        rows_[std::size_t(row)][std::size_t(column)] = text;
        Invalidate();
    });
}

int ListView::SelectedRow() const {
    return OnFormThread([&] { return selected_; });
}

// Any value outside the rows, such as -1, clears the selection. The row is not scrolled into view
// and LeftClicked does not fire.
void ListView::SelectRow(int row) {
    OnFormThread([&] {
        selected_ = row >= 0 && row < int(rows_.size()) ? row : -1;
        Invalidate();
    });
}

int ListView::TopRow() const {
    return OnFormThread([&] { return top_; });
}

// The clamp keeps the last page full: with 50 rows and 10 visible, ScrollTo(100) leaves top_ at
// 40.
void ListView::ScrollTo(int topRow) {
    OnFormThread([&] {
        top_ = std::clamp(topRow, 0, MaxTopRow());
        Invalidate();
    });
}

void ListView::SetRedraw(bool redraw) {
    OnFormThread([&] {
        redraw_ = redraw;
        Invalidate();
    });
}

void ListView::SetHeaderVisible(bool visible) {
    OnFormThread([&] {
        header_ = visible;
        Invalidate();
    });
}

// Before the window exists, the size comes from place_. Two border pixels and the header are taken
// off, and only whole rows count. The result is at least 1, so paging and the thumb math never
// work with zero.
int ListView::VisibleRows() const {
    RECT client{};
    if (hwnd_) {
        GetClientRect(hwnd_, &client);
    } else {
        client = RECT{0, 0, place_.right - place_.left, place_.bottom - place_.top};
    }
    int height = client.bottom - 2 - (header_ ? kHeaderHeight : 0);
    return std::max(1, height / kRowHeight);
}

// Returns 0 when every row fits.
int ListView::MaxTopRow() const {
    return std::max(0, int(rows_.size()) - VisibleRows());
}

// This is true exactly when MaxTopRow() is above zero.
bool ListView::HasScrollBar() const {
    return int(rows_.size()) > VisibleRows();
}

void ListView::Paint(Painter& painter) {
    RECT whole = painter.Whole();
    painter.Fill(whole, look::kWindow);
    // The right edge of the cell area, leaving out the border pixel and the scroll bar's column.
    int right = whole.right - 1 - (HasScrollBar() ? kScrollWidth : 0);
    int y = 1;
    // Steps across the columns from x = 1. Zero-width columns get no draw call, and nor do columns
    // that start at or past right. A cell that crosses right is cut at it. The caller fills in top
    // and bottom.
    auto columnsAcross = [&](auto&& draw) {
        int x = 1;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            int width = columns_[c].width;
            if (width > 0 && x < right) {
                draw(c, RECT{x, 0, std::min(x + width, right), 0});
            }
            x += width;
        }
    };
    if (header_) {
        painter.Fill(RECT{1, 1, right, 1 + kHeaderHeight}, look::kHeader);
        columnsAcross([&](std::size_t c, RECT cell) {
            cell.top = 1;
            cell.bottom = 1 + kHeaderHeight;
            // A short grid line at each header cell's right edge divides the titles. It is inset 3
            // pixels at the top and bottom.
            painter.Fill(RECT{cell.right - 1, cell.top + 3, cell.right, cell.bottom - 3},
                         look::kGrid);
            cell.left += 4;
            cell.right -= 4;
            painter.Text(cell, columns_[c].title, look::kText, TextAlign::Left);
        });
        // This line lies on the last pixel row of the header band, which runs from 1 to 1 +
        // kHeaderHeight.
        painter.Fill(RECT{1, kHeaderHeight, right, kHeaderHeight + 1}, look::kGrid);
        y += kHeaderHeight;
    }
    // One row more than VisibleRows so that a partly shown row at the bottom is drawn as well.
    int shown = VisibleRows() + 1;
    for (int r = top_; r < int(rows_.size()) && r < top_ + shown; ++r, y += kRowHeight) {
        bool selected = r == selected_;
        // The selection fill takes precedence over the hover fill.
        if (selected) {
            painter.Fill(RECT{1, y, right, y + kRowHeight}, look::kSelection);
        } else if (r == hot_) {
            painter.Fill(RECT{1, y, right, y + kRowHeight}, look::kHotFill);
        }
        const auto& row = rows_[std::size_t(r)];
        columnsAcross([&](std::size_t c, RECT cell) {
            cell.top = y;
            cell.bottom = y + kRowHeight;
            cell.left += 2;
            cell.right -= 2;
            Align align = columns_[c].align;
            painter.Text(cell, row[c], selected ? look::kSelectionText : textColor_,
                         align == Align::Center  ? TextAlign::Center
                         : align == Align::Right ? TextAlign::Right
                                                 : TextAlign::Left);
        });
    }
    if (HasScrollBar()) {
        // Paint, PressScrollBar and DragThumb all place the bar from the client height with the
        // same arguments, so what is drawn matches what is hit.
        ScrollPlace place =
            PlaceScrollBar(whole.bottom, int(rows_.size()), VisibleRows(), top_, MaxTopRow());
        painter.Fill(RECT{right, 1, whole.right - 1, whole.bottom - 1}, look::kScrollTrack);
        RECT up{right, 1, whole.right - 1, place.trackTop};
        RECT down{right, place.trackBottom, whole.right - 1, whole.bottom - 1};
        for (const RECT& end : {up, down}) {
            painter.ButtonFace(end, Face::Normal, false, look::kScrollTrack);
        }
        int middle = (right + whole.right - 1) / 2;
        painter.Arrow(middle, (up.top + up.bottom) / 2, true, look::kArrow);
        painter.Arrow(middle, (down.top + down.bottom) / 2, false, look::kArrow);
        // The thumb is inset one pixel on each side and shows pressed while thumbGrab_ holds a
        // drag.
        RECT thumb{right + 1, place.thumbTop, whole.right - 2, place.thumbTop + place.thumbHeight};
        painter.ButtonFace(thumb, thumbGrab_ ? Face::Pressed : Face::Normal, false,
                           look::kScrollTrack);
        // Three grip lines, 2 pixels apart around the thumb's middle, are drawn only on a thumb at
        // least 14 pixels tall.
        if (place.thumbHeight >= 14) {
            int grip = place.thumbTop + place.thumbHeight / 2;
            for (int line = -2; line <= 2; line += 2) {
                painter.Fill(RECT{middle - 3, grip + line, middle + 3, grip + line + 1},
                             look::kArrow);
            }
        }
    }
    // The frame is drawn last so it sits on top of the fills.
    painter.Frame(whole, look::kBorder);
}

void ListView::Press(int x, int y) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The bar's column starts at the same x as right in Paint, and presses there scroll instead of
    // selecting.
    if (HasScrollBar() && x >= client.right - 1 - kScrollWidth) {
        PressScrollBar(y);
        return;
    }
    // A press on the header or below the last row gives -1 and clears the selection. LeftClicked
    // still fires for it.
    selected_ = RowAt(y);
    Invalidate();
    if (LeftClicked) {
        LeftClicked();
    }
}

// The row at a height in the list, or -1 (the header, below the last row).
int ListView::RowAt(int y) const {
    int firstRowY = 1 + (header_ ? kHeaderHeight : 0);
    // Example: with the header on, top_ 5 and y = 1 + kHeaderHeight + 2*kRowHeight, the result is
    // row 7.
    int row = y >= firstRowY ? top_ + (y - firstRowY) / kRowHeight : -1;
    return row >= 0 && row < int(rows_.size()) ? row : -1;
}

// The row under the mouse lights up; none while the mouse is over the
// header or the scroll bar, or gone from the list.
void ListView::Hover(std::optional<POINT> at) {
    int row = -1;
    if (at) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        bool onBar = HasScrollBar() && at->x >= client.right - 1 - kScrollWidth;
        row = onBar || !PtInRect(&client, *at) ? -1 : RowAt(at->y);
        // Asked again on every move, so WM_MOUSELEAVE follows once the mouse goes.
        TrackLeave(hwnd_);
    }
    // Repaints only when the lit row actually changes.
    if (row != hot_) {
        hot_ = row;
        Invalidate();
    }
}

void ListView::PressScrollBar(int y) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    ScrollPlace place =
        PlaceScrollBar(client.bottom, int(rows_.size()), VisibleRows(), top_, MaxTopRow());
    // Tested in this order: up arrow, down arrow, track above the thumb (a page up), track below
    // it (a page down), then the thumb itself. Each step stays within 0..MaxTopRow().
    if (y < place.trackTop) {
        top_ = std::max(0, top_ - 1);
    } else if (y >= place.trackBottom) {
        top_ = std::min(MaxTopRow(), top_ + 1);
    } else if (y < place.thumbTop) {
        top_ = std::max(0, top_ - VisibleRows());
    } else if (y >= place.thumbTop + place.thumbHeight) {
        top_ = std::min(MaxTopRow(), top_ + VisibleRows());
    } else {
        // Keeps the grab point as an offset from the thumb's top, which DragThumb needs and which
        // makes Paint show the thumb pressed.
        thumbGrab_ = y - place.thumbTop;
    }
    Invalidate();
}

void ListView::DragThumb(int y) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    ScrollPlace place =
        PlaceScrollBar(client.bottom, int(rows_.size()), VisibleRows(), top_, MaxTopRow());
    int room = place.Room();
    // Requires thumbGrab_ to be set, which Handle checks before calling.
    int offset = y - *thumbGrab_ - place.trackTop;
    // The inverse of the thumb placement, rounded to the nearest row. With room 162 and MaxTopRow
    // 90, an offset of 80 gives (7200 + 81) / 162 = 44. A zero room maps to row 0.
    int top = room > 0 ? (offset * MaxTopRow() + room / 2) / room : 0;
    top = std::clamp(top, 0, MaxTopRow());
    if (top != top_) {
        top_ = top;
        Invalidate();
    }
}

std::optional<LRESULT> ListView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            SetFocus(hwnd_);
            POINT at = PointOf(lParam);
            Press(at.x, at.y);
            // Returning nullopt lets the caller's common press handling run afterwards.
            return std::nullopt;  // the common press handling follows
        }
        case WM_MOUSEWHEEL: {
            // When a WheelTurned handler is set, the list does not scroll and leaves the message
            // to the common handling.
            if (WheelTurned) {
                return std::nullopt;
            }
            // The remainder carries partial turns, and division truncates toward zero, so the sign
            // is kept. Two deltas of -60 give no step at first, then -120, which is one notch
            // down: top_ grows by 3.
            wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(wParam);
            int notches = wheelRemainder_ / WHEEL_DELTA;
            wheelRemainder_ -= notches * WHEEL_DELTA;
            top_ = std::clamp(top_ - notches * kRowsPerNotch, 0, MaxTopRow());
            Invalidate();
            return 0;
        }
        case WM_KEYDOWN: {
            UINT key = UINT(wParam);
            // Down with nothing selected (-1) picks row 0, and so does Up, because of the clamp.
            // The view then scrolls just far enough to show the selection. Every key, handled or
            // not, returns 0.
            if ((key == VK_DOWN || key == VK_UP) && !rows_.empty()) {
                selected_ =
                    std::clamp(selected_ + (key == VK_DOWN ? 1 : -1), 0, int(rows_.size()) - 1);
                if (selected_ < top_) {
                    top_ = selected_;
                } else if (selected_ >= top_ + VisibleRows()) {
                    // Example: with 10 visible and top_ 0, moving the selection to row 10 sets
                    // top_ to 1.
                    top_ = selected_ - VisibleRows() + 1;
                }
                Invalidate();
            }
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            // On the scroll bar the second click of a double click counts too.
            POINT at = PointOf(lParam);
            RECT client{};
            GetClientRect(hwnd_, &client);
            // Away from the bar, the double click is passed on untouched.
            if (HasScrollBar() && at.x >= client.right - 1 - kScrollWidth) {
                PressScrollBar(at.y);
            }
            return std::nullopt;
        }
        case WM_MOUSEMOVE:
            // A drag follows the mouse only while there is a thumb grab and leftDown_ is set.
            if (thumbGrab_ && leftDown_) {
                DragThumb(PointOf(lParam).y);
            }
            Hover(PointOf(lParam));
            return std::nullopt;
        case WM_MOUSELEAVE:
            Hover(std::nullopt);
            return 0;
        case WM_LBUTTONUP:
        // Releasing the button or losing the capture ends a thumb drag.
        case WM_CAPTURECHANGED:
            if (thumbGrab_) {
                thumbGrab_.reset();
                Invalidate();
            }
            return std::nullopt;
        case WM_SETREDRAW:
            // The message form of SetRedraw, applied directly without OnFormThread.
            redraw_ = wParam != 0;
            Invalidate();
            return 0;
        default:
            return std::nullopt;
    }
}

// The copy takes columns, rows, header state and LeftClicked. Selection, scroll position, redraw
// state and WheelTurned start fresh.
std::unique_ptr<Control> ListView::Clone(Form& form, const ControlSpec& spec) const {
    auto copy = std::make_unique<ListView>(form, spec);
    copy->columns_ = columns_;
    copy->rows_ = rows_;
    copy->header_ = header_;
    copy->LeftClicked = LeftClicked;
    return copy;
}

}  // namespace ui
