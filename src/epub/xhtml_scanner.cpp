/*
 * A pull scanner for a strict subset of XHTML that works directly on the caller's bytes. The
 * constructor checks the encoding and the XML declaration; each call of Next then reads one token,
 * keeping a stack of open elements and one of namespace bindings in step. Names, plain attribute
 * values and text are views of the source, so the bytes must outlive the scanner; references are
 * checked when a token is read and decoded later. Anything beyond the subset makes it give up for
 * good: Next returns End from then on, with FGaveUp telling this from a finished document.
 */
#include "epub/xhtml_scanner.h"

#include "html/keyword_tables.h"
#include "platform/encoding.h"
#include "util/html_escape.h"
#include "util/string_helpers.h"

#include <cstdint>
#include <cstring>

namespace lectorn {
namespace {

// Namespace names are compared whole and byte for byte, so a variant in case or with a closing
// slash is another namespace.
constexpr std::string_view kXhtmlNs = "http://www.w3.org/1999/xhtml";
constexpr std::string_view kSvgNs = "http://www.w3.org/2000/svg";
constexpr std::string_view kMathNs = "http://www.w3.org/1998/Math/MathML";
// Reserved: no declaration may name them.
constexpr std::string_view kXmlNs = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNs = "http://www.w3.org/2000/xmlns/";
constexpr std::size_t kMaxEntityName = 32;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// The colon is left out, because ReadName handles it as the separator of prefix and local name.
bool IsNameChar(char c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '.';
}

// Serves both the bytes of the document and the numbers of character references, so a reference
// cannot bring in a character that would be refused when written directly.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Valid UTF-8 of characters XML allows: no control character but tab and line ends, no
// surrogate, no U+FFFE or U+FFFF.
bool IsXmlUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        // Eight plain ASCII characters at a time: no high bit, no byte below 0x20.
        if (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            // Subtracting 0x20 from a byte below it sets that byte's high bit: 0x1F gives 0xFF,
            // while 0x41 gives 0x21. A borrow can also mark the byte next to it, but that costs
            // nothing, since the word already holds a byte for the slow path below.
            constexpr std::uint64_t kHigh = 0x8080808080808080u;
            if (((w | (w - 0x2020202020202020u)) & kHigh) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c >= 0x20 && c < 0x80) {
            ++p;
            continue;
        }
        if (c < 0x20) {
            if (c != '\t' && c != '\n' && c != '\r')
                return false;
            ++p;
            continue;
        }
        // A length of 0 stands for a malformed sequence; a well-formed one can still name a
        // character XML forbids.
        char32_t cp;
        const int length = DecodeUtf8Sequence(p, end, cp);
        if (length == 0 || !IsXmlChar(cp))
            return false;
        p += length;
    }
    return true;
}

void AppendChar(std::string& out, char32_t c, bool escape) {
    if (escape && (c == '&' || c == '<' || c == '>'))
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
    else
        AppendUtf8(out, c);
}

bool StartsWith(const char* p, const char* end, std::string_view s) {
    return std::size_t(end - p) >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
}

// The bytes a text run stops at: the rest is copied as it is.
struct TTextStops {
    // Indexed by the byte as unsigned, so bytes from 0x80 up have their own places and do not stop
    // the run.
    bool Stop[256] = {};
    constexpr TTextStops() {
        for (const char c : {'<', '&', '>', '\r', ']'})
            Stop[static_cast<unsigned char>(c)] = true;
    }
};
constexpr TTextStops kTextStops;

} // namespace

// An empty name means no namespace, which is also what xmlns="" sets; a name not known here is
// Other, not an error.
TXmlNs NamespaceOf(std::string_view uri) {
    if (uri.empty())
        return TXmlNs::None;
    if (uri == kXhtmlNs)
        return TXmlNs::Xhtml;
    if (uri == kSvgNs)
        return TXmlNs::Svg;
    if (uri == kMathNs)
        return TXmlNs::MathMl;
    return TXmlNs::Other;
}

