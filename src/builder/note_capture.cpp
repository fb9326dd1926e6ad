#include "builder/note_capture.h"

#include "platform/encoding.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <algorithm>

namespace lectorn {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == ':' || c == '_' || c == '.';
}

// Whether the tag name at s[at] is upper (upper-cased ASCII), in any case.
bool NameAt(std::string_view s, std::size_t at, std::u32string_view upper) {
    if (at + upper.size() > s.size())
        return false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const char c = s[at + i];
        if (char32_t(c >= 'a' && c <= 'z' ? c - 32 : c) != upper[i])
            return false;
    }
    return at + upper.size() == s.size() || !IsNameChar(s[at + upper.size()]);
}

// Whether s[at] starts the tag name (an end tag's when closing).
bool TagAt(std::string_view s, std::size_t at, std::u32string_view name, bool closing) {
    if (s[at] != '<')
        return false;
    ++at;
    if (closing) {
        if (at >= s.size() || s[at] != '/')
            return false;
        ++at;
    }
    return NameAt(s, at, name);
}

// Where the start tag at s[open] ends, past its '>' (quoted values may hold one).
std::size_t AfterTag(std::string_view s, std::size_t open) {
    char quote = 0;
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return kNone;
}

// The tag just read, of that name: among the last few '<' before `before` (a value may
// hold one, and the tokenizer may have read one past it), within a note's length. Each tag
// looks back over at most the few tags before it, so a book is read through a few times at
// most however its tags are written.
constexpr int kTagStartsLookedAt = 4;

std::size_t LastTagBefore(std::string_view s, std::size_t before, std::u32string_view name,
                          bool closing) {
    const std::size_t stop = before > std::size_t(kMaxNoteBytes) ? before - kMaxNoteBytes : 0;
    int starts = 0;
    for (std::size_t i = before; i-- > stop && starts < kTagStartsLookedAt;) {
        if (s[i] != '<')
            continue;
        if (TagAt(s, i, name, closing))
            return i;
        ++starts;
    }
    return kNone;
}

// The end tag that closes the element whose content starts at `from` (its own name nested
// within counted, comments passed over), looked for a note's length ahead.
std::size_t MatchingEnd(std::string_view s, std::size_t from, std::u32string_view name) {
    const std::size_t stop = std::min(s.size(), from + std::size_t(kMaxNoteBytes));
    int depth = 0;
    for (std::size_t i = from; i < stop; ++i) {
        if (s[i] != '<')
            continue;
        if (s.compare(i, 4, "<!--") == 0) {
            const std::size_t end = s.find("-->", i + 4);
            if (end == kNone)
                return kNone;
            i = end + 2;
        } else if (TagAt(s, i, name, true)) {
            if (depth-- == 0)
                return i;
        } else if (TagAt(s, i, name, false)) {
            const std::size_t after = AfterTag(s, i);
            if (after == kNone)
                return kNone;
            if (s[after - 2] != '/')
                ++depth;
            i = after - 1;
        }
    }
    return kNone;
}

} // namespace

TNoteCapture::TNoteCapture(TDocumentNotes& notes, const TTokenizer& t)
    : FNotes(notes), FSource(t.InputRest()), FCharSet(t.CharSet()), FCodePage(t.CodePage()) {}

std::size_t TNoteCapture::Pos(const TTokenizer& t) const {
    return FSource.size() - std::min(FSource.size(), t.InputRest().size());
}

bool TNoteCapture::TagRead(TTokenizer& t, const void* block, int length) {
    if (t.SourceKind() == TSourceKind::Include)
        return false;
    if (FOpen) {
        if (t.TagName == FTag) {
            const bool impliedEnd = !t.TagIsEnd && FDepth == 0 && (FTag == U"P" || FTag == U"LI");
            if ((t.TagIsEnd && FDepth == 0) || impliedEnd) {
                Close(LastTagBefore(FSource, Pos(t), FTag, t.TagIsEnd));
                if (t.TagIsEnd)
                    return false;
            } else if (t.TagIsEnd) {
                --FDepth;
            } else if (!t.TagSelfClosing) {
                ++FDepth;
            }
        } else if (t.TagIsEnd && (t.TagName == U"BODY" || t.TagName == U"HTML")) {
            FOpen = false;
        }
        if (FOpen && Pos(t) - FStart > std::size_t(kMaxNoteBytes))
            FOpen = false;
        if (FOpen)
            return false;
    }
    if (t.TagIsEnd || t.TagSelfClosing)
        return false;
    const TNoteElement kind = NoteElementOf(t.TagEpubType, t.TagRole);
    if (kind == TNoteElement::None)
        return false;
    if (kind == TNoteElement::Footnote && t.TagName == U"ASIDE" && LeaveOut(t, block, length))
        return true;
    Open(t, block, length);
    return false;
}

