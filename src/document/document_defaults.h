#pragma once

#include "platform/colors.h"

#include <string>

namespace lectorn {

// The document-wide defaults that every font run is sized and coloured from.
struct TDocumentDefaults {
    int FontSize = 12;                        // default size in points
    std::string FontName = "Times New Roman"; // proportional face, at most 33 characters
    std::string PreFontName = "Courier New";  // fixed-pitch face, at most 33 characters
    TColor FontColor = clBlack;
    TColor HotSpotColor = clBlue;
    int Charset = 1;
};

} // namespace lectorn
