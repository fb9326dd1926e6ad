// Qt's XML reader giving the tokens TXhtmlScanner gives (xhtml_scanner.h), for the documents
// the scanner gives up on: the writers of books read either through one interface. HTML's
// named entities are known without a declaration, as XHTML uses them; nothing outside the
// document (an external DTD or entity) is ever read, and the reader's bound on what declared
// entities expand to stands.
#pragma once

#include "epub/xhtml_scanner.h"

#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lectorn {

class THtmlEntities : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override;
};

class TXmlReaderTokens {
public:
    // Bytes must outlive the reader.
    explicit TXmlReaderTokens(std::string_view bytes);

    TXmlToken Next();
    std::string_view Name() const { return FName; }
    TXmlNs Namespace() const;
    const std::vector<TXmlAttr>& Attributes() const { return FAttrs; }
    // Of StartElement: the value of the attribute of that namespace and local name, "" when
    // it has none.
    std::string NsAttribute(std::string_view uri, std::string_view local) const;
    void AppendText(std::string& out) const;
    std::string ReadElementText(bool includeChildren);
    bool GaveUp() const { return FReader.hasError(); }
    // "line N: what is wrong".
    std::string Error() const;

private:
    void Element();

    QXmlStreamReader FReader;
    THtmlEntities FEntities;
    std::string FName;
    std::vector<std::pair<std::string, std::string>> FValues;
    std::vector<TXmlAttr> FAttrs;
};

} // namespace lectorn
