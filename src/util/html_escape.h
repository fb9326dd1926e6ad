// Text written into HTML that the reader makes itself (an exported file, a note's pop-up, a
// joined MOBI book): its own characters can never open a tag or an entity.
#pragma once

#include <string>
#include <string_view>

namespace lectorn {

// Appends UTF-8 text with &, < and > escaped, and " too when `quotes` (a double-quoted
// attribute value needs it; in character data it is harmless).
void AppendHtmlEscaped(std::string& out, std::string_view utf8, bool quotes);

} // namespace lectorn
