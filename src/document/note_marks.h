// Footnotes: what marks a link as a reference to a note, what marks an element as a note, and
// the notes a document keeps for showing in place (their HTML as the book wrote it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lectorn {

// A link whose text only looks like a note's mark leads to a note when its target block is at
// most this long; a chapter or a contents entry is longer.
constexpr int kMaxNoteMarkTargetChars = 1500;

// epub:type or role names a reference to a note ("noteref", "doc-noteref"). Both are lists of
// words separated by blanks, as the book wrote them.
bool MarksNoteRef(std::u32string_view epubType, std::u32string_view role);

enum class TNoteElement {
    None,
    InFlow,   // a note the text shows where it stands (an endnote, a rearnote)
    Footnote, // a footnote: an ASIDE of one is left out of the flow
};
// What epub:type ("footnote", "endnote", "rearnote") or role ("doc-footnote", "doc-endnote")
// make of an element.
TNoteElement NoteElementOf(std::u32string_view epubType, std::u32string_view role);

// A link's text that is a note's mark: a number (bracketed or not), asterisks or daggers.
bool LooksLikeNoteMark(std::u32string_view text);

// The notes of a document, by the anchors that lead to them.
class TDocumentNotes {
public:
    // A note's HTML (UTF-8) as the book wrote its content; returns its number.
    std::size_t Add(std::string html);
    // An anchor (upper-cased) leads to note number note.
    void Name(std::u32string anchor, std::size_t note);
    // The HTML of the note an anchor (upper-cased) leads to; null when it leads to none.
    const std::string* Find(const std::u32string& anchor) const;
    void Clear();

private:
    std::vector<std::string> FHtml;
    std::unordered_map<std::u32string, std::size_t> FByAnchor;
};

} // namespace lectorn
