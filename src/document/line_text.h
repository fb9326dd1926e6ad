// What every block holding lines of text does the same way on its characters: measuring and
// fitting them in one font, finding, copying and dumping them. Text sections and plain-text
// lines both use these, so the two kinds measure, find and copy alike.
#pragma once

#include "document/block_queries.h"
#include "document/run_font.h"
#include "document/section_text.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lectorn {

class SelTextCount;
struct LineRec;
struct TUrlTarget;

// What the planning variants give when a character is not measured yet (no count or width
// is negative: outline fonts have no overhang).
inline constexpr int kUnmeasured = -1;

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

// The dump's line of a font run and the lines of a block at docTop.
void DumpRun(std::string& out, int depth, int pos, const TRunFont& font, int scriptShift,
             const TUrlTarget* link);
void DumpLines(std::string& out, int depth, int docTop, const TSectionText& chars,
               std::span<const LineRec> lines);

} // namespace lectorn
