// Link and image names written as URLs, turned into local paths (UTF-8, "/" separators).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lectorn {

// Percent escapes decoded (each search restarting at the start, so "%2541" gives "A"; a "%"
// first in the name or a bad escape ends decoding), "\" made "/", a "file://" prefix removed
// keeping the path's leading "/", and "|" made ":". Letter case is kept: file systems here
// are case-sensitive.
std::string UrlToLocalPath(std::string_view name);

// UrlToLocalPath, with root put in front of a result that starts with "/".
std::string UrlToServerPath(std::string_view name, std::string_view root);

// A link or file name cut at its first "#": what it names and the anchor after the "#"
// (empty when there is none, or nothing follows the "#").
struct TAnchoredName {
    std::string File;
    std::string Anchor;
};
TAnchoredName SplitAnchor(std::string_view name);
// The name of an anchor in a file: "file#anchor", the file alone for no anchor.
std::string AnchoredName(std::string_view file, std::string_view anchor);

// How the viewer names an entry of a book file: "book.epub!/entry" (the entry alone for no
// book), which keeps the pictures of two books apart in a cache of pictures by name.
struct TPartName {
    std::string Book;
    std::string Entry;
};
std::string PartName(std::string_view book, std::string_view entry);
// The book and the entry of a part name, cut at its first "!/"; none for a name without one.
std::optional<TPartName> SplitPartName(std::string_view name);

} // namespace lectorn
