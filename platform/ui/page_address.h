#pragma once
// The addresses an HTML view deals with: what kind of place an address
// names, the file behind a local one, links resolved against the page, and
// the parts of a movie's address. Addresses are GBK texts.
#include <string>
#include <string_view>

namespace ui {

enum class AddressKind {
    Empty,        // the empty text: no page
    Blank,        // "about:blank": an empty page
    LocalFile,    // a path, or a "file:" address
    Web,          // "http:" or "https:"
    Unsupported,  // any other scheme
};

AddressKind KindOfAddress(std::string_view address);

// The path of a local address: a path as it is; a "file:" address without
// its scheme and host, its %XX escapes decoded to bytes.
std::string LocalPathOf(std::string_view address);

// Whether the address names a Flash movie: its path (query and fragment
// left out) ends in ".swf", letters in any case.
bool IsMovieAddress(std::string_view address);

// The fields of the address's query that carry the play id ("id", "vid"
// and "tvId", names in any case), joined by "&" in their order; the whole
// query when it has none of them; empty without a query.
std::string MovieIdQuery(std::string_view address);

// A link's address as the page at base means it: absolute addresses stay as
// they are; others are taken from base's folder (a leading "/" from its
// host, or the file system's root for a local page). Blanks around href
// are dropped.
std::string ResolveAddress(std::string_view base, std::string_view href);

}  // namespace ui
