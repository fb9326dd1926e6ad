// Small painting helpers shared by image placeholders and table borders.
#pragma once

#include "platform/canvas.h"

#include <string_view>

namespace lectorn {

// Paints s word-wrapped into (x1, y1)-(x2, y2) with the canvas's font, clipped to the
// rectangle; lines that do not fit vertically are not painted, a word wider than the
// rectangle stands alone on its line.
void WrapTextInRect(TCanvas& canvas, int x1, int y1, int x2, int y2, std::u32string_view s);

// Width in pixels of the first n characters of text in the font.
int TextExtentX(const TFont& font, std::u32string_view text, int n);

// A white page: white in RGB (palette flag and high byte ignored), or the window colour while
// the desktop draws it white. Frames and rules use silver instead of the highlight on it.
bool IsWhitePage(TColor pageBackground);

// A one-pixel 3-D frame with corners (x1, y1) and (x2, y2) in the colours that suit the page
// background: raised frames are lit on the left and top.
void Draw3DRect(TCanvas& canvas, TColor pageBackground, int x1, int y1, int x2, int y2,
                bool raised);

} // namespace lectorn
