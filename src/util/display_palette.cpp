/*
 * Lays out a 256-entry palette around the system colours and matches colours to it by linear
 * search.
 */
#include "util/display_palette.h"

namespace lectorn {

TPaletteEntries BuildDisplayPalette(const std::array<TColor, 20>& systemEntries) {
    TPaletteEntries p{};
    for (int i = 0; i < 10; ++i)
        p[std::size_t(i)] = systemEntries[std::size_t(i)];
    // Source indices run from 13 to 19, the end of the twenty; system entries 10 to 12 are left
    // out.
    for (int i = 0; i < 7; ++i)
        p[std::size_t(249 + i)] = systemEntries[std::size_t(13 + i)];
    static constexpr int kLevels[6] = {55, 115, 165, 205, 235, 255};
    int n = 10;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                // Without this corner the cube has 215 colours, so n ends at 224 and the greys
                // follow without a gap.
                if (r == 5 && g == 5 && b == 5)
                    continue;
                p[std::size_t(n++)] = RGB(kLevels[r], kLevels[g], kLevels[b]);
            }
    for (int i = 1; i <= 24; ++i) {
        const int level = 130 + 5 * i;
        p[std::size_t(224 + i)] = RGB(level, level, level);
    }
    return p;
}

int NearestPaletteIndex(const TPaletteEntries& palette, TColor color) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const TColor e = palette[std::size_t(i)];
        const long dr = GetRValue(e) - GetRValue(color), dg = GetGValue(e) - GetGValue(color),
                   db = GetBValue(e) - GetBValue(color);
        const long d = dr * dr + dg * dg + db * db;
        // A distance of -1 means nothing is measured yet, so entry 0 is taken however far off it
        // is.
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

} // namespace lectorn
