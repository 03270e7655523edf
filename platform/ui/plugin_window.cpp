#include "platform/ui/plugin_window.h"

#include "platform/ui/control_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/look.h"
#include "platform/ui/page_address.h"
#include "platform/ui/popup_menu.h"
#include "platform/window/window.h"

namespace ui {

using namespace win;

namespace {

// The property name that CreatePluginWindow, PluginOf and the WM_NCDESTROY case must all share.
constexpr const char* kPluginProperty = "VerdelPlugin";
constexpr COLORREF kStandInBorder = RGB(96, 96, 96);
constexpr COLORREF kStandInText = RGB(230, 230, 230);
constexpr int kPadding = 12;

// Owned by its window through the property, from creation until WM_NCDESTROY deletes it; menu
// keeps the last pop-up this window opened.
struct Plugin {
    EmbeddedMovie movie;
    NewWindowRequest newWindow;
    HWND menu = nullptr;
};

Plugin* PluginOf(HWND window) {
    return static_cast<Plugin*>(GetPropA(window, kPluginProperty));
}

void OpenContextMenu(HWND window, Plugin& plugin, POINT client) {
    POINT screen = client;
    ClientToScreen(window, &screen);
    // The address and callback are copied into the entry's action, so choosing the entry does not
    // need this Plugin to still exist.
    std::string address = plugin.movie.address;
    NewWindowRequest newWindow = plugin.newWindow;
    std::vector<PopupEntry> entries{
        {kPluginMenuNotice, false, nullptr},
        {"-", false, nullptr},
        {kPluginMenuOpenMovie, true,
         [address, newWindow] {
             if (newWindow) {
                 newWindow(address);
             }
         }},
    };
    // The handle is kept so WM_DESTROY can close this menu but leave alone one opened since by
    // another window.
    plugin.menu = ShowPopupMenu(window, screen, std::move(entries));
}

void PaintWindow(HWND window, const Plugin& plugin) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    {
        // The inner scope ends the Painter before EndPaint releases the DC.
        Painter painter(dc, client.right, client.bottom);
        PaintStandIn(painter, client, plugin.movie.address);
    }
    EndPaint(window, &paint);
}

LRESULT PluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Plugin* plugin = PluginOf(window);
    // Messages sent before SetPropA runs in CreatePluginWindow, such as those during
    // CreateWindowExA, or after the property is removed get default handling.
    if (!plugin) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
        case WM_PAINT:
            PaintWindow(window, *plugin);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_RBUTTONDOWN:
            // The press is swallowed; the menu opens on the release below.
            return 0;
        case WM_RBUTTONUP:
            OpenContextMenu(window, *plugin, PointOf(lParam));
            return 0;
        case WM_DESTROY:
            if (plugin->menu && CurrentPopupMenu() == plugin->menu) {
                ClosePopupMenu();
            }
            return 0;
        case WM_NCDESTROY:
            // The property is removed before the delete, so a later PluginOf on this handle finds
            // nothing.
            RemovePropA(window, kPluginProperty);
            delete plugin;
            return DefWindowProcA(window, message, wParam, lParam);
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void EnsureClass() {
    RegisterClassOnce(HtmlView::kPluginClass, &PluginProc);
}

}  // namespace

HWND CreatePluginWindow(HWND page, const RECT& place, const EmbeddedMovie& movie,
                        NewWindowRequest newWindow) {
    EnsureClass();
    HWND window =
        CreateWindowExA(0, HtmlView::kPluginClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        place.left, place.top, place.right - place.left, place.bottom - place.top,
                        page, nullptr, nullptr, nullptr);
    // When creation fails, no Plugin is allocated and null is returned.
    if (window) {
        SetPropA(window, kPluginProperty, new Plugin{movie, std::move(newWindow), nullptr});
    }
    return window;
}

EmbeddedMovie MovieOf(HWND plugin) {
    // IsWindow is checked before the property lookup; a window without the property gives an empty
    // movie.
    Plugin* found = plugin && IsWindow(plugin) ? PluginOf(plugin) : nullptr;
    return found ? found->movie : EmbeddedMovie{};
}

std::vector<std::string> StandInLines(const std::string& movieAddress) {
    std::string ids = MovieIdQuery(movieAddress);
    return {
        "影片：" + movieAddress,
        "编号：" + (ids.empty() ? std::string("（无）") : ids),
        "此处没有 Flash 播放器，影片不能播放。",
    };
}

void PaintStandIn(Painter& painter, const RECT& rect, const std::string& movieAddress) {
    painter.Fill(rect, kStandInBack);
    painter.Frame(rect, kStandInBorder);
    std::string text;
    for (const std::string& line : StandInLines(movieAddress)) {
        // Lines are joined with a newline between them and none at the end.
        text += (text.empty() ? "" : "\n") + line;
    }
    // Text is inset 12 px on every side, e.g. a rect of 0,0,200,100 leaves 12,12,188,88.
    RECT inner{rect.left + kPadding, rect.top + kPadding, rect.right - kPadding,
               rect.bottom - kPadding};
    painter.Text(inner, text, kStandInText, TextAlign::Left, true);
}

}  // namespace ui