// The whole input is checked before the first token, so the methods below can copy bytes and step
// through them without testing for malformed UTF-8 or a NUL again.
TXhtmlScanner::TXhtmlScanner(std::string_view bytes)
    : FBegin(bytes.data()), FP(bytes.data()), FEnd(bytes.data() + bytes.size()) {
    if (StartsWith(FP, FEnd, "\xEF\xBB\xBF"))
        FP += 3;
    if (!IsXmlUtf8(std::string_view(FP, std::size_t(FEnd - FP))) || !ReadDeclaration())
        FGaveUp = true;
}

TXmlToken TXhtmlScanner::Fail() {
    FGaveUp = true;
    return TXmlToken::End;
}

// The result tells whether there was any space, for the places where XML requires some, as between
// two attributes.
bool TXhtmlScanner::SkipSpace() {
    const char* start = FP;
    while (FP < FEnd && IsSpace(*FP))
        ++FP;
    return FP != start;
}

// The XML declaration, if there is one: version 1.0, and an encoding only if it is UTF-8.
bool TXhtmlScanner::ReadDeclaration() {
    // The space after "<?xml" matters: "<?xml-stylesheet" is a processing instruction and is left
    // for Next.
    if (!StartsWith(FP, FEnd, "<?xml") || FEnd - FP < 6 || !IsSpace(FP[5]))
        return true;
    FP += 5;
    // Reads one name="value" pair with the space before it. When the name is not there, FP goes
    // back before that space, so that the next name in the fixed order can be tried from the same
    // place.
    auto pseudo = [&](std::string_view name, std::string_view& value) {
        const char* mark = FP;
        if (!SkipSpace() || !StartsWith(FP, FEnd, name)) {
            FP = mark;
            return false;
        }
        FP += name.size();
        SkipSpace();
        if (FP == FEnd || *FP != '=')
            return false;
        ++FP;
        SkipSpace();
        if (FP == FEnd || (*FP != '"' && *FP != '\''))
            return false;
        const char quote = *FP++;
        const char* start = FP;
        while (FP < FEnd && *FP != quote && *FP != '<')
            ++FP;
        if (FP == FEnd || *FP != quote)
            return false;
        value = std::string_view(start, std::size_t(FP - start));
        ++FP;
        return true;
    };
    std::string_view version, encoding, standalone;
    if (!pseudo("version", version) || version != "1.0")
        return false;
    if (pseudo("encoding", encoding) && !EqualsIgnoringAsciiCase(encoding, "utf-8"))
        return false;
    if (pseudo("standalone", standalone) && standalone != "yes" && standalone != "no")
        return false;
    SkipSpace();
    if (!StartsWith(FP, FEnd, "?>"))
        return false;
    FP += 2;
    return true;
}

// An ASCII name, with one colon between two parts when AllowColon; empty when there is none.
std::string_view TXhtmlScanner::ReadName(bool allowColon) {
    // An empty result covers both no name and a name not taken, so callers need one test; FP is
    // not put back, as they give up then. "svg:rect" is returned whole when a colon is allowed,
    // and "a:b:c" is refused.
    const char* start = FP;
    auto part = [&] {
        if (FP == FEnd || !(IsAsciiLetter(*FP) || *FP == '_'))
            return false;
        while (FP < FEnd && IsNameChar(*FP))
            ++FP;
        return true;
    };
    if (!part())
        return {};
    if (allowColon && FP < FEnd && *FP == ':') {
        ++FP;
        if (!part())
            return {};
    }
    // A name going on with what this scanner does not take (a second colon, a letter beyond
    // ASCII) is the XML reader's.
    if (FP < FEnd && (*FP == ':' || static_cast<unsigned char>(*FP) >= 0x80))
        return {};
    return std::string_view(start, std::size_t(FP - start));
}

