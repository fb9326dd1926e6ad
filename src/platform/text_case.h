#pragma once

namespace lectorn {

// Unicode simple case folding of one character, for case-insensitive find.
char32_t FoldCase(char32_t c);
char32_t ToLowerChar(char32_t c);
char32_t ToUpperChar(char32_t c);
// Letters and digits as Unicode classifies them.
bool IsLetterOrDigit(char32_t c);

} // namespace lectorn
