#include "document/note_marks.h"

#include "document/cell.h"
#include "document/section.h"
#include "platform/text_case.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <vector>

namespace lectorn {
namespace {

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f';
}

// Whether a list of words separated by blanks holds word, in any ASCII case.
bool HasWord(std::u32string_view list, std::u32string_view word) {
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsBlank(list[i]))
            ++i;
        std::size_t end = i;
        while (end < list.size() && !IsBlank(list[end]))
            ++end;
        if (end > i && EqualsIgnoringAsciiCase(list.substr(i, end - i), word))
            return true;
        i = end;
    }
    return false;
}

// The characters a text mark is made of: an asterisk, a dagger, a double dagger.
bool IsMarkChar(char32_t c) {
    return c == U'*' || c == U'\u2020' || c == U'\u2021';
}

bool IsTextBlank(char32_t c) {
    return IsBlank(c) || c == U'\u00A0';
}

// Asterisks or daggers in a row, at most three (more are a divider), and "(N)" right after
// them, from text[at]: the mark's kind and its end; none when text[at] starts no mark.
std::optional<TNoteMark> MarkFrom(const TSectionText& text, std::size_t at, bool blanksBeforeN) {
    const std::size_t size = text.size();
    const char32_t c = at < size ? text[at] : 0;
    if (!IsMarkChar(c))
        return std::nullopt;
    std::size_t end = at;
    while (end < size && text[end] == c)
        ++end;
    if (end - at > 3)
        return std::nullopt;
    TNoteMark mark{at, end, std::u32string(end - at, c)};
    std::size_t open = end;
    while (blanksBeforeN && open < size && IsTextBlank(text[open]))
        ++open;
    if (open < size && text[open] == U'(') {
        std::size_t close = open + 1;
        while (close < size && close - open <= 3 && text[close] >= U'0' && text[close] <= U'9')
            ++close;
        if (close > open + 1 && close < size && text[close] == U')') {
            mark.Kind += text.substr(open, close + 1 - open);
            mark.To = close + 1;
        }
    }
    return mark;
}

// The mark starting at text[at] when it stands as a word: no letter, digit or other mark
// right before or after it ("5 * 3" holds one; "*emphasis*" none).
std::optional<TNoteMark> StandingMarkFrom(const TSectionText& text, std::size_t at) {
    std::optional<TNoteMark> mark = MarkFrom(text, at, false);
    if (mark && at > 0 && (IsLetterOrDigit(text[at - 1]) || IsMarkChar(text[at - 1])))
        return std::nullopt;
    if (mark && mark->To < text.size() &&
        (IsLetterOrDigit(text[mark->To]) || IsMarkChar(text[mark->To])))
        return std::nullopt;
    return mark;
}

// The marks of kind standing as words in text[from, end of text).
int CountMarks(const TSectionText& text, std::size_t from, std::u32string_view kind) {
    int count = 0;
    for (std::size_t i = from; i < text.size();) {
        const std::optional<TNoteMark> mark = StandingMarkFrom(text, i);
        if (!mark) {
            ++i;
            continue;
        }
        count += mark->Kind == kind;
        i = mark->To;
    }
    return count;
}

bool IsBlankText(const TSectionText& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsTextBlank(text[i]))
            return false;
    return true;
}

// The block of a cell holding cursor index, by its laid-out cursor starts.
std::optional<std::size_t> BlockHolding(const TCell& cell, int index) {
    std::size_t lo = 0, hi = cell.Count();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (cell[mid]->CursorStart <= index)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return std::nullopt;
    const TSectionBase& block = *cell[lo - 1];
    if (index >= block.CursorStart + block.IndexCount)
        return std::nullopt;
    return lo - 1;
}

} // namespace

std::optional<TNoteMark> TextMarkAt(const TSectionText& text, std::size_t at) {
    if (at >= text.size())
        return std::nullopt;
    // Back to the mark's first character: from "(N)" after it to its '(', then over its run.
    std::size_t start = at;
    if (!IsMarkChar(text[at])) {
        std::size_t open = at;
        while (open > 0 && at - open < 4 && text[open] != U'(')
            --open;
        if (text[open] != U'(' || open == 0 || !IsMarkChar(text[open - 1]))
            return std::nullopt;
        start = open - 1;
    }
    while (start > 0 && text[start - 1] == text[start])
        --start;
    std::optional<TNoteMark> mark = StandingMarkFrom(text, start);
    if (!mark || at < mark->From || at >= mark->To)
        return std::nullopt;
    return mark;
}

std::optional<TNoteStart> NoteStartOf(const TSectionText& text, bool preformatted) {
    // A note's mark and its first word are near the block's start.
    constexpr std::size_t kNear = 64;
    std::size_t at = 0;
    while (at < text.size() && at < kNear && IsTextBlank(text[at]))
        ++at;
    const std::optional<TNoteMark> mark = MarkFrom(text, at, true);
    if (!mark || mark->To >= text.size())
        return std::nullopt;
    const char32_t next = text[mark->To];
    if (!IsTextBlank(next) && !(preformatted && IsLetterOrDigit(next)))
        return std::nullopt;
    std::size_t from = mark->To;
    while (from < text.size() && IsTextBlank(text[from]))
        ++from;
    // Words follow: "* * *" is a divider.
    for (std::size_t i = from; i < text.size() && i < mark->To + kNear; ++i)
        if (IsLetterOrDigit(text[i]))
            return TNoteStart{mark->Kind, from};
    return std::nullopt;
}

