/*
 * Finds the first META tag in the leading bytes that has "charset" followed by "=", and maps the
 * name after it to a code page. It matches bytes without tokenizing, so a tag inside a comment
 * counts too.
 */
#include "parser/charset_prescan.h"

#include "platform/encoding.h"

#include <algorithm>

namespace lectorn {
namespace {

// Declarations further in than this are not looked for: they come in the head.
constexpr std::size_t kPrescanLength = 8192;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Only text is folded, so word must be given in lower case.
std::size_t FindIgnoringCase(std::string_view text, std::string_view word, std::size_t from) {
    if (word.size() > text.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && Lower(text[i + k]) == word[k])
            ++k;
        if (k == word.size())
            return i;
    }
    return std::string_view::npos;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

} // namespace

int DeclaredCodePage(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, std::min(bytes.size(), kPrescanLength));
    std::size_t pos = 0;
    while ((pos = FindIgnoringCase(head, "<meta", pos)) != std::string_view::npos) {
        const std::size_t end = head.find('>', pos);
        // A tag with no closing bracket in the head runs to the head's end.
        const std::string_view tag =
            head.substr(pos, end == std::string_view::npos ? head.npos : end - pos);
        // Moves past the match before any continue; otherwise the same tag would be found forever.
        pos += 5;
        std::size_t at = FindIgnoringCase(tag, "charset", 0);
        if (at == std::string_view::npos)
            continue;
        at += 7;
        while (at < tag.size() && (tag[at] == ' ' || tag[at] == '\t'))
            ++at;
        if (at >= tag.size() || tag[at] != '=')
            continue;
        ++at;
        while (at < tag.size() && (tag[at] == ' ' || tag[at] == '"' || tag[at] == '\''))
            ++at;
        // For charset="koi8-r" the name starts after the opening quote and stops at the closing
        // one, giving koi8-r.
        std::size_t stop = at;
        while (stop < tag.size() && IsNameChar(tag[stop]))
            ++stop;
        const int page = CodePageForCharsetName(tag.substr(at, stop - at));
        return page == kCodePageUtf8 ? 0 : page;
    }
    return 0;
}

} // namespace lectorn
