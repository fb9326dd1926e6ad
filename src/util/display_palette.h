// The shared 256-colour palette pictures are quantised to on 256-colour screens.
#pragma once

#include "platform/colors.h"

#include <array>

namespace lectorn {

using TPaletteEntries = std::array<TColor, 256>;

// Entries 0..9 and 249..255 are the desktop's reserved colours (the first ten and last seven of
// the twenty), 10..224 a 6x6x6 cube (levels 55, 115, 165, 205, 235, 255; red fastest, blue
// slowest; no white corner), 225..248 greys 135, 140 .. 250.
TPaletteEntries BuildDisplayPalette(const std::array<TColor, 20>& systemEntries);

// Index of the palette entry nearest to an RGB colour (squared distance, first wins).
int NearestPaletteIndex(const TPaletteEntries& palette, TColor color);

} // namespace lectorn
