// Limits that keep hostile or broken input from exhausting memory or time.
#pragma once

namespace lectorn {

// Letters of a tag word, an attribute word or a token that are kept; longer ones are read
// and dropped.
constexpr int kMaxTokenLength = 150;
// A run of text is delivered in pieces of at most this many characters.
constexpr int kTextRunLength = 100;
// Characters collected for a numeric and a named entity before it stays as written.
constexpr int kMaxEntityDigits = 6;
constexpr int kMaxEntityNameLength = 7;
// Characters kept of one attribute value (the rest is read and dropped).
constexpr int kMaxAttributeValueLength = 1 << 20;
// Open block constructs (lists, BLOCKQUOTE, CENTER, DIV, tables) nested inside each other;
// deeper start tags are read as content of the innermost one, so no book exhausts the stack.
constexpr int kMaxBlockNesting = 200;
// Fonts open at once in the builder (the base font included).
constexpr int kMaxOpenFonts = 25;
// Pixel sizes a table or a table cell may be given with WIDTH and HEIGHT; larger ones are
// taken as this, so that the sums layout forms of them stay far from overflowing.
constexpr int kMaxGivenExtent = 1 << 16;
// Height of a table's rows together; rows beyond it get no height.
constexpr int kMaxTableHeight = 1 << 28;

} // namespace lectorn
