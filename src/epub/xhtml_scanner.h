// A small pull reader for the XHTML of EPUB items in the common case: UTF-8, no internal DTD
// subset, HTML's named entities. It checks well-formedness as it goes and gives up on anything
// it is not sure of (another encoding, a name beyond ASCII, an entity it does not know), so that
// the item can be read again by the full XML reader, whose tokens it reproduces where it does
// not give up. No Qt: it reads the item's bytes in place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

enum class TXmlToken { StartElement, EndElement, Characters, EntityReference, Other, End };
// The namespaces a book's items are read by; any other is Other, none is None.
enum class TXmlNs { None, Xhtml, Svg, MathMl, Other };

TXmlNs NamespaceOf(std::string_view uri);

// An attribute without a prefix (namespace declarations are not attributes); Value decoded.
struct TXmlAttr {
    std::string_view Name, Value;
};

class TXhtmlScanner {
public:
    // Bytes must outlive the scanner: names, text and most values are views into them.
    explicit TXhtmlScanner(std::string_view bytes);

    // End at the end of the document or once it gave up (GaveUp tells which).
    TXmlToken Next();
    // Of StartElement and EndElement: the local name, its namespace, the unprefixed attributes.
    std::string_view Name() const { return FName; }
    TXmlNs Namespace() const { return FNs; }
    const std::vector<TXmlAttr>& Attributes() const { return FAttrs; }
    // Of StartElement: the value of the attribute of that namespace and local name (a prefixed
    // one, as xlink:href), decoded; "" when it has none.
    std::string NsAttribute(std::string_view uri, std::string_view local) const;
    // Of Characters: the text, written as HTML text.
    void AppendText(std::string& out) const { AppendText(out, true); }
    // After StartElement: the decoded text up to its end, child elements' text included when
    // IncludeChildren, else a child element makes the scanner give up.
    std::string ReadElementText(bool includeChildren);
    bool GaveUp() const { return FGaveUp; }

private:
    struct TOpen {
        std::string_view QName, Local;
        std::size_t Bindings; // namespace bindings in scope when it started
    };
    struct TRawAttr {
        std::string_view QName;
        std::size_t Colon; // in QName, npos without a prefix
        std::string_view Value;
        bool Decode; // holds references or white space to normalise
    };

    TXmlToken Fail();
    bool ReadDeclaration();
    bool SkipSpace(); // true when there was some
    std::string_view ReadName(bool allowColon);
    bool ReadQuoted(std::string_view& value, bool& decode);
    bool ReadReference(const char*& p, char32_t& c, bool inAttribute) const;
    TXmlToken ReadStartTag();
    TXmlToken ReadEndTag();
    bool ReadDoctype();
    bool SkipComment();
    bool SkipProcessingInstruction();
    TXmlToken ReadText();
    const std::string_view* Lookup(std::string_view prefix) const;
    void AppendText(std::string& out, bool escape) const;
    void DecodeValue(std::string_view raw, std::string& out) const;

    const char* FBegin;
    const char* FP;
    const char* FEnd;
    bool FGaveUp = false;
    bool FRootSeen = false;
    bool FDoctypeSeen = false;
    bool FPendingEnd = false;
    std::vector<TOpen> FOpen;
    std::vector<std::pair<std::string_view, std::string_view>> FBindings; // (prefix, URI)
    std::vector<TRawAttr> FRaw;
    std::vector<std::string> FDecoded; // values that needed decoding, reused per tag

    std::string_view FName;
    TXmlNs FNs = TXmlNs::None;
    std::vector<TXmlAttr> FAttrs;
    std::string_view FText;
    bool FTextCData = false;
    bool FTextPlain = true; // nothing to decode, normalise or escape
};

} // namespace lectorn
