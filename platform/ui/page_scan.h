#pragma once
// Reading a page for what the HTML view shows of it without a web engine:
// its visible text in rough lines, the links that open a new window, and
// the Flash movies it embeds, in reading order. Tags and attribute names
// in any case; values in either kind of quotes or none. A tag cut off by
// the end of the page counts as not written. Texts are GBK bytes.
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A Flash movie of the page: an <embed> with the Flash type or a .swf
// source, or an <object> whose movie (its "movie" or "src" parameter, else
// its data) has the Flash type or is a .swf; such an object's inner
// content (a nested <embed> most of all) is its fallback and not shown.
struct EmbeddedMovie {
    std::string address;  // as written in the page, entities decoded
    std::string wmode;    // lower case, blanks dropped; empty when absent
    std::string width;    // as written ("100%", "480"); empty when absent
    std::string height;

    // A windowed movie gets a plug-in window of its own; "opaque" and
    // "transparent" movies are drawn into the page.
    bool Windowed() const { return wmode != "opaque" && wmode != "transparent"; }
    bool operator==(const EmbeddedMovie&) const = default;
};

struct PageBlock {
    enum class Kind {
        Text,           // a line of visible text, blanks collapsed
        NewWindowLink,  // a link whose target opens a new window
        Movie,
    };
    Kind kind = Kind::Text;
    std::string text;     // the line; a link's text (its address when it has none)
    std::string address;  // a link's href, as written
    EmbeddedMovie movie;
    bool operator==(const PageBlock&) const = default;
};

std::vector<PageBlock> ScanPage(std::string_view html);

// Whether a link's target asks for a new window: "_blank", or a window
// name ("_self", "_parent", "_top" and the empty target stay in the page).
bool TargetOpensNewWindow(std::string_view target);

}  // namespace ui
