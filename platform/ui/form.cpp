// Forms: the controls of a table, the window that shows them, loading
// (modal or not), and the window's events.
#include "platform/ui/form.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/control_window.h"
#include "platform/ui/look.h"
#include "platform/ui/menu_bar.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

namespace {

// Maps each table kind to its control class. Kind::Window yields null because the form is itself
// the window-kind control, built from WindowSpec.
std::unique_ptr<Control> MakeControl(Form& form, const ControlSpec& spec) {
    switch (spec.kind) {
        case Kind::Label:
            return std::make_unique<Label>(form, spec);
        case Kind::TransparentLabel:
            return std::make_unique<TransparentLabel>(form, spec);
        case Kind::EditBox:
            return std::make_unique<EditBox>(form, spec);
        case Kind::ComboBox:
            return std::make_unique<ComboBox>(form, spec);
        case Kind::ListView:
            return std::make_unique<ListView>(form, spec);
        case Kind::TabControl:
            return std::make_unique<TabControl>(form, spec);
        case Kind::PictureBox:
            return std::make_unique<PictureBox>(form, spec);
        case Kind::Canvas:
            return std::make_unique<Canvas>(form, spec);
        case Kind::Frame:
            return std::make_unique<Frame>(form, spec);
        case Kind::PictureButton:
            return std::make_unique<PictureButton>(form, spec);
        case Kind::Button:
            return std::make_unique<Button>(form, spec);
        case Kind::CheckBox:
            return std::make_unique<CheckBox>(form, spec);
        case Kind::HyperlinkLabel:
            return std::make_unique<HyperlinkLabel>(form, spec);
        case Kind::VScrollBar:
            return std::make_unique<VScrollBar>(form, spec);
        case Kind::Timer:
            return std::make_unique<Timer>(form, spec);
        case Kind::HtmlView:
            return std::make_unique<HtmlView>(form, spec);
        case Kind::MenuItem:
            return std::make_unique<MenuItem>(form, spec);
        case Kind::Window:
            break;
    }
    return nullptr;
}

// Builds the form's own control spec from the table's geometry, with the caption as its text. The
// Control base then treats the form as a Window-kind control.
ControlSpec WindowSpec(const FormSpec& spec) {
    ControlSpec window;
    window.kind = Kind::Window;
    window.left = spec.left;
    window.top = spec.top;
    window.width = spec.width;
    window.height = spec.height;
    window.text = spec.caption;
    return window;
}

}  // namespace

// The thread that last loaded the form, or 0 before any Load.
DWORD FormThreadOf(const Form& form) {
    return form.thread_;
}

