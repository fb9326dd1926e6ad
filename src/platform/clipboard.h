#pragma once

#include "platform/bitmap.h"

#include <string>

namespace lectorn {

// Puts UTF-8 text on the desktop clipboard as plain text.
void SetClipboardText(const std::string& utf8);
// The clipboard's plain text (UTF-8), empty when there is none.
std::string ClipboardText();
// Whether the desktop has a selection clipboard (X11's primary selection, which a middle
// click pastes).
bool HasSelectionClipboard();
// Puts UTF-8 text on the selection clipboard; nothing without one.
void SetSelectionClipboardText(const std::string& utf8);
// Puts a picture on the desktop clipboard.
void SetClipboardBitmap(const TBitmap& bitmap);
// The clipboard's picture; an empty bitmap when it holds none.
TBitmap ClipboardBitmap();

} // namespace lectorn
