// The small sets of choices blocks are made with. The numbers are those layout dumps show.
// A byte each: every block carries several.
#pragma once

#include <cstdint>

namespace lectorn {

// Horizontal alignment of a paragraph's lines or a rule (ALIGN left, center, right).
enum class TJustify : std::uint8_t { Left = 1, Centre = 2, Right = 3 };

enum class TListType : std::uint8_t { Paragraph = 0, Ordered = 1, Unordered = 2, Definition = 3 };

// Which floats a line break waits to pass (BR CLEAR).
enum class TClearSide : std::uint8_t { None = 0, Left = 1, Right = 2, All = 3 };

// Vertical alignment of a table cell's content.
enum class TVAlign : std::uint8_t { Top = 0, Middle = 1, Bottom = 2 };

} // namespace lectorn
