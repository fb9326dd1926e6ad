// The small sets of choices presentation is made of, shared by the style sheets, the builder,
// blocks and tables. The numbers are those layout dumps show. A byte each: every block carries
// several.
#pragma once

#include <cstdint>

namespace lectorn {

// Horizontal alignment of a paragraph's lines, a rule or a table (ALIGN left, center, right;
// text-align).
enum class TJustify : std::uint8_t { Left = 1, Centre = 2, Right = 3 };

enum class TListType : std::uint8_t { Paragraph = 0, Ordered = 1, Unordered = 2, Definition = 3 };

// Which floats a line break waits to pass (BR CLEAR).
enum class TClearSide : std::uint8_t { None = 0, Left = 1, Right = 2, All = 3 };

// Vertical alignment of a table cell's content.
enum class TVAlign : std::uint8_t { Top = 0, Middle = 1, Bottom = 2 };

// A run raised or lowered from the baseline (SUB, SUP; vertical-align sub and super).
enum class TScriptShift : std::uint8_t { None = 0, Sub = 1, Super = 2 };

// Font sizes in points at the default size 12, by size step 1 to 7 (FONT SIZE): what style
// sheet sizes are rounded to.
constexpr int kFontSizeSteps[7] = {8, 10, 12, 14, 18, 24, 36};

} // namespace lectorn
