// The combo box as a drop-down list: the box shows the selected item; its
// list opens in a pop-up window that holds the mouse capture until an item
// is chosen or the mouse is pressed elsewhere.
//
// A person's choice reports ListClosed, then ItemChosen (also for the item
// already selected); a list closed without a choice reports ListClosed
// only. Select() from code reports nothing.
#include <algorithm>

#include "platform/ui/control_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/look.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

namespace {

// Shows the combo box's items in a pop-up list window and turns clicks and keys into a choice.
// OpenList creates the list below the box and gives it the mouse capture. The list window finds
// its ComboBox, and the row under the mouse, through two window properties. Clicks outside the
// list, Escape, losing focus or losing capture close it through CloseList(-1). A release over a
// row, or Return, closes it through CloseList(row). CloseList clears list_ before it releases
// capture and destroys the window, so the list's own capture and destroy handlers see it is no
// longer the current list and do not close it again.
constexpr const char* kListClass = "VerdelComboList";
constexpr const char* kListOwner = "VerdelComboListOwner";
constexpr const char* kListHot = "VerdelComboListHot";
constexpr int kItemHeight = 18;
constexpr int kMostShown = 12;
constexpr int kButtonWidth = 17;

ComboBox* OwnerOf(HWND list) {
    return static_cast<ComboBox*>(GetPropA(list, kListOwner));
}

int HotOf(HWND list) {
    // The property holds hot + 1, so a window without it (GetPropA gives null, that is 0) reads as
    // -1, no row lit.
    return int(reinterpret_cast<std::intptr_t>(GetPropA(list, kListHot))) - 1;
}

void SetHot(HWND list, int hot) {
    if (HotOf(list) != hot) {
        SetPropA(list, kListHot, reinterpret_cast<HANDLE>(std::intptr_t(hot + 1)));
        InvalidateRect(list, nullptr, FALSE);
    }
}

int ItemAt(HWND list, POINT client) {
    RECT rect{};
    GetClientRect(list, &rect);
    // The top pixel row is the frame, so rows start at y = 1. For example y = 19 gives (19 - 1) /
    // 18 = 1, the second row.
    if (!PtInRect(&rect, client) || client.y < 1) {
        return -1;
    }
    ComboBox* combo = OwnerOf(list);
    int index = (client.y - 1) / kItemHeight;
    return combo && index < int(combo->Items().size()) ? index : -1;
}

void PaintList(HWND list) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(list, &paint);
    RECT client{};
    GetClientRect(list, &client);
    {
        // The inner block ends the Painter's lifetime before EndPaint releases the device context.
        Painter painter(dc, client.right, client.bottom);
        painter.Fill(painter.Whole(), look::kWindow);
        painter.Frame(painter.Whole(), look::kButtonBorder);
        if (ComboBox* combo = OwnerOf(list)) {
            int hot = HotOf(list);
            const auto& items = combo->Items();
            for (int i = 0; i < int(items.size()); ++i) {
                // Every item gets a row, but the window is only tall enough for the first
                // kMostShown, so later rows are clipped.
                RECT row{1, 1 + i * kItemHeight, client.right - 1, 1 + (i + 1) * kItemHeight};
                bool lit = i == hot;
                if (lit) {
                    painter.Fill(row, look::kSelection);
                }
                row.left += 3;
                painter.Text(row, items[std::size_t(i)].text,
                             lit ? look::kSelectionText : look::kText);
            }
        }
    }
    EndPaint(list, &paint);
}

LRESULT ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboBox* combo = OwnerOf(list);
    switch (message) {
        case WM_PAINT:
            PaintList(list);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEACTIVATE:
            return 3;  // no activation
        case WM_MOUSEMOVE:
            SetHot(list, ItemAt(list, PointOf(lParam)));
            return 0;
        case WM_LBUTTONDOWN: {
            RECT client{};
            GetClientRect(list, &client);
            // The list holds the capture, so a press anywhere else on screen arrives here with a
            // point outside the client area; that closes the list without a choice.
            if (!PtInRect(&client, PointOf(lParam)) && combo) {
                combo->CloseList(-1);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            int item = ItemAt(list, PointOf(lParam));
            if (item >= 0 && combo) {
                combo->CloseList(item);
            }
            return 0;
        }
        case WM_CAPTURECHANGED:
            // lParam is the window taking the capture. Only a capture lost to another window,
            // while this is still the box's current list, closes it.
            if (combo && HWND(lParam) != list && combo->ListWindow() == list) {
                combo->CloseList(-1);
            }
            return 0;
        case WM_DESTROY:
            if (combo && combo->ListWindow() == list) {
                combo->ForgetList();  // destroyed from outside (its owner went first)
            }
            // The capture is released here too, because the list can go away with its owner
            // without passing through CloseList.
            if (GetCapture() == list) {
                ReleaseCapture();
            }
            return 0;
        case WM_NCDESTROY:
            // These are the last messages, so the properties are dropped here and nothing is left
            // on the handle.
            RemovePropA(list, kListOwner);
            RemovePropA(list, kListHot);
            return DefWindowProcA(list, message, wParam, lParam);
        default:
            return DefWindowProcA(list, message, wParam, lParam);
    }
}

