// Interned fonts: every run and list number with the same font shares one immutable copy of
// it, with the metrics layout reads, so a block costs a pointer for its font instead of a
// font of its own. A book holds a handful of distinct fonts and hundreds of thousands of runs.
#pragma once

#include "document/my_font.h"

namespace lectorn {

class TRunFont : public TMyFont {
public:
    explicit TRunFont(const TMyFont& font);
    TRunFont(const TRunFont&) = delete;
    TRunFont& operator=(const TRunFont&) = delete;

    int Height = 0;   // tmHeight + external leading
    int TmHeight = 0; // ascent + descent
    int Overhang = 0;
    int Descent = 0;
};

// The set of interned fonts. Fonts are few and stay valid for the life of the process, like
// the realised faces they stand for, so runs may keep references to them. Interning happens
// while building and re-applying defaults; layout and painting only read.
class TFontSet {
public:
    // The shared copy equal to font in every attribute (BaseSize and Fixed included).
    static const TRunFont& Intern(const TMyFont& font);
    // The shared copy of font with a document's defaults applied (color for plain text).
    static const TRunFont& InternWithDefaults(const TMyFont& font,
                                              const TDocumentDefaults& defaults, TColor color);
};

} // namespace lectorn
