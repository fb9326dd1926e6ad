// Names inside an EPUB container: references (HREF and SRC values, percent-encoded and
// relative to the document that holds them) turned into the container's own entry names.
#pragma once

#include <string>
#include <string_view>

namespace lectorn {

struct TEpubRef {
    std::string Path;     // the entry name; empty for a reference to the same document
    std::string Fragment; // decoded, without "#"
};

// True when a reference names a scheme (http:, mailto:, data: ...): it leaves the container.
bool HasUrlScheme(std::string_view ref);
std::string PercentDecoded(std::string_view text);
// The folder part of an entry name, with its closing "/" ("" at the top).
std::string FolderOf(const std::string& path);
// A reference from the document Base resolved to an entry name; a reference that climbs above
// the container's top resolves to nothing (its Path is "?").
TEpubRef ResolveRef(const std::string& base, std::string_view ref);

} // namespace lectorn
