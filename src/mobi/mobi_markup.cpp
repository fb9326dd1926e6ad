/*
 * Turns one text of a book into HTML in a single forward scan. WriteMarkup runs a writer that
 * takes a token at a time from FPos: a run of text is copied, while a tag has its attributes read
 * into FAttrs and is then handed to the start or end tag step. Those steps decide whether the
 * element is written, skipped with its content, or gathered as a style sheet, and they ask the
 * hooks for link, picture and anchor values. While FInHead is set, no text or tag is written, but
 * style sheets are still collected. Anchors placed by offset are written between tokens.
 */
#include "mobi/mobi_markup.h"

#include "platform/encoding.h"
#include "util/html_escape.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace lectorn {
namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The colon belongs here so that a prefixed name is read whole; the later checks for ':' in
// element and attribute names depend on that. The same test decides which attribute names may be
// written.
bool IsNameChar(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '_' || c == '-' || c == '.';
}

// The name lists and attribute lookups compare with lower-case literals, so names must pass
// through here first. Bytes outside A to Z stay as they are.
std::string LowerAsciiName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n)
            return true;
    return false;
}

// Elements that have no end tag: a self-closed one gets no closing tag added, and a stray end tag
// such as </br> is not written.
bool IsVoid(std::string_view name) {
    return IsOneOf(name, {"br", "img", "hr", "input", "col", "area", "wbr", "meta", "link", "base",
                          "param", "source", "basefont", "embed", "frame", "keygen", "track"});
}

// Elements whose whole content stays out: code, media and what only a browser would use.
bool IsLeftOut(std::string_view name) {
    return IsOneOf(name,
                   {"script", "noscript", "title", "audio", "video", "object", "applet", "iframe",
                    "canvas", "template", "svg", "math", "frameset", "noembed", "xml"});
}

// Tags that are not written, though what they hold is: the document's frame, the old format's
// own elements (page breaks, guide entries) and anything else in a namespace.
bool IsDropped(std::string_view name) {
    return IsOneOf(name, {"html", "body", "head", "meta", "link", "base", "bgsound", "embed",
                          "frame", "guide", "reference"}) ||
           name.find(':') != std::string_view::npos;
}

// Attributes that would show what is on the disk, or run something.
bool IsUnsafeAttribute(std::string_view name) {
    // The "on" test takes any longer name with that start, so onclick and onload both go. An aid
    // is still given to the anchor hook before it is left out here.
    return (name.size() > 2 && name.compare(0, 2, "on") == 0) || name == "background" ||
           name == "lowsrc" || name == "dynsrc" || name == "aid";
}

struct TAttr {
    std::string Name; // lower case
    // A view into the text being scanned, without its quotes and with entities undecoded; it lives
    // no longer than that text.
    std::string_view Value;
};

// Holds the state of one scan. Output is appended to the part's Body through FOut, so what the
// part already holds stays in front.
class TWriter {
public:
    TWriter(std::string_view text, const TMarkupHooks& hooks, TMarkupPart& part)
        : FText(text), FHooks(hooks), FPart(part), FOut(part.Body) {
        // npos means that no search for this byte has failed yet, since Find compares it with real
        // offsets, which are smaller.
        std::fill(std::begin(FMissingFrom), std::end(FMissingFrom), std::string_view::npos);
    }

    void Run() {
        // An eighth more than the text leaves room for escapes and anchors and saves most
        // regrowth; a longer result still fits by growing.
        FOut.reserve(FOut.size() + FText.size() + FText.size() / 8);
        while (FPos < FText.size()) {
            // Inside the head, due anchors wait, as nothing is written there; they come out before
            // the first token after it.
            if (!FInHead)
                PlaceAnchors(FPos);
            if (FText[FPos] == '<')
                Markup();
            else
                Text();
        }
        // Writes the anchors still waiting, those past the last token or held back by a head that
        // was not closed.
        PlaceAnchors(std::string_view::npos);
    }

private:
    // Where c next occurs at or after from, npos when it does not: a search that failed is
    // remembered, so that text full of unclosed quotes or tags is still read in one pass.
    std::size_t Find(char c, std::size_t from) {
        const unsigned char key = static_cast<unsigned char>(c);
        // If a byte does not occur from offset 50 on, it does not occur from 80 on either, so the
        // answer needs no second search. A search from before 50 still looks.
        if (FMissingFrom[key] <= from)
            return std::string_view::npos;
        const void* hit = from < FText.size()
                              ? std::memchr(FText.data() + from, c, FText.size() - from)
                              : nullptr;
        if (!hit) {
            FMissingFrom[key] = from;
            return std::string_view::npos;
        }
        return std::size_t(static_cast<const char*>(hit) - FText.data());
    }

