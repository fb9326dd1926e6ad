// The reader's colour schemes: page, text and link colours chosen to read well together.
#pragma once

#include "platform/colors.h"

#include <string>
#include <vector>

namespace lectorn {

struct TScheme {
    std::string Name;
    TColor Background;
    TColor Text;
    TColor Link;
};

// Day (the defaults), Sepia and Night.
const std::vector<TScheme>& Schemes();

// The contrast ratio of two plain colours by WCAG's relative luminance: 1 to 21.
double ContrastRatio(TColor a, TColor b);

} // namespace lectorn
