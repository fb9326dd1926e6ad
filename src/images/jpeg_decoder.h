// JPEG through libjpeg: the header alone (for layout) and the pixels, optionally scaled down
// by libjpeg's scaled IDCT (for pictures drawn at half size or less) and optionally quantised
// to the display palette of a 256-colour screen.
#pragma once

#include "platform/bitmap.h"
#include "util/display_palette.h"

#include <optional>
#include <string_view>

namespace lectorn {

struct TJpegHeader {
    int Width = 0;
    int Height = 0;
    bool Grey = false; // one component: decoded with its own grey levels
};

// The header of a JPEG the decoder will take: nothing for data that is not a JPEG, is
// broken before its frame header, has 12-bit samples or claims a size beyond the limits.
std::optional<TJpegHeader> ReadJpegHeader(std::string_view bytes);

// Decodes bytes into an opaque bitmap reduced by scaleDenom (1, 2, 4 or 8; sizes round up).
// With a palette (a 256-colour screen) colour pictures are quantised to it; grey ones stay
// grey. False, with the bitmap unchanged, on any error, on truncated data and on pictures
// beyond the limits. CMYK and YCCK pictures (Adobe's inverted CMYK included) come out in RGB.
bool DecodeJpeg(std::string_view bytes, TBitmap& out, int scaleDenom = 1,
                const TPaletteEntries* palette = nullptr);

// The largest denominator (of 1, 2, 4, 8) at which a width x height picture still covers
// drawnWidth x drawnHeight.
int JpegScaleFor(int width, int height, int drawnWidth, int drawnHeight);

} // namespace lectorn
