#pragma once

#include "platform/colors.h"

#include <array>

namespace lectorn {

// Bits per pixel of the primary screen (24 when there is none). LECTORN_SCREEN_DEPTH in the
// environment overrides it, so that a 256-colour screen can be simulated.
int ScreenBitsPerPixel();

// The twenty entries a 256-colour desktop reserves in its palette: ten at the start and ten at
// the end, as plain RGB colours.
std::array<TColor, 20> SystemPaletteEntries();

} // namespace lectorn
