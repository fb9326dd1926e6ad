/*
 * Turns names as links write them into path strings, and joins or splits the forms "file#anchor"
 * and "book!/entry". It works on the text alone and looks up no file. UrlToServerPath tests for a
 * leading "/" only after UrlToLocalPath has decoded and converted the name, so an escaped or
 * backward slash counts too.
 */
#include "util/url_path.h"

#include "util/string_helpers.h"

namespace lectorn {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void PercentDecode(std::string& s) {
    for (;;) {
        const std::size_t pct = s.find('%');
        // Two characters must follow the "%". Each round shortens s by two, so the loop ends.
        if (pct == std::string::npos || pct == 0 || s.size() - pct < 3)
            return;
        const int hi = HexDigit(s[pct + 1]), lo = HexDigit(s[pct + 2]);
        if (hi < 0 || lo < 0)
            return;
        s[pct] = char(hi * 16 + lo);
        s.erase(pct + 1, 2);
    }
}

} // namespace

std::string UrlToLocalPath(std::string_view name) {
    std::string s(name);
    PercentDecode(s);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    // A name without a "/" is done here, and a "|" in it stays.
    if (s.find('/') == std::string::npos)
        return s;
    // "file:///home/a.htm" and "file://home/a.htm" both lose the scheme; the first keeps
    // its path's leading "/".
    if (std::size_t p = FindIgnoringAsciiCase(s, "file:///"); p != std::string::npos)
        s.erase(p, 7);
    else if (std::size_t q = FindIgnoringAsciiCase(s, "file://"); q != std::string::npos)
        s.erase(q, 7);
    for (char& c : s)
        if (c == '|')
            c = ':';
    return s;
}

std::string UrlToServerPath(std::string_view name, std::string_view root) {
    std::string s = UrlToLocalPath(name);
    // The root is joined as it stands, so it should not end in "/": "/srv" and "/a.png" give
    // "/srv/a.png".
    if (!s.empty() && s[0] == '/')
        s.insert(0, root);
    return s;
}

TAnchoredName SplitAnchor(std::string_view name) {
    const std::size_t hash = name.find('#');
    if (hash == std::string_view::npos)
        return {std::string(name), {}};
    return {std::string(name.substr(0, hash)), std::string(name.substr(hash + 1))};
}

std::string AnchoredName(std::string_view file, std::string_view anchor) {
    std::string name(file);
    if (!anchor.empty()) {
        name += '#';
        name += anchor;
    }
    return name;
}

std::string PartName(std::string_view book, std::string_view entry) {
    std::string name(book);
    if (!name.empty())
        name += "!/";
    name += entry;
    return name;
}

std::optional<TPartName> SplitPartName(std::string_view name) {
    // Later separators stay in the entry: "a.epub!/b!/c" gives "a.epub" and "b!/c".
    const std::size_t cut = name.find("!/");
    if (cut == std::string_view::npos)
        return std::nullopt;
    return TPartName{std::string(name.substr(0, cut)), std::string(name.substr(cut + 2))};
}

} // namespace lectorn
