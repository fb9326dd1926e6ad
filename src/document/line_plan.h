// The lines of a paragraph worked out ahead of its layout, on another thread, for the width
// they are expected to get: everything of each line but where it is placed.
#pragma once

#include <vector>

namespace lectorn {

class TFont;

struct LineRec;

struct TLinePlan {
    int Width = -1;              // the width every planned line assumed
    std::vector<LineRec> Lines;  // without Top and LineIndent
    std::vector<int> TextWidths; // of each line without trailing spaces, unless left-aligned
};

// A character a plan could not measure: planning threads only read what is measured already.
struct TGlyphMiss {
    const TFont* Font = nullptr;
    char32_t Char = 0;
};

} // namespace lectorn