// A character or entity reference at P ('&'), moved past it. Entities whose text the XML
// reader would read again as mark-up, or would normalise, are not taken.
bool TXhtmlScanner::ReadReference(const char*& p, char32_t& c, bool inAttribute) const {
    // Gives the decoded character in c. The checks differ for an attribute, so a text must be
    // decoded later with the same inAttribute it was checked with.
    const char* q = p + 1;
    if (q < FEnd && *q == '#') {
        ++q;
        const bool hex = q < FEnd && *q == 'x';
        if (hex)
            ++q;
        char32_t value = 0;
        const char* digits = q;
        for (; q < FEnd && *q != ';'; ++q) {
            int d;
            if (IsDigit(*q))
                d = *q - '0';
            else if (hex && *q >= 'a' && *q <= 'f')
                d = *q - 'a' + 10;
            else if (hex && *q >= 'A' && *q <= 'F')
                d = *q - 'A' + 10;
            else
                return false;
            // For "&#x41;" the value goes from 4 to 4 * 16 + 1 = 65. Testing the range after each
            // digit keeps a long row of digits from overflowing.
            value = value * (hex ? 16 : 10) + char32_t(d);
            if (value > 0x10FFFF)
                return false;
        }
        // Refuses a reference without digits or without its semicolon, and numbers such as 0 that
        // are no XML character.
        if (q == digits || q == FEnd || !IsXmlChar(value))
            return false;
        c = value;
        p = q + 1;
        return true;
    }
    const char* name = q;
    if (q == FEnd || !IsAsciiLetter(*q))
        return false;
    while (q < FEnd && IsNameChar(*q) && std::size_t(q - name) <= kMaxEntityName)
        ++q;
    if (q == FEnd || *q != ';')
        return false;
    const std::string_view n(name, std::size_t(q - name));
    p = q + 1;
    if (n == "lt")
        c = '<';
    else if (n == "gt")
        c = '>';
    else if (n == "amp")
        c = '&';
    else if (n == "quot")
        c = '"';
    else if (n == "apos")
        c = '\'';
    else {
        // The loop above stops after at most kMaxEntityName + 1 characters, which is just what
        // this array holds.
        char32_t wide[kMaxEntityName + 1];
        for (std::size_t i = 0; i < n.size(); ++i)
            wide[i] = char32_t(n[i]);
        const auto found = LookupEntity(std::u32string_view(wide, n.size()));
        if (!found || *found < 0x20 || *found == '<' || *found == '&' ||
            (inAttribute && (*found == '"' || *found == '\'')))
            return false;
        c = *found;
    }
    return true;
}

// Gives the value raw, between its quotes, and sets decode when it differs from what a reader
// should see: when it holds a reference, a tab or a line end. Each reference is checked here, so
// that DecodeValue need not handle a bad one.
bool TXhtmlScanner::ReadQuoted(std::string_view& value, bool& decode) {
    if (FP == FEnd || (*FP != '"' && *FP != '\''))
        return false;
    const char quote = *FP++;
    const char* start = FP;
    decode = false;
    while (FP < FEnd && *FP != quote) {
        const char c = *FP;
        if (c == '<')
            return false;
        if (c == '&') {
            char32_t ignored;
            if (!ReadReference(FP, ignored, true))
                return false;
            decode = true;
            continue;
        }
        if (c == '\t' || c == '\n' || c == '\r')
            decode = true;
        ++FP;
    }
    if (FP == FEnd)
        return false;
    value = std::string_view(start, std::size_t(FP - start));
    ++FP;
    return true;
}

// An attribute value as the XML reader gives it: references decoded, each tab and line end
// (a CR LF pair as one) a space.
void TXhtmlScanner::DecodeValue(std::string_view raw, std::string& out) const {
    out.clear();
    const char* end = raw.data() + raw.size();
    for (const char* p = raw.data(); p < end;) {
        if (*p == '&') {
            char32_t c = 0;
            // The result can be ignored: ReadQuoted has accepted this same reference. Its
            // character is added as it is, so a line end written as "&#10;" stays one and does not
            // become a space.
            ReadReference(p, c, true);
            AppendUtf8(out, c);
            continue;
        }
        // Steps over the CR of a pair so that the LF alone makes the space.
        if (*p == '\r' && p + 1 < end && p[1] == '\n')
            ++p;
        out += IsSpace(*p) ? ' ' : *p;
        ++p;
    }
}