std::vector<std::u32string> TNoteCapture::NamesAt(const TTokenizer& t, const void* block,
                                                  int length) {
    std::vector<std::u32string> names;
    if (!t.TagId.empty())
        names.push_back(UpperAscii(t.TagId));
    // The anchors written just before the element (a book's converter puts its ids there),
    // each the name of one note only.
    if (block == FRecentBlock && length == FRecentLength) {
        names.insert(names.end(), FRecent.begin(), FRecent.end());
        FRecent.clear();
    }
    return names;
}

void TNoteCapture::Open(TTokenizer& t, const void* block, int length) {
    const std::size_t tag = LastTagBefore(FSource, Pos(t), t.TagName, false);
    const std::size_t start = tag == kNone ? kNone : AfterTag(FSource, tag);
    if (start == kNone)
        return;
    FOpen = true;
    FTag = t.TagName;
    FDepth = 0;
    FStart = start;
    FNames = NamesAt(t, block, length);
}

void TNoteCapture::Close(std::size_t end) {
    FOpen = false;
    if (end != kNone && end >= FStart)
        Keep(FSource.substr(FStart, end - FStart), FNames);
}

bool TNoteCapture::LeaveOut(TTokenizer& t, const void* block, int length) {
    const std::size_t pos = Pos(t);
    const std::size_t tag = LastTagBefore(FSource, pos, t.TagName, false);
    const std::size_t start = tag == kNone ? kNone : AfterTag(FSource, tag);
    // Where an earlier search found no end, none is looked for again: the search covers each
    // part of the book once.
    const std::size_t end =
        start == kNone || start < FSearchedTo ? kNone : MatchingEnd(FSource, start, t.TagName);
    // An aside whose end is not found within a note's length stays in the flow.
    if (end == kNone) {
        if (start != kNone)
            FSearchedTo = std::max(FSearchedTo, start + std::size_t(kMaxNoteBytes));
        return false;
    }
    FLeftOutId = t.TagId;
    Keep(FSource.substr(start, end - start), NamesAt(t, block, length));
    // Read past it up to its end tag, found where the search found it.
    const std::u32string name = t.TagName;
    for (;;) {
        t.ReadSymbol();
        if (t.CurrentSymbol == symEof ||
            (t.IsTag && t.TagIsEnd && t.TagName == name && Pos(t) > end) ||
            Pos(t) > end + name.size() + 16)
            break;
    }
    // A style sheet inside is read as text, and what it set for its content ends here.
    t.ScriptMode = false;
    return true;
}

void TNoteCapture::AnchorAdded(const std::u32string& name, const void* block, int length) {
    if (block != FRecentBlock || length != FRecentLength) {
        FRecent.clear();
        FRecentBlock = block;
        FRecentLength = length;
    }
    FRecent.push_back(name);
    if (FOpen)
        FNames.push_back(name);
}

void TNoteCapture::Keep(std::string_view inner, const std::vector<std::u32string>& names) {
    if (names.empty() || inner.size() > std::size_t(kMaxNoteBytes))
        return;
    // The note's HTML in UTF-8, whatever the book's bytes are.
    std::string html;
    html.reserve(inner.size());
    TByteDecoder decoder(inner, FCharSet, FCodePage);
    while (!decoder.AtEnd())
        AppendUtf8(html, decoder.Next());
    const std::size_t note = FNotes.Add(std::move(html));
    for (const std::u32string& name : names)
        FNotes.Name(name, note);
}

} // namespace lectorn
