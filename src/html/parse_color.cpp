/*
 * Reads a colour from text, trying the names first and hexadecimal digits second. The colour is
 * written only on success, but s may have lost its "#" even when the result is false.
 */
#include "html/parse_color.h"

#include "html/keyword_tables.h"
#include "util/string_helpers.h"

#include <cstdint>

namespace lectorn {

bool ParseColor(std::u32string& s, TColor& color) {
    if (s.empty())
        return false;
    if (auto named = LookupColorName(UpperAscii(std::u32string_view(s).substr(0, 10)))) {
        color = *named;
        return true;
    }
    if (const std::size_t hash = s.find(U'#'); hash != std::u32string::npos)
        s.erase(hash, 1);
    if (s.empty())
        return false;
    std::uint32_t n = 0;
    for (char32_t c : s) {
        int digit;
        if (c >= U'0' && c <= U'9')
            digit = int(c - U'0');
        else if (c >= U'a' && c <= U'f')
            digit = int(c - U'a') + 10;
        else if (c >= U'A' && c <= U'F')
            digit = int(c - U'A') + 10;
        else
            return false;
        // The shift drops the oldest digits, so the last six count: "#FF8000" gives 0xFF8000 and
        // thus RGB(255, 128, 0).
        n = (n << 4) | std::uint32_t(digit);
    }
    color = RGB(int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF));
    return true;
}

} // namespace lectorn
