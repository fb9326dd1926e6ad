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

// ASCII-only upper and lower case, as keyword lookups and attribute values compare.
std::u32string UpperAscii(std::u32string_view s);
std::u32string LowerAscii(std::u32string_view s);
// The extension of a path's file name, upper-cased (ASCII) with its ".", cut to five
// characters as link routing compares it (".HTML", ".JPEG"); empty when there is none.
std::string UpperExtension(std::string_view path);
// Extensions as UpperExtension gives them: HTML books, and the pictures the reader shows.
bool IsHtmlExtension(std::string_view upperExtension);
bool IsPictureExtension(std::string_view upperExtension);
// Equal but for the case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::u32string_view a, std::u32string_view b);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Index of the first place s holds lowerWhat (lower case) but for the case of ASCII letters;
// npos when there is none. Other bytes, and so indices, stay as they are in s.
std::size_t FindIgnoringAsciiCase(std::string_view s, std::string_view lowerWhat);
// UTF-8 text cut to at most maxBytes, where a character starts.
std::string Utf8Prefix(std::string text, std::size_t maxBytes);
// Parses a whole optionally signed decimal integer; false when it is not one (or overflows).
bool StrToInt(std::u32string_view s, int& value);

} // namespace lectorn