void EnsureListClass() {
    RegisterClassOnce(kListClass, &ListProc);
}

}  // namespace

ComboBox::ComboBox(Form& form, const ControlSpec& spec) : Control(form, spec) {
    std::size_t start = 0;
    // Splits the form text into items, one per line, each with datum 0. "a\nb" gives "a" and "b".
    // "a\n" gives "a" and an empty last item. Empty text gives no items.
    while (!text_.empty() && start <= text_.size()) {
        std::size_t end = text_.find('\n', start);
        items_.push_back(
            Item{text_.substr(start, end == std::string::npos ? end : end - start), 0});
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // The text only seeds the items, so the box's window is created with empty text.
    text_.clear();
}

const char* ComboBox::ClassName() const {
    return "VerdelComboBox";
}

void ComboBox::Clear() {
    OnFormThread([&] {
        items_.clear();
        selected_ = -1;
        Invalidate();
    });
}

int ComboBox::AddItem(const std::string& text, long long datum) {
    return OnFormThread([&] {
        items_.push_back(Item{text, datum});
        return int(items_.size()) - 1;
    });
}

int ComboBox::ItemCount() const {
    return OnFormThread([&] { return int(items_.size()); });
}

std::string ComboBox::ItemText(int index) const {
    return OnFormThread([&] {
        return index >= 0 && index < int(items_.size()) ? items_[std::size_t(index)].text
                                                        : std::string();
    });
}

long long ComboBox::ItemData(int index) const {
    return OnFormThread([&] {
        return index >= 0 && index < int(items_.size()) ? items_[std::size_t(index)].datum : 0LL;
    });
}

int ComboBox::Selected() const {
    return OnFormThread([&] { return selected_; });
}

void ComboBox::Select(int index) {
    OnFormThread([&] {
        // Out-of-range indexes clear the selection. Nothing is reported here, unlike a choice in
        // the list.
        selected_ = index >= 0 && index < int(items_.size()) ? index : -1;
        Invalidate();
    });
}

bool ComboBox::ListOpen() const {
    return OnFormThread([&] { return list_ != nullptr; });
}

HWND ComboBox::ListWindow() const {
    return OnFormThread([&] { return list_; });
}

void ComboBox::OpenList() {
    // Does nothing while a list is open, before the box has a window, or with no items.
    if (list_ || !hwnd_ || items_.empty()) {
        return;
    }
    EnsureListClass();
    RECT box{};
    GetWindowRect(hwnd_, &box);
    // For example 20 items show 12 rows, and the list is 12 * 18 + 2 = 218 pixels tall, the 2
    // being the frame.
    int shown = std::min<int>(int(items_.size()), kMostShown);
    // The pop-up is owned by the box's top-level window and sits just below the box on screen,
    // with the box's width.
    HWND owner = GetAncestor(hwnd_, GA_ROOT);
    list_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kListClass, "",
                            WS_POPUP, box.left, box.bottom, box.right - box.left,
                            shown * kItemHeight + 2, owner, nullptr, nullptr, nullptr);
    SetPropA(list_, kListOwner, this);
    SetHot(list_, selected_);
    // Shown without activation, so the keyboard focus stays in the box and its WM_KEYDOWN handling
    // drives the open list.
    ShowWindow(list_, SW_SHOWNA);
    // Taking the capture routes every click to the list, including clicks outside it, which close
    // it.
    SetCapture(list_);
    Invalidate();
}

void ComboBox::ForgetList() {
    list_ = nullptr;
}

