/*
 * Turns references found in a publication's documents into entry names by plain string work,
 * without looking at the container. ResolveRef does the main job: it splits off the anchor and
 * query, decodes the rest with PercentDecoded, prefixes the base's FolderOf and then folds the "."
 * and ".." parts.
 */
#include "epub/epub_paths.h"

#include "util/url_path.h"

#include <cctype>
#include <vector>

namespace lectorn {

// "mailto:x" has a scheme; "C:/x" has not, and neither has "a/b:c", where the scan stops at the
// slash.
bool HasUrlScheme(std::string_view ref) {
    std::size_t i = 0;
    while (i < ref.size() && (std::isalnum(static_cast<unsigned char>(ref[i])) || ref[i] == '+' ||
                              ref[i] == '-' || ref[i] == '.'))
        ++i;
    // One letter is a drive, not a scheme.
    return i > 1 && i < ref.size() && ref[i] == ':' &&
           std::isalpha(static_cast<unsigned char>(ref[0]));
}

// Decodes once, left to right: "%41" gives 4 * 16 + 1 = 65, "A", while "%2541" gives "%41". A "%"
// without two hex digits after it stays as it is.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// From "OPS/text/c1.xhtml", the reference "../img/a%20b.png" becomes "OPS/text/../img/a b.png" and
// then "OPS/img/a b.png".
TEpubRef ResolveRef(const std::string& base, std::string_view ref) {
    TEpubRef result;
    const TAnchoredName named = SplitAnchor(ref);
    result.Fragment = PercentDecoded(named.Anchor);
    std::string_view path = named.File;
    if (const std::size_t query = path.find('?'); query != std::string_view::npos)
        path = path.substr(0, query);
    if (path.empty())
        return result;
    // Decoding comes after the query is cut, so an encoded "?" stays in the name, and before the
    // parts are split, so an encoded ".." is folded like a plain one.
    const std::string decoded = PercentDecoded(path);
    std::string full = decoded[0] == '/' ? std::string() : FolderOf(base);
    full.append(decoded);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= full.size()) {
        std::size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) {
                // An empty Path would mean the same document, so a climb above the top needs a
                // mark of its own.
                result.Path.assign(1, '?');
                return result;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result.Path += '/';
        result.Path += parts[i];
    }
    return result;
}

} // namespace lectorn
