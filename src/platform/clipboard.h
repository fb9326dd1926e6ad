#pragma once

#include <string>

namespace lectorn {

// Puts UTF-8 text on the desktop clipboard as plain text.
void SetClipboardText(const std::string& utf8);
// The clipboard's plain text (UTF-8), empty when there is none.
std::string ClipboardText();

} // namespace lectorn
