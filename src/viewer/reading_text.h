// The document's text as assistive technology reads it: a line break at the end of each
// paragraph and after each preformatted line, a picture as its ALT text (an object mark when it
// has none), and a map between its offsets and the document's cursor indexes, which the caret,
// the selection and the character boxes are in.
#pragma once

#include <string>
#include <vector>

namespace lectorn {

class TSectionBase;
class TSectionList;

class TReadingText {
public:
    // One walk of the document's blocks.
    explicit TReadingText(const TSectionList& document);

    const std::u32string& Text() const { return FText; }
    // The offset of the character at a cursor index (a picture's: the start of its ALT text).
    int OffsetOf(int index) const;
    // The cursor index of the character an offset falls in; a line break the reading text
    // adds falls on the last character before it.
    int IndexOf(int offset) const;

private:
    // From Index on, until the next shift, an index stands at offset Index + Delta.
    struct TShift {
        int Index = 0;
        int Delta = 0;
    };
    void AddBlock(const TSectionBase& block);
    void AddText(int cursorStart, const std::u32string& text, const TSectionBase& block);
    void Shift(int index, int by);

    std::u32string FText;
    std::vector<TShift> FShifts;
    int FNextIndex = 0; // the cursor index the text has reached
};

} // namespace lectorn
