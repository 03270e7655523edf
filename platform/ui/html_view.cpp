// The HTML view: its address, and the content window that shows the page
// (page_window.h) filling the view's window.
#include "platform/ui/browser.h"
#include "platform/ui/control_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/look.h"
#include "platform/ui/page_window.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

const char* HtmlView::ClassName() const {
    return "Shell Embedding";
}

// The page's new-window requests go through RequestNewWindow. An address set before creation is
// navigated once the content window exists.
void HtmlView::CreateWindowIn(HWND parent) {
    Control::CreateWindowIn(parent);
    if (!hwnd_) {
        return;
    }
    content_ = PageWindow::Create(
        hwnd_, [this](const std::string& address) { RequestNewWindow(address); });
    if (PageWindow* page = PageWindow::Of(content_); page && !address_.empty()) {
        page->Navigate(address_);
    }
}

std::string HtmlView::Address() const {
    return OnFormThread([&] { return address_; });
}

void HtmlView::SetAddress(const std::string& address) {
    OnFormThread([&] {
        // The address is stored even without a window, and AddressChanged fires on every call,
        // including a repeat of the same address.
        address_ = address;
        if (PageWindow* page = PageWindow::Of(content_)) {
            page->Navigate(address);
        }
        if (AddressChanged) {
            AddressChanged();
        }
    });
}

HWND HtmlView::ContentWindow() const {
    return OnFormThread([&] { return content_ && IsWindow(content_) ? content_ : nullptr; });
}

bool HtmlView::RequestNewWindow(const std::string& address) {
    return OnFormThread([&] {
        // With no handler every request is allowed.
        bool allowed = !NewWindowRequested || NewWindowRequested(address);
        if (allowed) {
            OpenAddress(address);
        }
        return allowed;
    });
}

void HtmlView::Paint(Painter& painter) {
    painter.Fill(painter.Whole(), look::kWindow);
}

std::optional<LRESULT> HtmlView::Handle(UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_SIZE && content_ && IsWindow(content_)) {
        // lParam carries the new client width and height, so the content always fills the view.
        MoveWindow(content_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return std::nullopt;
}

// Copies the address and handlers but not the content window; the copy navigates when its own
// window is created.
std::unique_ptr<Control> HtmlView::Clone(Form& form, const ControlSpec& spec) const {
    auto copy = std::make_unique<HtmlView>(form, spec);
    copy->address_ = address_;
    copy->NewWindowRequested = NewWindowRequested;
    copy->AddressChanged = AddressChanged;
    return copy;
}

}  // namespace ui
