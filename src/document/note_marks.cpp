#include "document/note_marks.h"

#include "util/string_helpers.h"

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

} // namespace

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
