#include "util/html_escape.h"

namespace lectorn {

void AppendHtmlEscaped(std::string& out, std::string_view utf8, bool quotes) {
    for (const char c : utf8)
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += quotes ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
}

} // namespace lectorn
