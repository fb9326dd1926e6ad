// The cascade: the layers of declarations an element's computed style is made of, lowest
// first.
//   1. Our default sheet: the built-in look of the HTML elements (heading sizes, bold and
//      italic phrase tags, the fixed-pitch face, centred and header cells...). The builder
//      reads it where it presents an element, and keeps the rules a sheet cannot say: when a
//      look starts and ends, FONT SIZE arithmetic, BASEFONT, list levels.
//   2. The HTML presentational attributes (ALIGN, FONT COLOR, BODY TEXT...), which the builder
//      reads as it builds: the weakest of the author's rules.
//   3. The book's sheets and STYLE attributes.
//   4. The reader's own declarations, which outweigh everything as a user's important rules
//      do.
// Layers 1 and 2 are in force by the time an element's start tag is built; DeclaredStyle
// gives what layers 3 and 4 declare over them.
#pragma once

#include "css/style_sheet.h"

namespace lectorn {

class TStyleCascade {
public:
    // The default sheet's declarations for an element of tag (upper case), wherever it stands;
    // empty for a tag it does not name.
    static const TCssStyle& DefaultStyle(std::u32string_view tag);

    // Adds the rules of one of the book's sheets after those already held.
    void AddBookSheet(std::u32string_view sheet) { FBook.Add(sheet); }
    const TStyleSheet& BookSheet() const { return FBook; }
    // The reader's declarations (as a STYLE attribute writes them), for every element.
    void SetReaderStyle(std::u32string_view declarations);
    bool HasReaderStyle() const { return !FReader.Empty(); }
    const TCssStyle& ReaderStyle() const { return FReader; }
    // Whether any rule above the attributes may apply to an element without a STYLE attribute.
    bool HasRules() const { return !FBook.Empty() || HasReaderStyle(); }
    // Whether a rule may apply to an element of any tag (without a STYLE attribute, id or
    // class, only these and the rules that end in its tag may).
    bool MayStyleAnyElement() const { return HasReaderStyle() || FBook.NamesAnyElement(); }

    // What layers 3 and 4 declare for the last element of path (the root first), inlineStyle
    // being its STYLE attribute (may be null), into style; false, with style left alone, when
    // they declare nothing.
    bool DeclaredStyle(std::span<const TCssElement> path, const TCssInlineStyle* inlineStyle,
                       TCssStyle& style) const;

private:
    TStyleSheet FBook;
    TCssStyle FReader;
};

} // namespace lectorn