// The empty prefix stands for the default namespace. A null result means the prefix is not bound,
// while a pointer to an empty name means the default was unset by xmlns="".
const std::string_view* TXhtmlScanner::Lookup(std::string_view prefix) const {
    // The innermost binding is the last.
    for (std::size_t i = FBindings.size(); i-- > 0;)
        if (FBindings[i].first == prefix)
            return &FBindings[i].second;
    return nullptr;
}

// Works in stages: all attributes are read raw, then the namespace declarations among them are
// bound, and only then are the prefixes looked up. The order is needed because a tag may use a
// prefix before the attribute that declares it.
TXmlToken TXhtmlScanner::ReadStartTag() {
    if (FRootSeen && FOpen.empty())
        return Fail(); // a second root
    ++FP;
    const std::string_view qname = ReadName(true);
    if (qname.empty())
        return Fail();
    FRaw.clear();
    bool empty = false;
    for (;;) {
        const bool space = SkipSpace();
        if (FP == FEnd)
            return Fail();
        if (*FP == '>') {
            ++FP;
            break;
        }
        if (*FP == '/') {
            if (FEnd - FP < 2 || FP[1] != '>')
                return Fail();
            FP += 2;
            empty = true;
            break;
        }
        if (!space)
            return Fail();
        TRawAttr a;
        a.QName = ReadName(true);
        if (a.QName.empty())
            return Fail();
        a.Colon = a.QName.find(':');
        SkipSpace();
        if (FP == FEnd || *FP != '=')
            return Fail();
        ++FP;
        SkipSpace();
        if (!ReadQuoted(a.Value, a.Decode))
            return Fail();
        FRaw.push_back(a);
    }
    // The number of bindings before this tag's own; the end of the element cuts the list back to
    // it.
    const std::size_t outerBindings = FBindings.size();
    for (std::size_t i = 0; i < FRaw.size(); ++i) {
        const TRawAttr& a = FRaw[i];
        // Two prefixed attributes with the same local name could be the same attribute if their
        // prefixes share a namespace. That is not worked out here: the scanner gives up on such a
        // pair.
        for (std::size_t j = 0; j < i; ++j)
            if (FRaw[j].QName == a.QName ||
                (a.Colon != std::string_view::npos && FRaw[j].Colon != std::string_view::npos &&
                 a.QName.substr(a.Colon) == FRaw[j].QName.substr(FRaw[j].Colon)))
                return Fail();
        const bool declaresDefault = a.QName == "xmlns";
        const bool declaresPrefix = a.Colon == 5 && a.QName.substr(0, 5) == "xmlns";
        if (!declaresDefault && !declaresPrefix)
            continue;
        // A binding is kept as a view for as long as its element is open, so it must lie in the
        // source; the decoded strings are reused by later tags.
        if (a.Decode)
            return Fail();
        const std::string_view prefix =
            declaresDefault ? std::string_view() : a.QName.substr(a.Colon + 1);
        // A prefix cannot be bound to an empty name, while an empty default is allowed and means
        // no namespace.
        if ((declaresPrefix && (a.Value.empty() || prefix == "xml" || prefix == "xmlns")) ||
            a.Value == kXmlNs || a.Value == kXmlnsNs)
            return Fail();
        FBindings.emplace_back(prefix, a.Value);
    }
    std::string_view local = qname;
    std::string_view uri;
    // An element without a prefix takes the default namespace, and has none if no default is
    // bound.
    if (const std::size_t colon = qname.find(':'); colon != std::string_view::npos) {
        const auto* bound = Lookup(qname.substr(0, colon));
        if (!bound || qname.substr(0, colon) == "xmlns")
            return Fail();
        uri = *bound;
        local = qname.substr(colon + 1);
    } else if (const auto* bound = Lookup({})) {
        uri = *bound;
    }
    FAttrs.clear();
    std::size_t decoded = 0;
    for (const TRawAttr& a : FRaw) {
        // Prefixed attributes are only checked for a bound prefix here and do not enter FAttrs;
        // they stay in FRaw, where NsAttribute finds them.
        if (a.Colon != std::string_view::npos) {
            const std::string_view prefix = a.QName.substr(0, a.Colon);
            if (prefix != "xmlns" && prefix != "xml" && !Lookup(prefix))
                return Fail();
            continue;
        }
        if (a.QName == "xmlns")
            continue;
        if (!a.Decode) {
            FAttrs.push_back({a.QName, a.Value});
            continue;
        }
        if (FDecoded.size() <= decoded)
            FDecoded.resize(decoded + 1);
        DecodeValue(a.Value, FDecoded[decoded]);
        // Holds the place of a decoded value, which the second loop fills in.
        FAttrs.push_back({a.QName, {}});
        ++decoded;
    }
    // The decoded values are placed once they are all made: making one can move the others.
    decoded = 0;
    // Must skip the same attributes as the loop above to stay in step with FAttrs. For class="a"
    // title="x&amp;y", the second entry, at 1, takes the first decoded string, "x&y".
    std::size_t at = 0;
    for (const TRawAttr& a : FRaw) {
        if (a.Colon != std::string_view::npos || a.QName == "xmlns")
            continue;
        if (a.Decode)
            FAttrs[at].Value = FDecoded[decoded++];
        ++at;
    }
    FOpen.push_back({qname, local, outerBindings});
    FRootSeen = true;
    FName = local;
    FNs = NamespaceOf(uri);
    // For an element closed in its own tag, the next call of Next reports the end.
    FPendingEnd = empty;
    return TXmlToken::StartElement;
}

