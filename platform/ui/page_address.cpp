/*
 * Classifies the addresses an HTML view meets and takes them apart with plain text operations.
 * Letter comparisons fold only ASCII letters, so GBK bytes compare exactly. SchemeOf decides
 * whether an address is absolute; PathPart, QueryOf and OriginOf cut it at "?", "#" and the first
 * "/" after "//", and FolderOf and ResolveAddress build on those cuts to turn a link into a full
 * address. LocalPathOf turns a "file:" address into a path, with PercentDecoded decoding its
 * escapes.
 */
#include "platform/ui/page_address.h"

#include <vector>

namespace ui {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool StartsWithLetters(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameLetters(text.substr(0, prefix.size()), prefix);
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The scheme before ":" (two characters at least, so that a drive letter
// is no scheme); empty when there is none.
std::string_view SchemeOf(std::string_view address) {
    if (address.empty() || !IsLetter(address[0])) {
        return {};
    }
    for (std::size_t i = 1; i < address.size(); ++i) {
        char c = address[i];
        if (c == ':') {
            return i >= 2 ? address.substr(0, i) : std::string_view{};
        }
        bool allowed = IsLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!allowed) {
            return {};
        }
    }
    return {};
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs both hex digits: "a%41" gives "aA", while "%zz" and a trailing "%4" are
        // copied as they are.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The address without its fragment and query.
std::string_view PathPart(std::string_view address) {
    std::size_t end = address.find_first_of("?#");
    return end == std::string_view::npos ? address : address.substr(0, end);
}

std::string_view QueryOf(std::string_view address) {
    // The fragment is dropped first so that a "?" inside it is not taken for a query: "p?x=1#f"
    // gives "x=1", and "p#f?x" gives nothing.
    std::size_t hash = address.find('#');
    std::string_view withoutFragment =
        hash == std::string_view::npos ? address : address.substr(0, hash);
    std::size_t question = withoutFragment.find('?');
    return question == std::string_view::npos ? std::string_view{}
                                              : withoutFragment.substr(question + 1);
}

std::vector<std::string_view> Fields(std::string_view query) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Empty fields are skipped, so "a&&b&" gives "a" and "b", and an empty query gives none.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) {
            end = query.size();
        }
        if (end > start) {
            fields.push_back(query.substr(start, end - start));
        }
        start = end + 1;
    }
    return fields;
}

// "scheme://host[:port]" of a web address.
std::string_view OriginOf(std::string_view address) {
    std::size_t slashes = address.find("//");
    if (slashes == std::string_view::npos) {
        return address;
    }
    std::size_t pathStart = address.find_first_of("/?#", slashes + 2);
    return pathStart == std::string_view::npos ? address : address.substr(0, pathStart);
}

// Everything up to and including the last folder separator of the path
// (for a web address, at least its origin and a "/").
std::string FolderOf(std::string_view address, bool web) {
    std::string_view path = PathPart(address);
    if (web) {
        std::string_view origin = OriginOf(path);
        std::size_t last = path.rfind('/');
        return last == std::string_view::npos || last < origin.size()
                   ? std::string(origin) + "/"
                   : std::string(path.substr(0, last + 1));
    }
    std::size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

}  // namespace

AddressKind KindOfAddress(std::string_view address) {
    if (address.empty()) {
        return AddressKind::Empty;
    }
    std::string_view scheme = SchemeOf(address);
    // Without a scheme the address is a path such as "C:\x.htm" or "page.htm". "about:blank" must
    // be the whole address, letters in any case; "about:x" is Unsupported.
    if (scheme.empty()) {
        return AddressKind::LocalFile;
    }
    if (SameLetters(scheme, "http") || SameLetters(scheme, "https")) {
        return AddressKind::Web;
    }
    if (SameLetters(scheme, "file")) {
        return AddressKind::LocalFile;
    }
    if (SameLetters(address, "about:blank")) {
        return AddressKind::Blank;
    }
    return AddressKind::Unsupported;
}

std::string LocalPathOf(std::string_view address) {
    if (!StartsWithLetters(address, "file:")) {
        return std::string(address);
    }
    std::string_view rest = address.substr(5);
    // Only the "//" is removed, plus "localhost" when it follows; remove_prefix(9) keeps the slash
    // after it. "file:C:/a%20b" gives "C:/a b".
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        if (StartsWithLetters(rest, "localhost/")) {
            rest.remove_prefix(9);
        }
    }
    return PercentDecoded(rest);
}

bool IsMovieAddress(std::string_view address) {
    std::string_view path = PathPart(address);
    return path.size() > 4 && SameLetters(path.substr(path.size() - 4), ".swf");
}

std::string MovieIdQuery(std::string_view address) {
    std::string_view query = QueryOf(address);
    std::string ids;
    for (std::string_view field : Fields(query)) {
        // A field without "=" is all name, so a bare "id" counts. "m.swf?vid=7&w=1&tvId=9" gives
        // "vid=7&tvId=9".
        std::string_view name = field.substr(0, field.find('='));
        if (SameLetters(name, "id") || SameLetters(name, "vid") || SameLetters(name, "tvid")) {
            if (!ids.empty()) {
                ids += '&';
            }
            ids += field;
        }
    }
    return ids.empty() ? std::string(query) : ids;
}

std::string ResolveAddress(std::string_view base, std::string_view href) {
    while (!href.empty() && IsBlank(href.front())) {
        href.remove_prefix(1);
    }
    while (!href.empty() && IsBlank(href.back())) {
        href.remove_suffix(1);
    }
    if (href.empty()) {
        return std::string(base);
    }
    if (!SchemeOf(href).empty()) {
        return std::string(href);
    }
    bool web = KindOfAddress(base) == AddressKind::Web;
    if (href.substr(0, 2) == "//") {
        return web ? std::string(SchemeOf(base)) + ":" + std::string(href) : std::string(href);
    }
    if (href.front() == '#') {
        std::size_t hash = base.find('#');
        return std::string(base.substr(0, hash)) + std::string(href);
    }
    if (href.front() == '?') {
        return std::string(PathPart(base)) + std::string(href);
    }
    if (href.front() == '/') {
        return web ? std::string(OriginOf(base)) + std::string(href) : std::string(href);
    }
    return FolderOf(base, web) + std::string(href);
}

}  // namespace ui
