// What every block holding lines of text does the same way on its characters: measuring,
// fitting and painting them in one font, finding carets and points on a line, finding,
// copying and dumping them. Text sections and plain-text lines both use these, so the two
// kinds measure, paint, answer, find and copy alike.
#pragma once

#include "document/block_queries.h"
#include "document/run_font.h"
#include "document/section.h"
#include "document/section_text.h"
#include "platform/canvas.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lectorn {

class SelTextCount;

// What the planning variants give when a character is not measured yet (no count or width
// is negative: outline fonts have no overhang).
inline constexpr int kUnmeasured = -1;

// The band a line of text in font takes at lineHeight: its height, and how far its baseline
// is above the band's bottom. What the line height adds to the font's own (or takes from it)
// is shared above and below the text, the odd pixel below.
struct TTextBand {
    int Height;
    int Descent;
};
inline TTextBand TextBand(const TRunFont& font, TLineHeight lineHeight) {
    if (lineHeight.IsNormal())
        return {font.Height, font.Descent};
    const int extra = lineHeight.Pitch(font.PixelSize(), font.Height) - font.Height;
    return {font.Height + extra, font.Descent + extra - extra / 2};
}

// How many of the m characters of chars from start, all in font, fit into avail pixels (the
// font's overhang allowed), and their width. While planning nothing is measured: the count is
// kUnmeasured when a character is not measured yet.
template <bool kPlanning>
int FitChars(const TSectionText& chars, const TRunFont& font, int start, int m, int avail,
             int& width);
// Width of n characters from start in font, less its overhang.
int CharsWidth(const TSectionText& chars, const TRunFont& font, int start, int n);
// Of the n characters from start drawn in font from window x, the part that can show
// between window x left and right (TFont::ShownPart; First counts from start), at most
// kMaxShownChars of them.
TTextPart ShownChars(const TSectionText& chars, const TRunFont& font, int start, int n, int x,
                     int left, int right);

// How the pieces of one line's text are painted: what is selected, what can show and, for a
// preformatted line, the clip of its band.
struct TLinePaint {
    // band: the line's text band in window coordinates, as wide as the cell's paint clip;
    // selStart, selEnd: the selection in text indexes; end: the text index after the line.
    // Without paint the pieces are only passed over (a line in view but outside the clip).
    TLinePaint(TCanvas& canvas, const TRect& band, bool preformatted, bool paint, int selStart,
               int selEnd, int end, TColor background);

    int SelStart, SelEnd;
    int End;
    // Selected text shows in this colour on its font's.
    TColor Background;
    bool Paint;
    bool Clipped;
    TRect Clip;
    // Only what can show between its Left and Right is drawn (a line may be a book long).
    TRect Shown;
};

// Text in one font, read where its block keeps it: a stretch of a section's line between its
// font changes and objects, or a plain-text line whole. A section paints each stretch through
// it, and a plain-text line paints and answers point and caret queries on it (it measures as
// a section does: CaretInLine, XInLine) with nothing copied.
struct TOneFontText {
    const TSectionText& Chars;
    const TRunFont& Font;

    // Width of n characters from start (0 for none); trailing spaces dropped first when
    // trimTrailing (at least one character stays).
    int TextWidth(int start, int n, bool trimTrailing) const;
    // How many of the count characters from start fit into width.
    int CharsThatFit(int width, int start, int count) const;
    // Paints the m characters from start, a piece for each selection state, with the pen at
    // window x and the baseline at window y; returns x after them (not measured after the
    // line's last character).
    int DrawStretch(TCanvas& canvas, const TLinePaint& line, int start, int m, int x, int y) const;
};

// n less the trailing spaces of the n characters from start (at least one stays).
inline int WithoutTrailingSpaces(const TSectionText& chars, int start, int n) {
    while (n > 1 && chars[std::size_t(start + n - 1)] == U' ')
        --n;
    return n;
}

// The caret nearest window x on line, of a block whose text starts at cursor index
// cursorStart, measured from where the last paint drew the line: text measures as the
// block's own text does (the section itself, or a TOneFontText).
template <class Text>
TCaretHit CaretInLine(const Text& text, const LineRec& line, int cursorStart, int x) {
    TCaretHit hit;
    hit.OverText = true;
    hit.CaretHeight = line.BandHeight;
    hit.CaretY = line.Top + line.SpaceBefore;
    hit.CaretX = line.DrawX;
    if (x < line.DrawX) {
        // Left of the line: its start.
        hit.OverText = false;
        hit.Index = cursorStart + line.Start;
        return hit;
    }
    int n = text.CharsThatFit(x - line.DrawX, line.Start, line.LineLen);
    const int w = text.TextWidth(line.Start, n, false);
    hit.CaretX = line.DrawX + w;
    if (n < line.LineLen) {
        const int cw = text.TextWidth(line.Start + n, 1, false);
        if (x - line.DrawX > w + cw / 2) {
            ++n;
            hit.CaretX += cw;
        }
    } else {
        hit.OverText = false;
    }
    hit.Index = cursorStart + line.Start + n;
    return hit;
}

// X in the cell's layout coordinates of text index pos of line (pos within it).
template <class Text> int XInLine(const Text& text, const LineRec& line, int pos) {
    return line.LineIndent +
           (pos > line.Start ? text.TextWidth(line.Start, pos - line.Start, false) : 0);
}

// The character at cursor index pos of a block whose text starts at cursorStart.
std::optional<TCharHit> CharInText(const TSectionText& chars, int cursorStart, int pos,
                                   const TSectionBase& block);
// The cursor index of the first match at or after cursor index from in a block whose text
// starts at cursorStart.
std::optional<int> FindInText(const TSectionText& chars, int cursorStart, int from,
                              std::u32string_view toFind, bool matchCase);

// Hands the lines' text within [selFrom, selTo) (text indexes) to sink: the lines join as
// they are, with indentLevels list indents before the first, and a line break at the end.
void CopyLines(SelTextCount& sink, const TSectionText& chars, std::span<const LineRec> lines,
               int indentLevels, int selFrom, int selTo);

// The dump's words for a block's level, alignment and line height (none when normal).
void DumpBlockStyle(std::string& out, int level, TJustify justify, TLineHeight lineHeight);
// The dump's line of a font run and the lines of a block at docTop.
void DumpRun(std::string& out, int depth, int pos, const TRunFont& font, int scriptShift,
             const TUrlTarget* link);
void DumpLines(std::string& out, int depth, int docTop, const TSectionText& chars,
               std::span<const LineRec> lines);

} // namespace lectorn
