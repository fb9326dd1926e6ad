/*
 * Answers questions of letter case from Qt's Unicode tables, for single code points and for UTF-8
 * strings.
 */
#include "platform/text_case.h"

#include <QChar>
#include <QString>

namespace lectorn {

char32_t FoldCase(char32_t c) {
    // ASCII needs no table: 'A' (65) becomes 'a' (97).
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

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

} // namespace lectorn
