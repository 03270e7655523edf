#pragma once
// The window of class "Internet Explorer_Server" inside an HTML view: it
// loads an address and shows the page without a web engine. The page's
// visible text shows as rough lines and its new-window links as underlined
// lines that ask the view for a new window when clicked. Each Flash movie
// takes its place in the flow; a windowed one gets a plug-in window (a
// child of this window, see plugin_window.h) on a later turn of the loop,
// once the page is in, as a real plug-in comes up after its page.
//
// Local pages are read at once; web pages are fetched on a worker and
// shown on a later turn. A page that cannot be had shows an error page.
// All of it runs on the window's thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/page_scan.h"
#include "platform/ui/plugin_window.h"
#include "platform/window/window_types.h"

namespace ui {

namespace page_layout {
constexpr int kIndent = 4;       // text lines from the left edge
constexpr int kLineHeight = 18;  // one line of text or link
// A movie without a size of its own; a movie that is the whole address
// fills the view.
constexpr int kDefaultMovieWidth = 300;
constexpr int kDefaultMovieHeight = 150;
}  // namespace page_layout

// The first lines of the error page.
inline constexpr const char* kPageErrorTitle = "无法显示此网页";

class PageWindow {
  public:
    // A window filling parent's client area.
    static win::HWND Create(win::HWND parent, NewWindowRequest newWindow);
    // The page of such a window; null for other windows.
    static PageWindow* Of(win::HWND window);

    // Leaves the page shown now (its plug-in windows go at once) and loads
    // the address; the empty text leaves the view empty.
    void Navigate(const std::string& address);

    // What shows now, for those who look: the blocks of the page in order
    // (the error page's lines as text), and where its parts sit in the
    // window's client area.
    const std::vector<PageBlock>& Blocks() const { return blocks_; }
    bool Loading() const { return loading_; }
    std::vector<win::RECT> LinkPlaces() const;
    std::vector<win::HWND> PluginWindows() const;

  private:
    struct Placed {
        const PageBlock* block;
        win::RECT rect;
    };
    struct Inbox;

    PageWindow(win::HWND window, NewWindowRequest newWindow);
    static win::LRESULT Proc(win::HWND window, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);
    win::LRESULT Handle(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    void Show(std::vector<PageBlock> blocks);
    void ShowPage(const std::string& html);
    void ShowError();
    void StartFetch();
    void TakeFetched(unsigned generation);
    void MakePlugins(unsigned generation);
    void DropPlugins();
    std::vector<Placed> Layout() const;
    void MovePlugins();
    void Paint();
    int LinkAt(win::POINT client) const;

    win::HWND window_;
    NewWindowRequest newWindow_;
    std::string address_;
    unsigned generation_ = 0;  // one more for every address loaded
    std::vector<PageBlock> blocks_;
    bool loading_ = false;
    std::vector<win::HWND> plugins_;  // in the order of the windowed movies
    int pressedLink_ = -1;
    std::shared_ptr<Inbox> inbox_;
};

}  // namespace ui