    void PlaceAnchors(std::size_t at) {
        // FNextAnchor moves forward only, so each anchor is written once, and an unsorted list
        // would hold back early anchors behind a later one.
        const auto* anchors = FHooks.PlacedAnchors;
        while (anchors && FNextAnchor < anchors->size() && (*anchors)[FNextAnchor].first <= at)
            WriteAnchor((*anchors)[FNextAnchor++].second);
    }

    void WriteAnchor(const std::string& name) {
        FOut += "<a name=\"";
        AppendHtmlEscaped(FOut, name, true);
        FOut += "\"></a>";
    }

    // Characters as the book has them (entities stay for the engine), in UTF-8; in an
    // attribute value a double quote and a '<' are escaped, so that no value reads as mark-up.
    // NUL characters are dropped.
    void AppendBookText(std::string& out, std::string_view s, bool attribute) const {
        // UTF-8 text outside attributes needs no change byte by byte, so it is appended in whole
        // pieces, which is the common and quick case.
        if (!attribute && !FHooks.Cp1252) {
            // Text as it is, but for NUL characters: in pieces between them.
            for (std::size_t at = 0; at < s.size();) {
                const void* nul = std::memchr(s.data() + at, '\0', s.size() - at);
                const std::size_t end =
                    nul ? std::size_t(static_cast<const char*>(nul) - s.data()) : s.size();
                out.append(s.substr(at, end - at));
                // Steps over the NUL; after the last piece this goes one past the size, which ends
                // the loop.
                at = end + 1;
            }
            return;
        }
        for (char c : s) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b == 0)
                continue;
            if (attribute && c == '"')
                out += "&quot;";
            else if (attribute && c == '<')
                out += "&lt;";
            else if (b >= 0x80 && FHooks.Cp1252)
                AppendUtf8(out, DecodeCodePageByte(1252, b));
            else
                out += c;
        }
    }

    void Text() {
        // The byte at FPos is not '<' here, so the end found lies further on and the scan always
        // advances.
        std::size_t end = Find('<', FPos);
        if (end == std::string_view::npos)
            end = FText.size();
        if (!FInHead)
            AppendBookText(FOut, FText.substr(FPos, end - FPos), false);
        FPos = end;
    }

    void Markup() {
        const std::string_view rest = FText.substr(FPos);
        // Tested before declarations, which also begin with "<!": a comment may hold '>' and must
        // run to its "-->". An unclosed one takes the rest of the text.
        if (rest.compare(0, 4, "<!--") == 0) {
            const std::size_t close = rest.find("-->", 4);
            FPos = close == std::string_view::npos ? FText.size() : FPos + close + 3;
            return;
        }
        const bool end = rest.size() > 1 && rest[1] == '/';
        const std::size_t nameAt = FPos + (end ? 2 : 1);
        if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
            SkipPast('>', FPos + 2); // a declaration or processing instruction
            return;
        }
        // A '<' with no tag name after it, as in "a < b", is a character of the text. It is
        // written escaped and passed over alone, so what follows is read as ordinary text.
        if (nameAt >= FText.size() || !IsLetter(FText[nameAt])) {
            if (!FInHead)
                FOut += "&lt;";
            ++FPos;
            return;
        }
        std::size_t at = nameAt;
        while (at < FText.size() && IsNameChar(FText[at]))
            ++at;
        const std::string name = LowerAsciiName(FText.substr(nameAt, at - nameAt));
        bool selfClosing = false;
        // End tags have their attributes read too, so that a '>' inside a quoted value does not
        // end the tag early.
        if (!ReadAttributes(at, selfClosing))
            return; // the text ends inside the tag
        if (end)
            EndTag(name);
        else
            StartTag(name, selfClosing);
    }

    // Without the character the rest of the text is passed over, which ends the scan.
    void SkipPast(char c, std::size_t from) {
        const std::size_t hit = Find(c, from);
        FPos = hit == std::string_view::npos ? FText.size() : hit + 1;
    }

    // Reads the attributes from at to the tag's '>' into FAttrs and moves past the tag;
    // false when the text ends first.
    bool ReadAttributes(std::size_t at, bool& selfClosing) {
        FAttrs.clear();
        const std::size_t n = FText.size();
        while (true) {
            // A slash counts as self-closing only when it stands right before '>'; a blank or
            // another attribute after it clears the flag again.
            while (at < n && (IsBlank(FText[at]) || FText[at] == '/')) {
                selfClosing = FText[at] == '/';
                ++at;
            }
            if (at >= n) {
                FPos = n;
                return false;
            }
            if (FText[at] == '>') {
                FPos = at + 1;
                return true;
            }
            selfClosing = false;
            const std::size_t nameAt = at;
            while (at < n && !IsBlank(FText[at]) && FText[at] != '=' && FText[at] != '>' &&
                   FText[at] != '/')
                ++at;
            TAttr attr{LowerAsciiName(FText.substr(nameAt, at - nameAt)), {}};
            while (at < n && IsBlank(FText[at]))
                ++at;
            // An '=' with no name before it still has its value consumed, so the loop advances;
            // the empty name keeps it out of the list below.
            if (at < n && FText[at] == '=') {
                ++at;
                while (at < n && IsBlank(FText[at]))
                    ++at;
                if (at < n && (FText[at] == '"' || FText[at] == '\'')) {
                    // A quoted value may hold '>' and blanks. When the closing quote is missing,
                    // the tag has no end and the scan stops at the end of the text.
                    const std::size_t close = Find(FText[at], at + 1);
                    if (close == std::string_view::npos) {
                        FPos = n;
                        return false;
                    }
                    attr.Value = FText.substr(at + 1, close - at - 1);
                    at = close + 1;
                } else {
                    // An unquoted value keeps its slashes, so <a href=x/> has the value "x/" and
                    // is not self-closing.
                    const std::size_t valueAt = at;
                    while (at < n && !IsBlank(FText[at]) && FText[at] != '>')
                        ++at;
                    attr.Value = FText.substr(valueAt, at - valueAt);
                }
            }
            // A name of other characters (a stray quote, say) would break the tag written.
            if (!attr.Name.empty() && std::all_of(attr.Name.begin(), attr.Name.end(), IsNameChar))
                FAttrs.push_back(std::move(attr));
        }
    }

    // Gives the first attribute of that name when there are several. The pointer is good until the
    // next tag is read, which refills FAttrs.
    const TAttr* Attribute(std::string_view name) const {
        for (const TAttr& a : FAttrs)
            if (a.Name == name)
                return &a;
        return nullptr;
    }

    // The content of an element read as raw text, up to its end tag, which is passed over.
    std::string_view RawContent(const std::string& name) {
        const std::size_t from = FPos;
        // Tags inside the content are not looked at, so a '<' in a script or sheet cannot start an
        // element. The position found counts from the content's start, not from the text's.
        // Without an end tag the content is all that remains.
        const std::size_t close = FindIgnoringAsciiCase(FText.substr(from), "</" + name);
        if (close == std::string_view::npos) {
            FPos = FText.size();
            return FText.substr(from);
        }
        FPos = from + close;
        SkipPast('>', FPos);
        return FText.substr(from, close);
    }

    // The sheet is brought to UTF-8 but not escaped, since it is kept as CSS and not as mark-up.
    void AddSheet(std::string_view text) {
        std::string sheet;
        AppendBookText(sheet, text, false);
        FPart.Sheets.push_back(std::move(sheet));
    }

    // Takes a link whose rel contains "stylesheet" in any letter case, but not an alternate one,
    // which would otherwise apply beside the main sheet. The hook's text is stored as it comes,
    // without conversion here.
    void ReadLinkedSheet() {
        const TAttr* rel = Attribute("rel");
        const TAttr* href = Attribute("href");
        if (!rel || !href || !FHooks.LinkedSheet ||
            FindIgnoringAsciiCase(rel->Value, "stylesheet") == std::string_view::npos ||
            FindIgnoringAsciiCase(rel->Value, "alternate") != std::string_view::npos)
            return;
        if (auto sheet = FHooks.LinkedSheet(href->Value))
            FPart.Sheets.push_back(std::move(*sheet));
    }

    // The order of the checks matters: style and link come before the test for the head, because
    // that is where books usually keep their sheets.
    void StartTag(const std::string& name, bool selfClosing) {
        if (name == "head") {
            FInHead = true;
            return;
        }
        // A body tag also ends a head that was not closed; otherwise the whole book would stay
        // out.
        if (name == "body")
            FInHead = false;
        if (name == "style") {
            AddSheet(RawContent(name));
            return;
        }
        if (name == "link")
            ReadLinkedSheet();
        if (IsLeftOut(name)) {
            // A self-closed element has no content. Looking for its end tag would swallow the text
            // up to a later one, or to the end.
            if (!selfClosing)
                (void)RawContent(name);
            return;
        }
        if (FInHead || IsDropped(name))
            return;
        // The anchor goes in front of the element, so a link to it lands at the element's start.
        // An element with both an aid and an id may get two.
        if (FHooks.ElementAnchor)
            for (const TAttr& a : FAttrs)
                if (a.Name == "aid" || a.Name == "id")
                    if (const std::string* anchor = FHooks.ElementAnchor(a.Name, a.Value))
                        WriteAnchor(*anchor);
        FOut += '<';
        FOut += name;
        // Where both stand on one tag, filepos wins over href, and the order for pictures is
        // recindex, hirecindex, lorecindex, then src. So two different sources do not each write
        // an HREF or SRC.
        const TAttr* filepos = Attribute("filepos");
        const TAttr* recindex = Attribute("recindex");
        if (!recindex)
            recindex = Attribute("hirecindex");
        if (!recindex)
            recindex = Attribute("lorecindex");
        for (const TAttr& a : FAttrs) {
            // Of the prefixed attributes only epub:type, which marks notes, is kept.
            if (IsUnsafeAttribute(a.Name) ||
                (a.Name.find(':') != std::string::npos && a.Name != "epub:type"))
                continue;
            std::string value;
            // For <a href="x" filepos=0000123> the hook is asked for filepos 0000123, the result
            // is written as href, and "x" is left out. Without a hook the link becomes "#".
            if (a.Name == "filepos" || (a.Name == "href" && !filepos)) {
                value = FHooks.Link ? FHooks.Link(a.Name, a.Value) : "#";
                WriteValue("href", value);
            } else if (&a == recindex || (a.Name == "src" && !recindex)) {
                // The comparison is by address, so of several record attributes only the chosen
                // one gives the SRC.
                value = FHooks.Picture ? FHooks.Picture(a.Name, a.Value) : "";
                WriteValue("src", value);
            } else if (a.Name != "href" && a.Name != "src" && a.Name != "recindex" &&
                       a.Name != "hirecindex" && a.Name != "lorecindex") {
                FOut += ' ';
                FOut += a.Name;
                FOut += "=\"";
                AppendBookText(FOut, a.Value, true);
                FOut += '"';
            }
        }
        // The tag is closed without a slash: <p/> becomes <p></p>, while <br/> becomes <br>.
        FOut += '>';
        // An XHTML element closed in its start tag is closed here too.
        if (selfClosing && !IsVoid(name)) {
            FOut += "</";
            FOut += name;
            FOut += '>';
        }
    }

    // Values from the hooks are finished text, so they are escaped as they stand; AppendBookText
    // would keep their entities and, for a Windows-1252 book, decode their bytes a second time.
    void WriteValue(const char* name, const std::string& value) {
        FOut += ' ';
        FOut += name;
        FOut += "=\"";
        AppendHtmlEscaped(FOut, value, true);
        FOut += '"';
    }

    // Mirrors what StartTag leaves unwritten, so that no end tag appears for a dropped element.
    // Other end tags are written as they come, without matching them to a start tag.
    void EndTag(const std::string& name) {
        if (name == "head") {
            FInHead = false;
            return;
        }
        if (FInHead || IsDropped(name) || IsVoid(name) || IsLeftOut(name) || name == "style")
            return;
        FOut += "</";
        FOut += name;
        FOut += '>';
    }

    std::string_view FText;
    const TMarkupHooks& FHooks;
    TMarkupPart& FPart;
    std::string& FOut;
    // The next byte to read; each token moves it forward.
    std::size_t FPos = 0;
    bool FInHead = false;
    std::size_t FNextAnchor = 0;
    // The attributes of the tag read last, kept as a member so that its memory is used again.
    std::vector<TAttr> FAttrs;
    std::size_t FMissingFrom[256]; // per byte value: where a search for it found none
};

} // namespace

// Each call starts a new scan outside the head and at the first placed anchor, so the anchors'
// offsets count from the start of this text.
void WriteMarkup(std::string_view text, const TMarkupHooks& hooks, TMarkupPart& part) {
    TWriter(text, hooks, part).Run();
}

} // namespace lectorn
