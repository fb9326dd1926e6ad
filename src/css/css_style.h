// What a book's style sheet can say that the engine draws: the properties read from
// declarations, each absent until a declaration sets it. Properties and values the engine
// cannot draw are not read, so a rule of nothing else is no rule.
#pragma once

#include "css/css_parser.h"
#include "platform/colors.h"

#include <optional>
#include <string>
#include <vector>

namespace lectorn {

struct TCssLength {
    enum class TUnit { Points, Em, Percent };
    double Value = 0;
    TUnit Unit = TUnit::Points;
};

struct TCssFontSize {
    enum class TKind { Points, Factor, Larger, Smaller };
    TKind Kind = TKind::Points;
    double Value = 0; // points, or the factor of the parent's size
};

enum class TCssDisplay { None, Block, Inline, Other };
enum class TCssFamily { Default, Fixed, Named };

// text-decoration bits.
constexpr int kCssUnderline = 1;
constexpr int kCssLineThrough = 2;

struct TCssStyle {
    std::optional<int> TextAlign; // 1 left, 2 centre, 3 right (justify reads as left)
    std::optional<bool> Italic;
    std::optional<bool> Bold;
    std::optional<int> Decoration; // kCssUnderline | kCssLineThrough, 0 for none
    std::optional<TCssFontSize> FontSize;
    std::optional<TCssFamily> Family;
    std::u32string FamilyName; // with Family Named: the first name of the list
    std::optional<TColor> Color;
    std::optional<TColor> BackgroundColor;
    std::optional<TCssDisplay> Display;
    std::optional<TCssLength> MarginLeft;
    std::optional<TCssLength> PaddingLeft;
    std::optional<TCssLength> TextIndent; // positive values only
    std::optional<bool> Pre; // white-space: pre

    bool Empty() const;
    // Sets what other sets (other wins).
    void Merge(const TCssStyle& other);
    // Reads one declaration into the style; unknown properties and values are ignored.
    void Apply(const TCssDeclaration& d);
};

// A colour value: the sixteen names and a few more, "#rgb", "#rrggbb" and "rgb(r, g, b)".
std::optional<TColor> ParseCssColor(const std::vector<TCssComponent>& value);

} // namespace lectorn
