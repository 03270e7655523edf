// The scan walks the page once: runs of text between tags (entities
// decoded, blanks collapsed) and tags, as a forgiving reader of hand-written
// pages takes them. Objects are kept open on a stack until their end tag (or
// the page's end) decides whether they are a movie or show their fallback.
#include "platform/ui/page_scan.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/kernel/codepage.h"
#include "platform/ui/page_address.h"

namespace ui {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Folds only ASCII letters, so GBK bytes pass unchanged.
std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = Lower(c);
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// A byte from 0x81 to 0xFE opens a GBK two-byte character; Builder::Text copies the byte after it
// along with it, so the pair is copied together.
bool IsLeadByte(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// ---- entities ----

std::string CodePointText(unsigned long codePoint) {
    // Zero and code points beyond the 16-bit range become "?"; ASCII stays a single byte, and any
    // other value goes through one UTF-16 unit to GBK.
    if (codePoint == 0 || codePoint > 0xFFFF) {
        return "?";
    }
    if (codePoint < 0x80) {
        return std::string(1, char(codePoint));
    }
    return codepage::Utf16ToGbk(std::u16string(1, char16_t(codePoint)));
}

// The text of the entity whose name (between "&" and ";") is given.
std::optional<std::string> EntityText(std::string_view name) {
    // Names are matched case-sensitively, so "&AMP;" stays as written.
    static const std::pair<const char*, const char*> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
    };
    for (auto& [entity, text] : kNamed) {
        if (name == entity) {
            return std::string(text);
        }
    }
    if (name.size() < 2 || name[0] != '#') {
        return std::nullopt;
    }
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
    // At most six digits are read, so value stays small; "#65" and "#x41" both give "A", while
    // "#", "#x" or a stray letter give no entity.
    if (digits.empty() || digits.size() > 6) {
        return std::nullopt;
    }
    unsigned long value = 0;
    for (char c : digits) {
        int digit = c >= '0' && c <= '9'                        ? c - '0'
                    : hex && Lower(c) >= 'a' && Lower(c) <= 'f' ? Lower(c) - 'a' + 10
                                                                : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * (hex ? 16 : 10) + unsigned(digit);
    }
    return CodePointText(value);
}

std::string DecodeEntities(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            std::size_t end = text.find(';', i + 1);
            // end - i <= 10 limits the name to nine characters, so an "&" with no nearby ";" stays
            // literal: "a&lt;b" gives "a<b", and "&bogus;" is copied unchanged.
            if (end != std::string_view::npos && end - i <= 10) {
                if (auto decoded = EntityText(text.substr(i + 1, end - i - 1))) {
                    out += *decoded;
                    i = end;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

// ---- markup ----

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case

    // The first attribute of that name; empty when absent.
    std::string Attribute(std::string_view attribute) const {
        // Duplicate attribute names never enter the list, so the first occurrence wins.
        for (auto& [name, value] : attributes) {
            if (name == attribute) {
                return value;
            }
        }
        return {};
    }
    bool Has(std::string_view attribute) const {
        for (auto& entry : attributes) {
            if (entry.first == attribute) {
                return true;
            }
        }
        return false;
    }
};

// What a "<" starts.
struct Markup {
    // Text means the "<" is a plain character, Skip means a comment or similar was passed over,
    // TagRead carries a tag, and Cut means the markup runs unfinished to the page's end.
    enum class Kind { Text, Skip, TagRead, Cut } kind = Kind::Text;
    Tag tag;
    std::size_t end = 0;  // just behind the markup
};

std::size_t SkipBlanks(std::string_view html, std::size_t at) {
    while (at < html.size() && IsBlank(html[at])) {
        ++at;
    }
    return at;
}

// Comments, declarations and processing instructions: up to their end.
Markup SkipUpTo(std::string_view html, std::size_t from, std::string_view terminator) {
    std::size_t end = html.find(terminator, from);
    if (end == std::string_view::npos) {
        return {Markup::Kind::Cut, {}, html.size()};
    }
    return {Markup::Kind::Skip, {}, end + terminator.size()};
}

// The attributes of a start tag from `at` to its ">".
Markup ReadAttributes(std::string_view html, std::size_t at, Tag tag) {
    const std::size_t n = html.size();
    while (true) {
        // Slashes are skipped like blanks, so "<embed src=x />" reads the same as "<embed src=x>".
        while (at < n && (IsBlank(html[at]) || html[at] == '/')) {
            ++at;
        }
        if (at >= n) {
            return {Markup::Kind::Cut, {}, n};
        }
        if (html[at] == '>') {
            return {Markup::Kind::TagRead, std::move(tag), at + 1};
        }
        std::size_t nameStart = at++;  // a leading "=" belongs to the name
        while (at < n && !IsBlank(html[at]) && html[at] != '/' && html[at] != '>' &&
               html[at] != '=') {
            ++at;
        }
        std::string name = Lowered(html.substr(nameStart, at - nameStart));
        std::string value;
        std::size_t afterName = SkipBlanks(html, at);
        // A name without "=" gets an empty value but still counts for Has. A quote without its
        // closing quote cuts the page; an unquoted value runs to the next blank or ">" and keeps
        // any "/", so "href=/x/" gives "/x/".
        if (afterName < n && html[afterName] == '=') {
            at = SkipBlanks(html, afterName + 1);
            if (at >= n) {
                return {Markup::Kind::Cut, {}, n};
            }
            char quote = html[at];
            if (quote == '\'' || quote == '"') {
                std::size_t close = html.find(quote, at + 1);
                if (close == std::string_view::npos) {
                    return {Markup::Kind::Cut, {}, n};
                }
                value = DecodeEntities(html.substr(at + 1, close - at - 1));
                at = close + 1;
            } else {
                std::size_t start = at;
                while (at < n && !IsBlank(html[at]) && html[at] != '>') {
                    ++at;
                }
                value = DecodeEntities(html.substr(start, at - start));
            }
        }
        if (!tag.Has(name)) {
            tag.attributes.emplace_back(std::move(name), std::move(value));
        }
    }
}

Markup ReadMarkup(std::string_view html, std::size_t at) {
    const std::size_t n = html.size();
    // A "<" as the page's last character, or one not followed by a letter as in "a < b", is plain
    // text, and scanning resumes just behind it.
    if (at + 1 >= n) {
        return {Markup::Kind::Text, {}, at + 1};
    }
    char next = html[at + 1];
    if (next == '!') {
        // Comments run to "-->"; other "<!" and "<?" markup runs to the next ">".
        return html.substr(at, 4) == "<!--" ? SkipUpTo(html, at + 4, "-->")
                                            : SkipUpTo(html, at + 2, ">");
    }
    if (next == '?') {
        return SkipUpTo(html, at + 2, ">");
    }
    bool closing = next == '/';
    std::size_t nameStart = at + (closing ? 2 : 1);
    // A "</" not followed by a letter is passed over up to its ">".
    if (nameStart >= n || !IsLetter(html[nameStart])) {
        return closing ? SkipUpTo(html, at + 2, ">") : Markup{Markup::Kind::Text, {}, at + 1};
    }
    std::size_t nameEnd = nameStart;
    // The name stops at a blank, "/" or ">", so "<br/>" names "br".
    while (nameEnd < n && !IsBlank(html[nameEnd]) && html[nameEnd] != '/' && html[nameEnd] != '>') {
        ++nameEnd;
    }
    Tag tag;
    tag.name = Lowered(html.substr(nameStart, nameEnd - nameStart));
    tag.closing = closing;
    if (closing) {
        // An end tag's attributes are ignored: everything up to its ">" is skipped.
        Markup skipped = SkipUpTo(html, nameEnd, ">");
        if (skipped.kind == Markup::Kind::Cut) {
            return skipped;
        }
        return {Markup::Kind::TagRead, std::move(tag), skipped.end};
    }
    return ReadAttributes(html, nameEnd, std::move(tag));
}

// Elements whose content is no page text.
bool IsRawText(const std::string& name) {
    return name == "script" || name == "style" || name == "title";
}

// Where the end tag of a raw-text element starts; npos when it has none.
std::size_t RawTextEnd(std::string_view html, std::size_t from, const std::string& name) {
    for (std::size_t at = html.find("</", from); at != std::string_view::npos;
         at = html.find("</", at + 2)) {
        // A match needs the name, letters in any case, followed by a blank, ">", "/" or the page's
        // end, so "</scriptx>" does not close a script.
        std::size_t after = at + 2 + name.size();
        if (Lowered(html.substr(at + 2, name.size())) == name &&
            (after >= html.size() || IsBlank(html[after]) || html[after] == '>' ||
             html[after] == '/')) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool IsLineBreaking(const std::string& name) {
    static const char* const kBlocks[] = {
        "br", "p",          "div", "li", "ul",   "ol",     "tr",     "table",   "h1",      "h2",
        "h3", "h4",         "h5",  "h6", "hr",   "body",   "html",   "head",    "center",  "pre",
        "dl", "blockquote", "dt",  "dd", "form", "header", "footer", "section", "article", "nav",
    };
    for (const char* block : kBlocks) {
        if (name == block) {
            return true;
        }
    }
    return false;
}

bool IsFlashType(std::string_view type) {
    return Lowered(Trimmed(type)) == "application/x-shockwave-flash";
}

std::string WindowMode(std::string_view wmode) {
    return Lowered(Trimmed(wmode));
}

// ---- building the blocks ----

class Builder {
  public:
    void Text(std::string_view text) {
        // Text goes into the open new-window link when there is one, else into the current line.
        // space_ records a pending blank, set only when the line already has text, and is written
        // only before the next non-blank, so "  a \n b " becomes "a b".
        std::string& line = link_ ? link_->text : line_;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (IsBlank(c)) {
                space_ = !line.empty();
                continue;
            }
            if (space_) {
                line += ' ';
                space_ = false;
            }
            line += c;
            if (IsLeadByte(c) && i + 1 < text.size()) {
                line += text[++i];
            }
        }
    }

    void Open(const Tag& tag) {
        const std::string& name = tag.name;
        if (name == "a") {
            OpenLink(tag);
        } else if (name == "embed") {
            Embed(tag);
        } else if (name == "object") {
            EndLink();
            FlushLine();
            // From here until the matching end tag, Sink sends every block into this frame's
            // fallback.
            objects_.push_back(ObjectFrame{tag, {}, {}});
        } else if (name == "param") {
            Param(tag);
        } else if (name == "td" || name == "th") {
            // A table cell adds a blank so neighbouring cells do not run together; Text drops it
            // when the line is still empty.
            Text(" ");
        } else if (IsLineBreaking(name) && !link_) {
            FlushLine();
        }
    }

    void Close(const std::string& name) {
        if (name == "a") {
            EndLink();
        } else if (name == "object") {
            // An end tag with no open object is ignored.
            if (!objects_.empty()) {
                EndObject();
            }
        } else if (IsLineBreaking(name) && !link_) {
            FlushLine();
        }
    }

    // Closes what the page left open: the link, then each object from innermost out, each deciding
    // between movie and fallback, and last the pending line.
    std::vector<PageBlock> Finish() {
        EndLink();
        while (!objects_.empty()) {
            EndObject();
        }
        FlushLine();
        return std::move(out_);
    }

  private:
    struct ObjectFrame {
        Tag tag;
        Tag params;  // the <param>s inside it, by name
        std::vector<PageBlock> fallback;
    };
    struct OpenedLink {
        std::string href;
        std::string text;
    };

    // Nested objects fill each other's fallback; only the outermost level writes to out_.
    std::vector<PageBlock>& Sink() { return objects_.empty() ? out_ : objects_.back().fallback; }

    void Emit(PageBlock block) { Sink().push_back(std::move(block)); }

    void FlushLine() {
        if (!line_.empty()) {
            Emit(PageBlock{PageBlock::Kind::Text, line_, {}, {}});
        }
        line_.clear();
        space_ = false;
    }

    void OpenLink(const Tag& tag) {
        EndLink();
        // Only a link with an href and a target that opens a new window becomes its own block; any
        // earlier open link ends first.
        if (!tag.Has("href") || !TargetOpensNewWindow(tag.Attribute("target"))) {
            return;  // its text flows on with the line
        }
        FlushLine();
        link_ = OpenedLink{tag.Attribute("href"), {}};
    }

    void EndLink() {
        if (!link_) {
            return;
        }
        OpenedLink link = std::move(*link_);
        link_.reset();
        space_ = false;
        // An empty link text falls back to the trimmed href; the href kept in the block stays
        // untrimmed.
        std::string text = link.text.empty() ? Trimmed(link.href) : link.text;
        Emit(PageBlock{PageBlock::Kind::NewWindowLink, text, link.href, {}});
    }

    void EmitMovie(EmbeddedMovie movie) {
        Emit(PageBlock{PageBlock::Kind::Movie, {}, {}, std::move(movie)});
    }

    void Embed(const Tag& tag) {
        std::string source = Trimmed(tag.Attribute("src"));
        // An embed counts as a movie when it has a src and either the Flash type or a ".swf" path;
        // otherwise it adds nothing.
        if (source.empty() || !(IsFlashType(tag.Attribute("type")) || IsMovieAddress(source))) {
            return;
        }
        FlushLine();
        EmitMovie(EmbeddedMovie{source, WindowMode(tag.Attribute("wmode")),
                                Trimmed(tag.Attribute("width")), Trimmed(tag.Attribute("height"))});
    }

    // Params outside an object are ignored; names are trimmed and lower-cased, the first value of
    // each name is kept, and the value is not trimmed here.
    void Param(const Tag& tag) {
        if (objects_.empty()) {
            return;
        }
        std::string name = Lowered(Trimmed(tag.Attribute("name")));
        Tag& params = objects_.back().params;
        if (!name.empty() && !params.Has(name)) {
            params.attributes.emplace_back(name, tag.Attribute("value"));
        }
    }

    void EndObject() {
        EndLink();
        FlushLine();
        // The frame is popped before anything is emitted, so the movie or the fallback blocks land
        // in the enclosing object's fallback or in out_.
        ObjectFrame frame = std::move(objects_.back());
        objects_.pop_back();
        const Tag& object = frame.tag;
        // The movie source is the "movie" param, else the "src" param, else the object's "data". A
        // "wmode" param, even an empty one, takes precedence over the attribute.
        std::string movie = Trimmed(frame.params.Attribute("movie"));
        if (movie.empty()) {
            movie = Trimmed(frame.params.Attribute("src"));
        }
        if (movie.empty()) {
            movie = Trimmed(object.Attribute("data"));
        }
        if (!movie.empty() && (IsFlashType(object.Attribute("type")) || IsMovieAddress(movie))) {
            std::string wmode = frame.params.Has("wmode") ? frame.params.Attribute("wmode")
                                                          : object.Attribute("wmode");
            EmitMovie(EmbeddedMovie{movie, WindowMode(wmode), Trimmed(object.Attribute("width")),
                                    Trimmed(object.Attribute("height"))});
            return;
        }
        // Not a movie: the fallback blocks are re-emitted in their order, and the object itself
        // leaves nothing.
        for (PageBlock& block : frame.fallback) {
            Emit(std::move(block));
        }
    }

    std::vector<PageBlock> out_;
    std::vector<ObjectFrame> objects_;
    std::optional<OpenedLink> link_;
    std::string line_;
    bool space_ = false;
};

}  // namespace

// "_blank" or any other name opens a new window; an empty target and "_self", "_parent" or "_top",
// in any case and with blanks around, do not.
bool TargetOpensNewWindow(std::string_view target) {
    std::string name = Lowered(Trimmed(target));
    return !name.empty() && name != "_self" && name != "_parent" && name != "_top";
}

std::vector<PageBlock> ScanPage(std::string_view html) {
    Builder builder;
    std::size_t at = 0;
    while (at < html.size()) {
        std::size_t tagStart = html.find('<', at);
        if (tagStart == std::string_view::npos) {
            tagStart = html.size();
        }
        if (tagStart > at) {
            // Text runs are entity-decoded here, before the builder collapses their blanks.
            builder.Text(DecodeEntities(html.substr(at, tagStart - at)));
            at = tagStart;
            continue;
        }
        Markup markup = ReadMarkup(html, at);
        if (markup.kind == Markup::Kind::Cut) {
            break;  // the rest of the page lies inside the unfinished markup
        }
        if (markup.kind == Markup::Kind::Text) {
            builder.Text("<");
            at = markup.end;
            continue;
        }
        at = markup.end;
        if (markup.kind != Markup::Kind::TagRead) {
            continue;
        }
        if (markup.tag.closing) {
            builder.Close(markup.tag.name);
            continue;
        }
        builder.Open(markup.tag);
        // The element's content is not scanned; scanning resumes at its end tag, which is then
        // read as an ordinary closing tag, or stops at the page's end when there is none.
        if (IsRawText(markup.tag.name)) {
            at = std::min(RawTextEnd(html, at, markup.tag.name), html.size());
        }
    }
    return builder.Finish();
}

}  // namespace ui
