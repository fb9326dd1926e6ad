#pragma once

#include "platform/colors.h"

#include <string>

namespace lectorn {

// A colour name of the sixteen, or a hexadecimal "#rrggbb" (the "#" optional, any number of
// digits, bits above 24 dropped) into color. The first "#" is removed from s itself. False,
// with color unchanged, for anything else.
bool ParseColor(std::u32string& s, TColor& color);

} // namespace lectorn