std::optional<TTextNote> FindTextNote(const TCell& cell, int index) {
    const std::optional<std::size_t> at = BlockHolding(cell, index);
    if (!at)
        return std::nullopt;
    const auto* own = dynamic_cast<const TSection*>(cell[*at]);
    if (!own)
        return std::nullopt;
    const std::size_t rel = std::size_t(index - own->CursorStart);
    int run = 0;
    const TFontObj* font = own->FontRuns.RunAtIndex(int(rel), run);
    if (!font || font->IsLink())
        return std::nullopt;
    const std::optional<TNoteMark> mark = TextMarkAt(own->Chars, rel);
    if (!mark || NoteStartOf(own->Chars, own->IsPreformatted()) ||
        own->Chars.size() - mark->To > std::size_t(kMaxTextNoteWalk))
        return std::nullopt;

    // The marks of the kind after this one, up to the notes, each take a note after its own.
    int after = CountMarks(own->Chars, mark->To, mark->Kind);
    struct TFound {
        std::size_t Block, TextFrom;
        int Reach;
    };
    std::vector<TFound> notes;
    int reach = 0, walked = 0, passed = 0;
    bool inNotes = false;
    const std::size_t last = std::min(cell.Count(), *at + 1 + kMaxTextNoteBlocksWalked);
    for (std::size_t i = *at + 1; i < last && walked <= kMaxTextNoteWalk; ++i) {
        const TSectionBase& block = *cell[i];
        walked += block.IndexCount;
        const auto* section = dynamic_cast<const TSection*>(&block);
        if (block.IndexCount == 0 || (section && IsBlankText(section->Chars)))
            continue;
        const bool pre = section && section->IsPreformatted();
        if (const std::optional<TNoteStart> start =
                section ? NoteStartOf(section->Chars, pre) : std::nullopt) {
            inNotes = true;
            if (start->Kind == mark->Kind)
                notes.push_back({i, start->TextFrom, reach});
        } else if (inNotes) {
            // A note's further preformatted lines; other text ends the notes.
            if (!pre)
                break;
        } else {
            if (++passed > kTextNoteBlocksPassed || reach + block.IndexCount > kMaxTextNoteReach)
                break;
            if (section)
                after += CountMarks(section->Chars, 0, mark->Kind);
        }
        reach += block.IndexCount;
    }
    if (std::size_t(after) >= notes.size())
        return std::nullopt;
    const TFound& found = notes[notes.size() - 1 - std::size_t(after)];
    if (found.Reach > kMaxTextNoteReach)
        return std::nullopt;
    TTextNote note;
    note.First = note.Last = found.Block;
    note.TextFrom = found.TextFrom;
    note.MarkFrom = own->CursorStart + int(mark->From);
    note.MarkTo = own->CursorStart + int(mark->To);
    // A preformatted note goes on over the lines after it, to a blank line or the next note.
    const auto* first = dynamic_cast<const TSection*>(cell[found.Block]);
    for (int length = first->IndexCount;
         first->IsPreformatted() && note.Last + 1 < cell.Count() && length <= kMaxTextNoteWalk;) {
        const auto* next = dynamic_cast<const TSection*>(cell[note.Last + 1]);
        if (!next || !next->IsPreformatted() || IsBlankText(next->Chars) ||
            NoteStartOf(next->Chars, true))
            break;
        ++note.Last;
        length += next->IndexCount;
    }
    return note;
}

bool MarksNoteRef(std::u32string_view epubType, std::u32string_view role) {
    return HasWord(epubType, U"noteref") || HasWord(role, U"doc-noteref");
}

TNoteElement NoteElementOf(std::u32string_view epubType, std::u32string_view role) {
    if (HasWord(epubType, U"footnote") || HasWord(role, U"doc-footnote"))
        return TNoteElement::Footnote;
    if (HasWord(epubType, U"endnote") || HasWord(epubType, U"rearnote") ||
        HasWord(role, U"doc-endnote"))
        return TNoteElement::InFlow;
    return TNoteElement::None;
}

bool LooksLikeNoteMark(std::u32string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == U'\u00A0'))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == U'\u00A0'))
        text.remove_suffix(1);
    // "[1]", "(2)", "1." read as 1 and 2.
    if (text.size() >= 2 && ((text.front() == U'[' && text.back() == U']') ||
                             (text.front() == U'(' && text.back() == U')'))) {
        text.remove_prefix(1);
        text.remove_suffix(1);
    } else if (text.size() >= 2 && text.back() == U'.') {
        text.remove_suffix(1);
    }
    if (text.empty() || text.size() > 8)
        return false;
    bool digits = true, marks = true;
    for (const char32_t c : text) {
        digits = digits && c >= U'0' && c <= U'9';
        marks = marks && (c == U'*' || c == U'\u2020' || c == U'\u2021'); // * † ‡
    }
    return digits || marks;
}

std::size_t TDocumentNotes::Add(std::string html) {
    FHtml.push_back(std::move(html));
    return FHtml.size() - 1;
}

void TDocumentNotes::Name(std::u32string anchor, std::size_t note) {
    if (note < FHtml.size())
        FByAnchor.emplace(std::move(anchor), note);
}

const std::string* TDocumentNotes::Find(const std::u32string& anchor) const {
    const auto it = FByAnchor.find(anchor);
    return it == FByAnchor.end() ? nullptr : &FHtml[it->second];
}

void TDocumentNotes::Clear() {
    FHtml.clear();
    FByAnchor.clear();
}

} // namespace lectorn