// Looks through the raw attributes of the last start tag with the bindings now in force, so it
// must be called before Next moves on. An absent attribute and an empty one both give an empty
// string.
std::string TXhtmlScanner::NsAttribute(std::string_view uri, std::string_view local) const {
    std::string value;
    for (const TRawAttr& a : FRaw) {
        if (a.Colon == std::string_view::npos || a.QName.substr(a.Colon + 1) != local)
            continue;
        const std::string_view prefix = a.QName.substr(0, a.Colon);
        const std::string_view* bound = prefix == "xmlns" ? nullptr : Lookup(prefix);
        if (!bound || *bound != uri)
            continue;
        if (a.Decode)
            DecodeValue(a.Value, value);
        else
            value = a.Value;
        break;
    }
    return value;
}

// The end tag must repeat the start tag's name with its prefix, letter for letter. Cutting the
// bindings back then restores the namespaces of the parent element.
TXmlToken TXhtmlScanner::ReadEndTag() {
    FP += 2;
    const std::string_view qname = ReadName(true);
    SkipSpace();
    if (qname.empty() || FP == FEnd || *FP != '>' || FOpen.empty() || FOpen.back().QName != qname)
        return Fail();
    ++FP;
    FName = FOpen.back().Local;
    FBindings.resize(FOpen.back().Bindings);
    FOpen.pop_back();
    FAttrs.clear();
    return TXmlToken::EndElement;
}

