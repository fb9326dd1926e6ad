/*
 * Escapes text for HTML in one pass over its bytes, adding to whatever out already holds.
 */
#include "util/html_escape.h"

namespace lectorn {

void AppendHtmlEscaped(std::string& out, std::string_view utf8, bool quotes) {
    // Runs between the characters escaped are appended whole.
    std::size_t start = 0;
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none can equal an escaped character.
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const char* entity = nullptr;
        switch (utf8[at]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = quotes ? "&quot;" : nullptr;
            break;
        default:
            break;
        }
        if (!entity)
            continue;
        out.append(utf8.substr(start, at - start));
        out += entity;
        start = at + 1;
    }
    out.append(utf8.substr(start));
}

} // namespace lectorn
