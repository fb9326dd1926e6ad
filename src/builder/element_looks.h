// The default sheet's looks of the elements whose presentation the builder keeps: read once
// by symbol, for the builder's rules that say when each look starts and ends.
#pragma once

#include "css/css_style.h"
#include "html/symbols.h"
#include "platform/font.h"

namespace lectorn {

// The default sheet's declarations for the element a start symbol opens; a heading's by its
// level (0: a heading without one).
const TCssStyle& ElementLook(Symbol startSymbol);
const TCssStyle& HeadingLook(int level);

// The font styles (bold, italic, underline, strike-out) a look turns on, and those it turns
// off.
struct TStyleSwitch {
    TFontStyles On = 0;
    TFontStyles Off = 0;
};
TStyleSwitch StyleSwitchOf(const TCssStyle& look);

} // namespace lectorn