// A document type without an internal subset: its public and system names say nothing here.
bool TXhtmlScanner::ReadDoctype() {
    // Allowed once and only before the root element.
    if (FRootSeen || FDoctypeSeen)
        return false;
    FDoctypeSeen = true;
    FP += 9;
    if (!SkipSpace() || ReadName(false).empty())
        return false;
    // Reads one quoted name with the space before it. A public name is held to the smaller set of
    // characters XML allows there. The strchr calls would also match a NUL, but the constructor's
    // check has ruled that byte out.
    auto literal = [&](bool pubid) {
        if (!SkipSpace() || FP == FEnd || (*FP != '"' && *FP != '\''))
            return false;
        const char quote = *FP++;
        while (FP < FEnd && *FP != quote) {
            const char c = *FP++;
            if (std::strchr("<>[]&%", c) ||
                (pubid && !(IsNameChar(c) || c == ' ' || c == '\n' || c == '\r' ||
                            std::strchr("'()+,/:=?;!*#@$", c))))
                return false;
        }
        if (FP == FEnd)
            return false;
        ++FP;
        return true;
    };
    const bool space = SkipSpace();
    if (space && StartsWith(FP, FEnd, "PUBLIC")) {
        FP += 6;
        if (!literal(true) || !literal(false))
            return false;
    } else if (space && StartsWith(FP, FEnd, "SYSTEM")) {
        FP += 6;
        if (!literal(false))
            return false;
    }
    SkipSpace();
    // An internal subset, which could define entities, begins with "[" and so ends here.
    if (FP == FEnd || *FP != '>')
        return false;
    ++FP;
    return true;
}

// XML allows "--" in a comment only as part of its end, so the first one found must be followed by
// ">". For "<!--ab-->" dashes is 2 and FP moves by 4 + 2 + 3 = 9.
bool TXhtmlScanner::SkipComment() {
    const std::string_view rest(FP + 4, std::size_t(FEnd - FP - 4));
    const std::size_t dashes = rest.find("--");
    if (dashes == std::string_view::npos || dashes + 2 >= rest.size() || rest[dashes + 2] != '>')
        return false;
    FP += 4 + dashes + 3;
    return true;
}

bool TXhtmlScanner::SkipProcessingInstruction() {
    FP += 2;
    const std::string_view target = ReadName(false);
    // A target "xml" in any case is reserved for the declaration, which has its place only at the
    // start of the document.
    if (target.empty() || EqualsIgnoringAsciiCase(target, "xml") || FP == FEnd)
        return false;
    // Right after the target only white space or the end.
    if (*FP == '?' ? FEnd - FP < 2 || FP[1] != '>' : !IsSpace(*FP))
        return false;
    const std::string_view rest(FP, std::size_t(FEnd - FP));
    const std::size_t close = rest.find("?>");
    if (close == std::string_view::npos)
        return false;
    FP += close + 2;
    return true;
}

// Takes the run up to the next "<" or the end of the input, leaving it undecoded. It counts as
// plain, to be copied in one piece, unless it holds a reference, a CR or a ">", which must be
// escaped when the caller asks for that.
TXmlToken TXhtmlScanner::ReadText() {
    const char* start = FP;
    bool plain = true;
    while (FP < FEnd) {
        const char c = *FP;
        if (!kTextStops.Stop[static_cast<unsigned char>(c)]) {
            ++FP;
            continue;
        }
        if (c == '<')
            break;
        // XML forbids "]]>" in text outside a CDATA section; a "]" in other places is ordinary and
        // leaves the run plain.
        if (c == ']') {
            if (StartsWith(FP, FEnd, "]]>"))
                return Fail();
            ++FP;
            continue;
        }
        plain = false;
        if (c == '&') {
            char32_t ignored;
            // The character is not needed yet: the call checks the reference and moves past it, so
            // that AppendText can decode it without testing.
            if (!ReadReference(FP, ignored, false))
                return Fail();
            continue;
        }
        ++FP;
    }
    FText = std::string_view(start, std::size_t(FP - start));
    FTextCData = false;
    FTextPlain = plain;
    return TXmlToken::Characters;
}

