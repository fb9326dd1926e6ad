// The small sets of choices presentation is made of, shared by the style sheets, the builder,
// blocks and tables. The numbers are those layout dumps show. A byte each: every block carries
// several.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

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

// The height of a paragraph's lines (line-height): its fonts' own (normal), a factor of each
// run's font size, or pixels. Two bytes, as a paragraph keeps it.
class TLineHeight {
public:
    constexpr TLineHeight() = default;
    // A factor of 0.01 to 327.67, in hundredths.
    static TLineHeight Factor(double factor) {
        return TLineHeight(std::int16_t(std::lround(std::clamp(factor * 100, 1.0, 32767.0))));
    }
    static TLineHeight Pixels(double pixels) {
        return TLineHeight(std::int16_t(-std::lround(std::clamp(pixels, 1.0, 32767.0))));
    }
    bool IsNormal() const { return FValue == 0; }
    // The pitch of a line of text in a font of fontPx pixels whose own lines are fontHeight
    // high.
    int Pitch(int fontPx, int fontHeight) const {
        return FValue == 0 ? fontHeight : FValue > 0 ? (FValue * fontPx + 50) / 100 : -FValue;
    }
    // As layout dumps show it: "1.5", "2", "24px"; empty when normal.
    std::string Text() const {
        if (FValue > 0) {
            std::string s = std::to_string(FValue / 100);
            if (const int hundredths = FValue % 100; hundredths != 0)
                s.append(".")
                    .append(std::to_string(hundredths / 10))
                    .append(hundredths % 10 ? std::to_string(hundredths % 10) : "");
            return s;
        }
        return FValue < 0 ? std::to_string(-FValue).append("px") : std::string();
    }
    bool operator==(const TLineHeight&) const = default;

private:
    constexpr explicit TLineHeight(std::int16_t value) : FValue(value) {}
    // 0 normal; above 0 a factor in hundredths; below 0 minus pixels.
    std::int16_t FValue = 0;
};

} // namespace lectorn
