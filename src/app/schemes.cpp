/*
 * Holds the fixed colour schemes and measures how strongly two colours contrast, going from 8-bit
 * channels through linear light to one weighted luminance per colour.
 */
#include "app/schemes.h"

#include <algorithm>
#include <cmath>

namespace lectorn {
namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor c) {
    return 0.2126 * Linear(GetRValue(c)) + 0.7152 * Linear(GetGValue(c)) +
           0.0722 * Linear(GetBValue(c));
}

} // namespace

const std::vector<TScheme>& Schemes() {
    // Text at least 7:1 and links at least 4.5:1 against the page.
    static const std::vector<TScheme> schemes{
        {"&Day", clWhite, clBlack, clBlue},
        {"S&epia", RGB(0xF4, 0xEC, 0xD8), RGB(0x3B, 0x2A, 0x1A), RGB(0x7A, 0x33, 0x00)},
        {"&Night", RGB(0x12, 0x12, 0x12), RGB(0xE0, 0xE0, 0xE0), RGB(0x8A, 0xB4, 0xF8)},
    };
    return schemes;
}

double ContrastRatio(TColor a, TColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Dividing the lighter by the darker makes the argument order irrelevant: black and white give
    // 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace lectorn
