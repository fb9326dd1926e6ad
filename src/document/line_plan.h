// A character a line plan could not measure: planning threads only read what is measured
// already.
#pragma once

namespace lectorn {

class TFont;

struct TGlyphMiss {
    const TFont* Font = nullptr;
    char32_t Char = 0;
};

} // namespace lectorn
