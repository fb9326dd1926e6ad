// Footnotes: what marks a link as a reference to a note, what marks an element as a note, and
// the notes a document keeps for showing in place (their HTML as the book wrote it).
#pragma once

#include <cstddef>
#include <optional>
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

// Notes marked in the text rather than linked, as a converted printed book has them: an
// asterisk, two or three, "*(2)" or a dagger standing as a word of its own, and the note a
// later block starting with the same mark ("* The most fascinating woman in Petersburg.").
// Nothing of this is kept while building: a click looks at the text around it.
class TCell;
class TSectionText;

// A mark standing as a word: text[From, To) and its kind, the same for its note ("*", "**",
// "*(2)", a dagger).
struct TNoteMark {
    std::size_t From = 0, To = 0;
    std::u32string Kind;
};
// The mark standing as a word (blanks, punctuation or the text's ends around it) that holds
// text[at]; none when that character is in none.
std::optional<TNoteMark> TextMarkAt(const TSectionText& text, std::size_t at);

// The start of a block that is a marked note: its mark's kind ("* (2)" reads as "*(2)") and
// where the note's words begin. A mark and a blank, then words; in preformatted text the
// words may follow the mark at once ("*Catherine.").
struct TNoteStart {
    std::u32string Kind;
    std::size_t TextFrom = 0;
};
std::optional<TNoteStart> NoteStartOf(const TSectionText& text, bool preformatted);

// Blocks of other text that may stand between a text mark's paragraph and its notes.
constexpr int kTextNoteBlocksPassed = 3;

// The note a mark of a cell's own text leads to: blocks First to Last of the cell, the note's
// words from TextFrom of the first (all of them paragraphs, TSection), and the mark's cursor
// indexes.
struct TTextNote {
    std::size_t First = 0, Last = 0;
    std::size_t TextFrom = 0;
    int MarkFrom = 0, MarkTo = 0;
};
// The note of the mark holding the character at cursor index in a paragraph of cell's own
// (laid out) blocks: the notes after the paragraph are matched to the marks of the same kind
// before them, the last mark to the last note, and the one found must begin within
// kMaxTextNoteReach characters of the paragraph's end. None for a mark in a link, in a note,
// or that no note follows.
std::optional<TTextNote> FindTextNote(const TCell& cell, int index);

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
