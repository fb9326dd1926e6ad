// Where an object sits in its line, or which side it floats to. The numbers are the order the
// ALIGN values are listed in (top, middle, bottom, left, right); layout dumps show them.
#pragma once

namespace lectorn {

enum class TPlacement { Top = 0, Middle = 1, Bottom = 2, LeftFloat = 3, RightFloat = 4 };

// The side of a float: an image aligned left or right, a table aligned left or right.
enum class TFloatSide { Left, Right };

constexpr bool IsFloat(TPlacement p) {
    return p == TPlacement::LeftFloat || p == TPlacement::RightFloat;
}

constexpr TFloatSide FloatSideOf(TPlacement p) {
    return p == TPlacement::RightFloat ? TFloatSide::Right : TFloatSide::Left;
}

} // namespace lectorn