TXmlToken TXhtmlScanner::Next() {
    if (FGaveUp)
        return TXmlToken::End;
    // An element such as "<br/>" gives a start and an end like "<br></br>", so callers need no
    // case for it. The bindings it declared are dropped here, as ReadEndTag does.
    if (FPendingEnd) {
        FPendingEnd = false;
        FName = FOpen.back().Local;
        FBindings.resize(FOpen.back().Bindings);
        FOpen.pop_back();
        FAttrs.clear();
        return TXmlToken::EndElement;
    }
    for (;;) {
        // The input may end only after the root has been closed; an empty document or an open
        // element makes the scanner give up.
        if (FP == FEnd)
            return FRootSeen && FOpen.empty() ? TXmlToken::End : Fail();
        if (*FP != '<') {
            if (!FOpen.empty())
                return ReadText();
            // White space outside the root is passed over without a token.
            if (!SkipSpace())
                return Fail(); // text outside the root
            continue;
        }
        if (FEnd - FP < 2)
            return Fail();
        const char second = FP[1];
        if (second == '/')
            return ReadEndTag();
        if (second == '?') {
            if (!SkipProcessingInstruction())
                return Fail();
            continue;
        }
        if (second != '!')
            return ReadStartTag();
        // Comments and processing instructions give no token, yet they split the text around them:
        // "a<!--x-->b" comes as two Characters tokens.
        if (StartsWith(FP, FEnd, "<!--")) {
            if (!SkipComment())
                return Fail();
            continue;
        }
        // Outside the root a CDATA section is not allowed; it then matches no case below and the
        // scanner gives up.
        if (StartsWith(FP, FEnd, "<![CDATA[") && !FOpen.empty()) {
            const std::string_view rest(FP + 9, std::size_t(FEnd - FP - 9));
            const std::size_t close = rest.find("]]>");
            if (close == std::string_view::npos)
                return Fail();
            FText = rest.substr(0, close);
            FTextCData = true;
            // The section is not searched for special characters, so it is never treated as plain.
            FTextPlain = false;
            FP += 9 + close + 3;
            return TXmlToken::Characters;
        }
        if (StartsWith(FP, FEnd, "<!DOCTYPE")) {
            if (!ReadDoctype())
                return Fail();
            continue;
        }
        return Fail();
    }
}

// Line ends as the XML reader gives them (CR LF and CR as LF); references decoded, except in
// CDATA sections.
void TXhtmlScanner::AppendText(std::string& out, bool escape) const {
    if (FTextPlain) {
        out.append(FText);
        return;
    }
    const char* end = FText.data() + FText.size();
    for (const char* p = FText.data(); p < end;) {
        const char c = *p;
        // In a CDATA section "&" is an ordinary character.
        if (c == '&' && !FTextCData) {
            char32_t decoded = 0;
            ReadReference(p, decoded, false);
            AppendChar(out, decoded, escape);
            continue;
        }
        if (c == '\r') {
            out += '\n';
            // Steps over both bytes of a CR LF pair, so that it gives one line end and not two.
            p += p + 1 < end && p[1] == '\n' ? 2 : 1;
            continue;
        }
        if (escape && (c == '&' || c == '<' || c == '>'))
            AppendChar(out, char32_t(c), true);
        else
            out += c;
        ++p;
    }
}

// To be called right after a StartElement. It reads on through the matching end tag, so the next
// token is what follows the element.
std::string TXhtmlScanner::ReadElementText(bool includeChildren) {
    std::string text;
    for (int depth = 0;;) {
        switch (Next()) {
        case TXmlToken::Characters:
            AppendText(text, false);
            break;
        case TXmlToken::StartElement:
            // An unexpected child ends the whole scan, not just this call; the text read so far is
            // still returned.
            if (!includeChildren) {
                Fail();
                return text;
            }
            ++depth;
            break;
        case TXmlToken::EndElement:
            // The depth is 0 only at the element's own end. After "<p>", the rest "a<b>c</b>d</p>"
            // takes it to 1 and back to 0, and the last tag returns "acd".
            if (depth-- == 0)
                return text;
            break;
        default:
            return text; // the end, or given up
        }
    }
}

} // namespace lectorn
