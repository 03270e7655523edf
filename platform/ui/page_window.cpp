/*
 * Turns an address into page blocks and draws them in a child window whose PageWindow lives in a
 * window property from creation to WM_NCDESTROY. Navigate bumps a generation counter, then either
 * shows blocks at once or hands a fetch to a worker that stores its result in a shared, locked
 * inbox and posts kPageArrived. Show posts kMakePlugins so windowed movies get plug-in windows on
 * a later turn. Layout is rebuilt from blocks_ and the client size for painting, hit-testing and
 * plug-in placement. Posted messages carry their generation and are dropped once it no longer
 * matches.
 */
#include "platform/ui/page_window.h"
#include "platform/ui/control_window.h"

#include <map>
#include <mutex>

#include "platform/inet/url_reader.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/threads.h"
#include "platform/ui/controls.h"
#include "platform/ui/look.h"
#include "platform/ui/page_address.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

namespace {

// The window property holding the PageWindow that Create allocates; Proc reads it on each message,
// and WM_NCDESTROY removes it and frees the object.
constexpr const char* kPageProperty = "VerdelPage";
// Posted to the window itself; wParam: the generation they belong to.
constexpr UINT kPageArrived = WM_APP + 0x51;
constexpr UINT kMakePlugins = WM_APP + 0x52;

constexpr COLORREF kMovieSpace = RGB(0, 0, 0);

void EnsureClass(WNDPROC proc) {
    RegisterClassOnce(HtmlView::kContentClass, proc);
}

// A width or height as written ("100%", "480", "480px") within the room
// there is; fallback when it says nothing we read.
int Length(const std::string& written, int room, int fallback) {
    // Leading digits are the number and the rest the unit: "480px" or "480" give 480, "50%" of a
    // 640 room gives 320, "12em" or "" give fallback. Reading stops once the value reaches 100000
    // so the long cannot overflow; "1234567" stops at 123456 and its leftover "7" is no unit, so
    // it gives fallback.
    std::size_t digits = 0;
    long value = 0;
    while (digits < written.size() && written[digits] >= '0' && written[digits] <= '9' &&
           value < 100000) {
        value = value * 10 + (written[digits] - '0');
        ++digits;
    }
    if (digits == 0) {
        return fallback;
    }
    std::string unit = written.substr(digits);
    if (unit == "%") {
        return int(value * room / 100);
    }
    return unit.empty() || unit == "px" ? int(value) : fallback;
}

// Both sizes are "100%" of the client area, and the empty wmode makes the movie windowed.
PageBlock WholeViewMovie(const std::string& address) {
    return PageBlock{PageBlock::Kind::Movie, {}, {}, EmbeddedMovie{address, {}, "100%", "100%"}};
}

bool HasWindowedMovie(const std::vector<PageBlock>& blocks) {
    for (const PageBlock& block : blocks) {
        if (block.kind == PageBlock::Kind::Movie && block.movie.Windowed()) {
            return true;
        }
    }
    return false;
}

}  // namespace

// What a fetch worker leaves for the window, by generation.
struct PageWindow::Inbox {
    struct Result {
        bool ok = false;
        std::string body;
    };
    // Locked by the worker when it stores a result and by TakeFetched when it removes one, on
    // different threads.
    std::mutex mutex;
    std::map<unsigned, Result> results;
};

namespace {

// Owned by the worker thread once CreateThread succeeds; deliver captures the inbox rather than
// the PageWindow, so a worker outliving its window still writes to live memory.
struct FetchJob {
    std::string address;
    unsigned generation;
    HWND window;
    std::function<void(bool ok, std::string body)> deliver;
};

DWORD FetchThread(void* parameter) {
    std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(parameter));
    std::string body;
    bool ok = ReadUrl(job->address, body);
    // The result is stored before the message is posted, so TakeFetched finds it when kPageArrived
    // arrives.
    job->deliver(ok, std::move(body));
    PostMessageA(job->window, kPageArrived, job->generation, 0);
    return 0;
}

}  // namespace

PageWindow::PageWindow(HWND window, NewWindowRequest newWindow)
    : window_(window), newWindow_(std::move(newWindow)), inbox_(std::make_shared<Inbox>()) {}

HWND PageWindow::Create(HWND parent, NewWindowRequest newWindow) {
    EnsureClass(&PageWindow::Proc);
    RECT client{};
    GetClientRect(parent, &client);
    HWND window =
        CreateWindowExA(0, HtmlView::kContentClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                        0, client.right, client.bottom, parent, nullptr, nullptr, nullptr);
    if (window) {
        // The property is set only after CreateWindowExA returns, so messages sent during creation
        // find no page and Proc answers them itself.
        SetPropA(window, kPageProperty, new PageWindow(window, std::move(newWindow)));
    }
    return window;
}

PageWindow* PageWindow::Of(HWND window) {
    return window && IsWindow(window) ? static_cast<PageWindow*>(GetPropA(window, kPageProperty))
                                      : nullptr;
}

