#pragma once

#include <string>
#include <string_view>

namespace lectorn {

constexpr int IntMin(int a, int b) {
    return a < b ? a : b;
}
constexpr int IntMax(int a, int b) {
    return a > b ? a : b;
}

// The text without leading and trailing characters of code 32 or less (blanks, tabs, line
// ends and other control characters); inner characters are untouched.
std::u32string TrimBlanks(std::u32string_view s);
std::string TrimBlanks(std::string_view s);

// ASCII-only upper case, as keyword lookups compare.
std::u32string UpperAscii(std::u32string_view s);
// Parses a whole optionally signed decimal integer; false when it is not one (or overflows).
bool StrToInt(std::u32string_view s, int& value);

} // namespace lectorn
