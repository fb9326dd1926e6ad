/*
 * Wraps Qt's pull reader and turns its UTF-16 strings into UTF-8. Next moves the reader on and, at
 * an element's start or end, has Element copy the name and attributes into members that Name and
 * Attributes show. Namespace, NsAttribute and AppendText ask the reader itself, so they answer for
 * the current token and must be called before the next one is read.
 */
#include "epub/xml_reader_tokens.h"

#include "html/keyword_tables.h"
#include "util/html_escape.h"

#include <QByteArray>
#include <QString>

namespace lectorn {

QString THtmlEntities::resolveUndeclaredEntity(const QString& name) {
    const std::u32string key(name.toStdU32String());
    if (const auto c = LookupEntity(key)) {
        const char32_t s[2] = {*c, 0};
        return QString::fromUcs4(s, 1);
    }
    return {};
}

TXmlReaderTokens::TXmlReaderTokens(std::string_view bytes)
    : FReader(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()))) {
    // The reader keeps only a pointer to the resolver and does not own it, so FEntities has to
    // live as long as FReader.
    FReader.setEntityResolver(&FEntities);
}

TXmlToken TXmlReaderTokens::Next() {
    // Also true after an error, so a broken document ends the loop like a finished one; GaveUp
    // tells them apart.
    if (FReader.atEnd())
        return TXmlToken::End;
    switch (FReader.readNext()) {
    case QXmlStreamReader::StartElement:
        Element();
        return TXmlToken::StartElement;
    case QXmlStreamReader::EndElement:
        Element();
        return TXmlToken::EndElement;
    case QXmlStreamReader::Characters:
        return TXmlToken::Characters;
    case QXmlStreamReader::EntityReference:
        FName = FReader.name().toString().toStdString();
        return TXmlToken::EntityReference;
    default:
        return TXmlToken::Other;
    }
}

TXmlNs TXmlReaderTokens::Namespace() const {
    return NamespaceOf(FReader.namespaceUri().toString().toStdString());
}

std::string TXmlReaderTokens::NsAttribute(std::string_view uri, std::string_view local) const {
    return FReader.attributes()
        .value(QString::fromUtf8(uri.data(), qsizetype(uri.size())),
               QString::fromUtf8(local.data(), qsizetype(local.size())))
        .toString()
        .toStdString();
}

void TXmlReaderTokens::AppendText(std::string& out) const {
    const QByteArray utf8 = FReader.text().toUtf8();
    AppendHtmlEscaped(out, std::string_view(utf8.constData(), std::size_t(utf8.size())), false);
}

// Leaves the reader on the element's end tag, which Next therefore does not return. Without
// includeChildren a child element raises a reader error, and GaveUp turns true.
std::string TXmlReaderTokens::ReadElementText(bool includeChildren) {
    return FReader
        .readElementText(includeChildren ? QXmlStreamReader::IncludeChildElements
                                         : QXmlStreamReader::ErrorOnUnexpectedElement)
        .toStdString();
}

std::string TXmlReaderTokens::Error() const {
    return QString("line %1: %2")
        .arg(FReader.lineNumber())
        .arg(FReader.errorString())
        .toStdString();
}

void TXmlReaderTokens::Element() {
    FName = FReader.name().toString().toStdString();
    FAttrs.clear();
    FValues.clear();
    for (const auto& a : FReader.attributes())
        if (a.namespaceUri().isEmpty() && !a.qualifiedName().contains(':'))
            FValues.emplace_back(a.name().toString().toStdString(),
                                 a.value().toString().toStdString());
    // A second pass, because these are views into FValues: while that vector still grew, moving
    // its strings could leave earlier views dangling.
    for (const auto& [name, value] : FValues)
        FAttrs.push_back({name, value});
}

} // namespace lectorn
