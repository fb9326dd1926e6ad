#pragma once

#include <string>

namespace lectorn {

// Unicode simple case folding of one character, for case-insensitive find.
char32_t FoldCase(char32_t c);
char32_t ToLowerChar(char32_t c);
char32_t ToUpperChar(char32_t c);
// Letters and digits as Unicode classifies them.
bool IsLetterOrDigit(char32_t c);
// UTF-8 strings equal but for letter case (Unicode case folding): file and font names.
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

} // namespace lectorn
