// The character set a page declares in a META element near its start.
#pragma once

#include <string_view>

namespace lectorn {

// The code page named by <meta charset="..."> or <meta http-equiv="Content-Type"
// content="...; charset=..."> in the first few kilobytes; 0 when none is declared, the name is
// not known, or it is UTF-8 (which the input's own bytes decide).
int DeclaredCodePage(std::string_view bytes);

} // namespace lectorn
