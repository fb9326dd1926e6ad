// A line of a plain-text book. Such a book is tens of thousands of these, and a line needs
// little of what a preformatted line can hold (more fonts, links, images, controls, several
// lines): this kind keeps its text, its one font and where its one line went, in a 96-byte
// malloc chunk instead of a section's 160. It lays out, paints, answers every query and dumps
// (under its own kind name) exactly as a TPreFormated line of the same text, font and line
// height does, by the same measuring and drawing code, reading its text in place
// (line_text.h); its line height is the document's (TSectionList::TextLineHeight).
#pragma once

#include "document/block_elements.h"
#include "document/run_font.h"
#include "document/section_base.h"
#include "document/section_text.h"

#include <memory>
#include <string_view>

namespace lectorn {

class TTextLine : public TSectionBase {
public:
    // text is the whole line (a space when the line is empty); font is interned.
    TTextLine(int level, const TRunFont& font, std::u32string_view text);

    TArranged Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart) override;
    TWidthBounds WidthBounds(TCanvas& canvas) override;
    void ReapplyFonts() override;
    int Draw(TCanvas& canvas, const TPaintArea& area, IndentManager& indenter, int x,
             int y) override;
    std::optional<TLinkHit> LinkAtPoint(TCanvas& canvas, int x, int y) const override;
    std::optional<TCaretHit> IndexAtPoint(TCanvas& canvas, int x, int y) const override;
    std::optional<TPoint> IndexToPoint(TCanvas& canvas, int cursor) const override;
    std::optional<TCharHit> CharAtIndex(int pos) const override;
    std::optional<int> SearchFrom(int from, std::u32string_view toFind,
                                  bool matchCase) const override;
    void CopySelection(SelTextCount& sink, int selFrom, int selTo) override;
    void VisitText(const TTextVisitor& visit) const override { visit(CursorStart, Chars); }
    void Dump(std::string& out, int depth) const override;
    const char* KindName() const override { return "TTextLine"; }

    // Whether a line of this text may be a TTextLine: markers stand for objects only a
    // section holds.
    static bool Holds(std::u32string_view text);

    const TRunFont& Font() const { return *FFont; }

    int Level; // first: it fills the block header's last word
    TSectionText Chars;

private:
    int Indent() const;
    // The document's line height for plain-text lines: one for all of them, so that a line
    // keeps no field for it.
    TLineHeight LineHeight() const;
    // The line of the last layout, as a section records it.
    LineRec Line() const;
    // The TPreFormated standing for this line while its text needs more than one line, put
    // where this line is (queries too bring it up to date).
    TPreFormated& Wide() const;

    const TRunFont* FFont;
    int LineIndent = 0; // x of the line's start, in the cell's layout coordinates
    int DrawX = 0;      // window x of the line's start at the last paint
    bool LaidOut = false;
    // Made by a layout that wrapped the line (wider than a preformatted line may be), until
    // a layout that does not.
    std::unique_ptr<TPreFormated> FWide;
};

} // namespace lectorn