LRESULT PageWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PageWindow* page = static_cast<PageWindow*>(GetPropA(window, kPageProperty));
    if (!page) {
        // Erasing is suppressed even before the page exists, so the view does not flash before its
        // first paint.
        if (message == WM_ERASEBKGND) {
            return 1;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // WM_NCDESTROY is the last message a window gets; the property is removed first, so later
    // lookups see null.
    if (message == WM_NCDESTROY) {
        RemovePropA(window, kPageProperty);
        delete page;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return page->Handle(message, wParam, lParam);
}

LRESULT PageWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            // Percent sizes and line widths depend on the client size, so plug-ins move and the
            // whole view repaints.
            MovePlugins();
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        case kPageArrived:
            TakeFetched(unsigned(wParam));
            return 0;
        case kMakePlugins:
            MakePlugins(unsigned(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            // A click counts only when press and release land on the same link; pressedLink_ holds
            // its index into blocks_, or -1.
            pressedLink_ = LinkAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP: {
            int link = LinkAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            bool clicked = link >= 0 && link == pressedLink_;
            pressedLink_ = -1;
            if (clicked && newWindow_) {
                // The handler may load another page, or end this window.
                std::string address = ResolveAddress(address_, blocks_[std::size_t(link)].address);
                NewWindowRequest newWindow = newWindow_;
                newWindow(address);
            }
            return 0;
        }
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
    }
}

void PageWindow::Navigate(const std::string& address) {
    // Results and plug-in requests already posted for the earlier address carry the old generation
    // and are ignored from here on.
    ++generation_;
    address_ = address;
    DropPlugins();
    blocks_.clear();
    loading_ = false;
    pressedLink_ = -1;
    switch (KindOfAddress(address)) {
        case AddressKind::Empty:
        case AddressKind::Blank:
            Show({});
            return;
        case AddressKind::Unsupported:
            ShowError();
            return;
        case AddressKind::Web:
            if (IsMovieAddress(address)) {
                Show({WholeViewMovie(address)});  // the plug-in fetches its movie itself
            } else {
                StartFetch();
            }
            return;
        case AddressKind::LocalFile:
            break;
    }
    std::string path = LocalPathOf(address);
    // A local movie shows only when its path is an existing file; a missing path or a directory
    // shows the error page.
    if (IsMovieAddress(address)) {
        if (files::Exists(path) && !files::IsDirectory(path)) {
            Show({WholeViewMovie(address)});
        } else {
            ShowError();
        }
        return;
    }
    std::string html;
    if (files::ReadWholeFile(path, &html)) {
        ShowPage(html);
    } else {
        ShowError();
    }
}

void PageWindow::Show(std::vector<PageBlock> blocks) {
    // The blocks repaint at once; plug-in windows come later through kMakePlugins, tagged with the
    // generation so a navigation in between cancels them.
    blocks_ = std::move(blocks);
    InvalidateRect(window_, nullptr, FALSE);
    if (HasWindowedMovie(blocks_)) {
        PostMessageA(window_, kMakePlugins, generation_, 0);
    }
}

void PageWindow::ShowPage(const std::string& html) {
    Show(ScanPage(html));
}

void PageWindow::ShowError() {
    // Two text lines: the title, then the address that failed.
    Show({PageBlock{PageBlock::Kind::Text, kPageErrorTitle, {}, {}},
          PageBlock{PageBlock::Kind::Text, address_, {}, {}}});
}

void PageWindow::StartFetch() {
    loading_ = true;
    // The lambda holds the inbox and a copy of the generation, never this, so it stays valid
    // whatever happens to the window while the worker runs.
    std::shared_ptr<Inbox> inbox = inbox_;
    unsigned generation = generation_;
    auto* job =
        new FetchJob{address_, generation, window_, [inbox, generation](bool ok, std::string body) {
                         std::lock_guard guard(inbox->mutex);
                         inbox->results[generation] = Inbox::Result{ok, std::move(body)};
                     }};
    HANDLE thread = CreateThread(nullptr, 0, &FetchThread, job, 0, nullptr);
    // Without a thread the job is still ours to free, and the page ends as an error instead of
    // loading forever.
    if (!thread) {
        delete job;
        loading_ = false;
        ShowError();
        return;
    }
    CloseHandle(thread);
}

void PageWindow::TakeFetched(unsigned generation) {
    Inbox::Result result;
    {
        std::lock_guard guard(inbox_->mutex);
        // The entry is erased even when its generation is stale, so results of pages already left
        // do not stay in the map.
        auto found = inbox_->results.find(generation);
        if (found == inbox_->results.end()) {
            return;
        }
        result = std::move(found->second);
        inbox_->results.erase(found);
    }
    if (generation != generation_) {
        return;  // a page left before it came
    }
    loading_ = false;
    if (result.ok) {
        ShowPage(result.body);
    } else {
        ShowError();
    }
}

void PageWindow::MakePlugins(unsigned generation) {
    // Stale requests and those after the plug-ins exist are dropped, so a page gets its plug-in
    // windows at most once.
    if (generation != generation_ || !plugins_.empty()) {
        return;
    }
    for (const Placed& placed : Layout()) {
        const PageBlock& block = *placed.block;
        if (block.kind == PageBlock::Kind::Movie && block.movie.Windowed()) {
            // Windows are appended in layout order of the windowed movies; MovePlugins pairs them
            // with rectangles by that order.
            if (HWND plugin = CreatePluginWindow(window_, placed.rect, block.movie, newWindow_)) {
                plugins_.push_back(plugin);
            }
        }
    }
}

void PageWindow::DropPlugins() {
    // The list is empty before any window is destroyed; clear makes the moved-from vector surely
    // empty.
    std::vector<HWND> plugins = std::move(plugins_);
    plugins_.clear();
    for (HWND plugin : plugins) {
        if (IsWindow(plugin)) {
            DestroyWindow(plugin);
        }
    }
}

std::vector<PageWindow::Placed> PageWindow::Layout() const {
    using namespace page_layout;
    RECT client{};
    GetClientRect(window_, &client);
    std::vector<Placed> placed;
    HDC dc = GetDC(window_);
    {
        // A zero-sized painter only selects the control font into the DC, so text widths measure
        // as they will be drawn.
        Painter measure(dc, 0, 0);
        int y = 0;
        for (const PageBlock& block : blocks_) {
            if (block.kind == PageBlock::Kind::Movie) {
                int width = Length(block.movie.width, client.right, kDefaultMovieWidth);
                int height = Length(block.movie.height, client.bottom, kDefaultMovieHeight);
                // Blocks stack top to bottom; a movie sits at the left edge, e.g. "50%" by "" in a
                // 640 by 480 client gives 320 by 150.
                placed.push_back(Placed{&block, RECT{0, y, width, y + height}});
                y += height;
                continue;
            }
            // A link's rectangle is only as wide as its text, so clicks beside it miss; text lines
            // reach to kIndent from the right edge.
            int right = block.kind == PageBlock::Kind::NewWindowLink
                            ? kIndent + measure.TextWidth(block.text)
                            : client.right - kIndent;
            placed.push_back(Placed{&block, RECT{kIndent, y, right, y + kLineHeight}});
            y += kLineHeight;
        }
    }
    ReleaseDC(window_, dc);
    return placed;
}

void PageWindow::MovePlugins() {
    std::size_t next = 0;
    for (const Placed& placed : Layout()) {
        const PageBlock& block = *placed.block;
        if (block.kind != PageBlock::Kind::Movie || !block.movie.Windowed()) {
            continue;
        }
        if (next >= plugins_.size()) {
            return;
        }
        const RECT& rect = placed.rect;
        MoveWindow(plugins_[next++], rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, TRUE);
    }
}

void PageWindow::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    {
        Painter painter(dc, client.right, client.bottom);
        // The whole client area is filled here because WM_ERASEBKGND does nothing; WS_CLIPCHILDREN
        // keeps this painting off the plug-in windows.
        painter.Fill(painter.Whole(), look::kWindow);
        for (const Placed& placed : Layout()) {
            const PageBlock& block = *placed.block;
            switch (block.kind) {
                case PageBlock::Kind::Text:
                    painter.Text(placed.rect, block.text, look::kText);
                    break;
                case PageBlock::Kind::NewWindowLink:
                    painter.Text(placed.rect, block.text, look::kLink, TextAlign::Left, false,
                                 true);
                    break;
                case PageBlock::Kind::Movie:
                    if (block.movie.Windowed()) {
                        painter.Fill(placed.rect, kMovieSpace);  // the plug-in's place
                    } else {
                        PaintStandIn(painter, placed.rect, block.movie.address);
                    }
                    break;
            }
        }
    }
    EndPaint(window_, &paint);
}

int PageWindow::LinkAt(POINT client) const {
    for (const Placed& placed : Layout()) {
        if (placed.block->kind == PageBlock::Kind::NewWindowLink &&
            PtInRect(&placed.rect, client)) {
            // Pointer difference gives the block's index in blocks_, the form pressedLink_ and the
            // click handler use.
            return int(placed.block - blocks_.data());
        }
    }
    return -1;
}

std::vector<RECT> PageWindow::LinkPlaces() const {
    std::vector<RECT> places;
    for (const Placed& placed : Layout()) {
        if (placed.block->kind == PageBlock::Kind::NewWindowLink) {
            places.push_back(placed.rect);
        }
    }
    return places;
}

std::vector<HWND> PageWindow::PluginWindows() const {
    std::vector<HWND> alive;
    for (HWND plugin : plugins_) {
        if (IsWindow(plugin)) {
            alive.push_back(plugin);
        }
    }
    return alive;
}

}  // namespace ui
