#include "platform/text_case.h"

#include <QChar>

namespace lectorn {

char32_t FoldCase(char32_t c) {
    if (c < 128)
        return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

char32_t ToLowerChar(char32_t c) {
    return QChar::toLower(c);
}
char32_t ToUpperChar(char32_t c) {
    return QChar::toUpper(c);
}
bool IsLetterOrDigit(char32_t c) {
    return QChar::isLetterOrNumber(c);
}

} // namespace lectorn