void ComboBox::CloseList(int chosen) {
    HWND list = list_;
    if (!list) {
        return;
    }
    // Cleared before ReleaseCapture and DestroyWindow. The WM_CAPTURECHANGED and WM_DESTROY these
    // cause then find ListWindow() != list and call neither CloseList nor ForgetList again.
    list_ = nullptr;
    if (GetCapture() == list) {
        ReleaseCapture();
    }
    DestroyWindow(list);
    // A chosen row replaces the selection; -1 keeps the old one.
    if (chosen >= 0 && chosen < int(items_.size())) {
        selected_ = chosen;
    }
    Invalidate();
    if (ListClosed) {
        ListClosed();
    }
    // ItemChosen follows ListClosed and fires for any row, including the one already selected.
    if (chosen >= 0 && ItemChosen) {
        ItemChosen();
    }
}

void ComboBox::Paint(Painter& painter) {
    bool enabled = Enabled();
    bool focused = GetFocus() == hwnd_;
    RECT whole = painter.Whole();
    // A drop-down list looks like a push button with the choice on it.
    painter.Fill(whole, look::kFace);
    painter.ButtonFace(whole,
                       !enabled ? Face::Disabled
                       : list_  ? Face::Pressed
                                : Face::Normal,
                       focused);
    if (selected_ >= 0 && selected_ < int(items_.size())) {
        RECT text{4, 1, whole.right - kButtonWidth, whole.bottom - 1};
        painter.Text(text, items_[std::size_t(selected_)].text,
                     enabled ? textColor_ : look::kGrayText);
    }
    if (focused && !list_) {
        painter.FocusRect(RECT{2, 2, whole.right - kButtonWidth, whole.bottom - 2});
    }
    // The arrow is centred in the button strip at the right edge, e.g. x = right - 8 - 1.
    painter.Arrow(whole.right - kButtonWidth / 2 - 1, whole.bottom / 2 + 1, false,
                  enabled ? look::kArrow : look::kGrayText);
}

std::optional<LRESULT> ComboBox::Handle(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // Returning 0 keeps the common handling from running. That handling would take the
            // capture for the box, and the list would then lose it and close at once.
            SetFocus(hwnd_);
            if (list_) {
                CloseList(-1);
            } else {
                OpenList();
            }
            return 0;
        case WM_LBUTTONUP:
            // Swallowed, so a press that opened the list reports no Clicked.
            return 0;
        case WM_KEYDOWN: {
            UINT key = UINT(wParam);
            if (list_) {
                int hot = HotOf(list_);
                if (key == VK_ESCAPE) {
                    CloseList(-1);
                } else if (key == VK_RETURN) {
                    // With no row lit (hot is -1), Return closes the list without a choice.
                    CloseList(hot);
                } else if (key == VK_DOWN || key == VK_UP) {
                    // Moves the lit row only, clamped to the items. From -1, both Down and Up land
                    // on row 0. All other keys are swallowed while the list is open.
                    int next = std::clamp(hot + (key == VK_DOWN ? 1 : -1), 0,
                                          std::max(0, int(items_.size()) - 1));
                    SetHot(list_, next);
                }
                return 0;
            }
            if ((key == VK_DOWN || key == VK_UP) && !items_.empty()) {
                // With the list closed, the arrows change the selection directly and report
                // ItemChosen, but not ListClosed. From -1, both Down and Up select row 0. At
                // either end nothing changes and nothing is reported.
                int next =
                    std::clamp(selected_ + (key == VK_DOWN ? 1 : -1), 0, int(items_.size()) - 1);
                if (next != selected_) {
                    selected_ = next;
                    Invalidate();
                    if (ItemChosen) {
                        ItemChosen();
                    }
                }
            }
            return 0;
        }
        case WM_KILLFOCUS:
            if (list_) {
                CloseList(-1);
            }
            // Returns nullopt so the common handling still repaints and reports LostFocus.
            return std::nullopt;
        case WM_DESTROY:
            if (list_) {
                HWND list = list_;
                // Destroys the list silently: no ListClosed or ItemChosen while the box itself
                // goes.
                list_ = nullptr;
                DestroyWindow(list);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::unique_ptr<Control> ComboBox::Clone(Form& form, const ControlSpec& spec) const {
    auto copy = std::make_unique<ComboBox>(form, spec);
    // The new box's spec text is empty (text_ was cleared), so it starts with no items and takes
    // them from here. An open list is not copied.
    copy->items_ = items_;
    copy->selected_ = selected_;
    copy->ItemChosen = ItemChosen;
    copy->ListClosed = ListClosed;
    return copy;
}

}  // namespace ui