// The caption always comes first, even when empty, followed by each non-empty control text in
// table order. For example, caption "Settings" with control texts "", "OK" and "Cancel" gives
// {"Settings", "OK", "Cancel"}.
std::vector<std::string> FormTexts(const FormSpec& spec) {
    std::vector<std::string> texts{spec.caption};
    for (const ControlSpec& line : spec.controls) {
        if (!line.text.empty()) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

// The form passes itself as the form of its own base control.
Form::Form(const FormSpec& spec) : Control(*this, WindowSpec(spec)), captionBar_(spec.captionBar) {
    for (const ControlSpec& line : spec.controls) {
        // byName_ holds only the lines adopted so far. So a duplicate name aborts, and so does a
        // child listed before its parent: a parent must come earlier in the table.
        if (byName_.count(line.name) || (!line.parent.empty() && !byName_.count(line.parent))) {
            MissingControl(line.parent.empty() ? line.name : line.parent);
        }
        Adopt(MakeControl(*this, line));
    }
}

Form::~Form() {
    // The handlers may belong to the derived window, which is gone already.
    Created = nullptr;
    Activated = nullptr;
    Destroying = nullptr;
    CloseRequested = nullptr;
    Moved = nullptr;
    Resized = nullptr;
    LostFocus = nullptr;
    // Focus handlers on the controls are cleared for the same reason as the form's own handlers.
    for (const auto& control : controls_) {
        control->LostFocus = nullptr;
        control->GotFocus = nullptr;
    }
    // Win32 lets only the creating thread destroy a window, so DestroyWindow runs on the loading
    // thread.
    if (hwnd_ && IsWindow(hwnd_)) {
        RunOnThread(thread_, [&] { DestroyWindow(hwnd_); });
    }
    // Controls go before the window object they refer to.
    controls_.clear();
}

// Never returns: it reports the name on stderr and ends the process.
void Form::MissingControl(const std::string& name) {
    std::fprintf(stderr, "form: no control %s of that kind\n", name.c_str());
    std::abort();
}

// The object itself never moves, so the raw pointer kept in byName_ stays valid after the
// unique_ptr is moved into controls_.
Control& Form::Adopt(std::unique_ptr<Control> control) {
    Control* raw = control.get();
    byName_[raw->Name()] = raw;
    controls_.push_back(std::move(control));
    return *raw;
}

// Tries base#2, base#3 and so on, returning the first name not in use; base itself is never
// checked. For example, if "Button1#2" is taken, "Button1#3" is returned.
std::string Form::FreshName(const std::string& base) const {
    for (int n = 2;; ++n) {
        std::string name = base + "#" + std::to_string(n);
        if (!byName_.count(name)) {
            return name;
        }
    }
}

Control* Form::Find(const std::string& name) const {
    auto at = byName_.find(name);
    return at == byName_.end() ? nullptr : at->second;
}

// Raw pointers in adoption order; the form keeps ownership.
std::vector<Control*> Form::Controls() const {
    std::vector<Control*> all;
    for (const auto& control : controls_) {
        all.push_back(control.get());
    }
    return all;
}

// An empty parent gives the top-level items. Results are in table order, found by scanning every
// control on each call.
std::vector<MenuItem*> Form::MenuItems(const std::string& parent) const {
    std::vector<MenuItem*> items;
    for (const auto& control : controls_) {
        if (auto* item = dynamic_cast<MenuItem*>(control.get());
            item && item->parentName_ == parent) {
            items.push_back(item);
        }
    }
    return items;
}

// kMenuBarHeight as soon as any top-level menu item exists, otherwise 0.
int Form::MenuHeight() const {
    return MenuItems("").empty() ? 0 : kMenuBarHeight;
}

// The offset reported for children is none horizontally and the menu bar's height vertically.
POINT Form::ChildOffset() const {
    return {0, MenuHeight()};
}

const char* Form::ClassName() const {
    return "VerdelWindow";
}

// With a caption bar the window gets a system menu and a minimize box, but no sizing border or
// maximize box.
DWORD Form::Style() const {
    if (!captionBar_) {
        return WS_POPUP;
    }
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

void Form::CreateWindowIn(HWND owner) {
    ControlWindow::EnsureClass(ClassName());
    // The return value is not kept; hwnd_ is read afterwards, so it is filled during creation from
    // the this pointer passed as creation data.
    CreateWindowExA(0, ClassName(), text_.c_str(), Style(), place_.left, place_.top,
                    place_.right - place_.left, place_.bottom - place_.top, owner, nullptr, nullptr,
                    this);
    if (!hwnd_) {
        return;
    }
    // The menu bar is made before any control window.
    if (MenuHeight() > 0) {
        menuBar_ = CreateMenuBar(*this);
    }
    // Controls are created in table order, and parents precede children, so a parent's window
    // exists before its children are made. Menu items get no window of their own. A control whose
    // parent has no window is skipped, except a Timer, which falls back to the form window so its
    // WM_TIMER reaches Handle.
    for (const auto& control : controls_) {
        Control* parent = control->parentName_.empty() ? this : Find(control->parentName_);
        if (control->kind_ == Kind::MenuItem) {
            continue;
        }
        if (parent && parent->hwnd_) {
            control->CreateWindowIn(parent->hwnd_);
        } else if (control->kind_ == Kind::Timer) {
            control->CreateWindowIn(hwnd_);
        }
    }
}

void Form::Load(HWND owner, bool modal) {
    // A worker loading a window owned by a window thread's window: the
    // window thread loads it (a modal one keeps the worker waiting).
    DWORD ownerThread = owner ? GetWindowThreadProcessId(owner, nullptr) : 0;
    // For example, a worker thread loading a form owned by a UI-thread window gets a nonzero owner
    // thread that differs from its own. The load is then handed over.
    if (ownerThread != 0 && ownerThread != GetCurrentThreadId()) {
        // The repeated call runs on the owner's thread, where the thread check passes and the load
        // proceeds.
        RunOnThread(ownerThread, [&] { Load(owner, modal); });
        return;
    }
    if (Exists()) {
        Activate();
        return;
    }
    // Recorded before creation as the thread that will own the form's windows.
    thread_ = GetCurrentThreadId();
    modal_ = modal;
    CreateWindowIn(owner);
    if (!hwnd_) {
        return;
    }
    if (Created) {
        Created();
    }
    if (!hwnd_) {
        return;  // the creation handler destroyed it
    }
    // The owner is disabled only if it was enabled, and this is remembered. The loop then
    // re-enables only what it disabled, so a modal opened over an already disabled owner leaves it
    // disabled.
    bool ownerWasEnabled = modal && owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    if (visible_) {
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
    }
    // Blocks here until the window is gone.
    if (modal) {
        RunModalLoop(owner, ownerWasEnabled);
    }
}

// Pumps every message of the thread, not only this window's. The handle is copied because hwnd_
// may change once the window is destroyed.
void Form::RunModalLoop(HWND owner, bool ownerWasEnabled) {
    HWND self = hwnd_;
    MSG msg;
    while (IsWindow(self)) {
        // GetMessageA returns 0 on WM_QUIT; the quit is posted again so the enclosing loop also
        // ends.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));  // the outer loop ends too
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Focus returns to the owner only once it is usable again.
    if (ownerWasEnabled && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        SetForegroundWindow(owner);
    }
    modal_ = false;
}

bool Form::Exists() const {
    // Evaluated on the form's thread; false before Load and after destruction.
    return OnFormThread([&] { return hwnd_ != nullptr && IsWindow(hwnd_) != FALSE; });
}

void Form::Destroy() {
    // Does nothing when the window was never created.
    OnFormThread([&] {
        if (hwnd_) {
            DestroyWindow(hwnd_);
        }
    });
}

void Form::Activate() {
    OnFormThread([&] {
        if (hwnd_) {
            ShowWindow(hwnd_, SW_SHOW);
            SetForegroundWindow(hwnd_);
        }
    });
}

void Form::Restore() {
    OnFormThread([&] {
        if (hwnd_) {
            ShowWindow(hwnd_, SW_RESTORE);
        }
    });
}

// Fills the client area with the face colour before the children draw.
void Form::Paint(Painter& painter) {
    painter.Fill(painter.Whole(), look::kFace);
}

// A returned value ends handling with that result; nullopt leaves the message to the caller.
std::optional<LRESULT> Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // A handler returning false vetoes the close. Without a handler the window always
            // closes.
            if (CloseRequested && !CloseRequested()) {
                return 0;
            }
            DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            if (Destroying) {
                Destroying();
            }
            return 0;
        case WM_ACTIVATE:
            // Fires only on activation, not deactivation. It returns nullopt so normal activation
            // still happens.
            if (LOWORD(wParam) != WA_INACTIVE && Activated) {
                Activated();
            }
            return std::nullopt;
        case WM_MOVE:
            if (Moved) {
                Moved();
            }
            return 0;
        case WM_SIZE:
            // The low word of lParam is the new client width, and the menu bar is stretched to it.
            if (menuBar_) {
                ResizeMenuBar(menuBar_, LOWORD(lParam));
            }
            if (Resized) {
                Resized();
            }
            return 0;
        case WM_TIMER:
            // wParam is the timer id. The first Timer with that id fires, and unknown ids are
            // swallowed.
            for (const auto& control : controls_) {
                if (auto* timer = dynamic_cast<Timer*>(control.get());
                    timer && timer->TimerId() == wParam) {
                    if (timer->Ticked) {
                        timer->Ticked();
                    }
                    return 0;
                }
            }
            return 0;
        default:
            return std::nullopt;
    }
}

// Drains the queue without blocking. On WM_QUIT it posts the quit again and stops, so the caller's
// loop ends.
void DoEvents() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace ui
