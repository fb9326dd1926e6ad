// The builder's part in footnotes: it keeps each note a book marks as one (epub:type or role)
// as the HTML its content is written in, named by the anchors that lead to it, for showing in
// place, and leaves a footnote's ASIDE out of the flow, as readers of such books do.
#pragma once

#include "document/note_marks.h"
#include "parser/tokenizer.h"

#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

class TNoteCapture {
public:
    // Made before the tokenizer reads: the notes are cut from its input as it is written.
    TNoteCapture(TDocumentNotes& notes, const TTokenizer& t);

    // Whether a tag concerns the notes: one marked as a note's, or any while a note is open.
    // Inline, as every tag of a book asks.
    bool Watches(const TTokenizer& t) const {
        return FOpen || (!t.TagIsEnd && (!t.TagEpubType.empty() || !t.TagRole.empty()));
    }
    // A tag Watches named, with the place the text has reached (the open block and its
    // length). True when it was a footnote's ASIDE, read past to its end and left out of the
    // flow; LeftOutId is then its id.
    bool TagRead(TTokenizer& t, const void* block, int length);
    const std::u32string& LeftOutId() const { return FLeftOutId; }
    // An anchor (upper-cased) was added at the place (block, length) of the text: a note that
    // starts there, or is open, is named by it.
    void AnchorAdded(const std::u32string& name, const void* block, int length);
    // A note still open when the input ends is dropped.
    void Finish() { FOpen = false; }

private:
    // Where the tokenizer is in the input.
    std::size_t Pos(const TTokenizer& t) const;
    // The names of a note starting at the tag: its id and the anchors just before it.
    std::vector<std::u32string> NamesAt(const TTokenizer& t, const void* block, int length);
    void Open(TTokenizer& t, const void* block, int length);
    // The open note ends at end (where its end tag starts); kept when it was found.
    void Close(std::size_t end);
    bool LeaveOut(TTokenizer& t, const void* block, int length);
    void Keep(std::string_view inner, const std::vector<std::u32string>& names);

    TDocumentNotes& FNotes;
    std::string_view FSource;
    int FCharSet, FCodePage;
    // The open note: its tag, the nesting of that tag within it, where its content starts in
    // the input, and the anchors that name it.
    bool FOpen = false;
    std::u32string FTag;
    int FDepth = 0;
    std::size_t FStart = 0;
    std::vector<std::u32string> FNames;
    // The anchors added at the last place anchors were added.
    std::vector<std::u32string> FRecent;
    const void* FRecentBlock = nullptr;
    int FRecentLength = -1;
    std::u32string FLeftOutId;
    // How far a search for an ASIDE's end that found none went.
    std::size_t FSearchedTo = 0;
};

} // namespace lectorn
