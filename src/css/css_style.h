// The style of one element: what the cascade declares for it (the properties read from
// declarations, each absent until a declaration sets it; other properties and values are not
// read, so a rule of nothing else is no rule), and its computed style, by value.
#pragma once

#include "css/css_parser.h"
#include "html/presentation.h"
#include "platform/colors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lectorn {

struct TCssLength {
    enum class TUnit { Points, Em, Percent };
    double Value = 0;
    TUnit Unit = TUnit::Points;
};

// The four sides of a margin or padding, each absent until a declaration sets it.
struct TCssSides {
    std::optional<TCssLength> Top, Right, Bottom, Left;
};

struct TCssFontSize {
    enum class TKind { Points, Factor, Larger, Smaller };
    TKind Kind = TKind::Points;
    double Value = 0; // points, or the factor of the parent's size
};

enum class TCssDisplay : std::uint8_t { None, Block, Inline, Other };
enum class TCssFamily : std::uint8_t { Default, Fixed, Named };
// white-space: pre-wrap reads as pre, nowrap and pre-line as normal.
enum class TCssWhiteSpace : std::uint8_t { Normal, Pre };
enum class TCssListStyle : std::uint8_t {
    Disc,
    Circle,
    Square,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman,
    None
};

// text-decoration bits.
constexpr int kCssUnderline = 1;
constexpr int kCssLineThrough = 2;

// The declared values of one element: what the rules that apply to it set, by the cascade's
// order. A property no rule sets is absent.
struct TCssStyle {
    std::optional<TJustify> TextAlign; // justify reads as left
    std::optional<bool> Italic;
    std::optional<bool> Bold;
    std::optional<int> Decoration; // kCssUnderline | kCssLineThrough, 0 for none
    std::optional<TCssFontSize> FontSize;
    std::optional<TCssFamily> Family;
    std::u32string FamilyName;     // with Family Named: the first name of the list
    std::optional<bool> SmallCaps; // font-variant
    std::optional<TColor> Color;
    std::optional<TColor> BackgroundColor;
    std::optional<TCssDisplay> Display;
    TCssSides Margin;
    TCssSides Padding;
    std::optional<TCssLength> TextIndent; // positive values only
    std::optional<TCssWhiteSpace> WhiteSpace;
    std::optional<TCssListStyle> ListStyle;
    std::optional<TScriptShift> VerticalAlign; // baseline, sub and super
    // line-height: a number, or a length (a percentage as a length in em); normal as none of
    // them.
    struct TLineHeightValue {
        std::optional<double> Number;
        std::optional<TCssLength> Length;
    };
    std::optional<TLineHeightValue> LineHeight;

    bool Empty() const;
    // Sets what other sets (other wins).
    void Merge(const TCssStyle& other);
    // Reads one declaration into the style; unknown properties and values are ignored.
    void Apply(const TCssDeclaration& d);
};

struct TComputedFont {
    std::string Family; // the face's name
    bool Fixed = false; // the document's fixed-pitch face
    int Size = 12;      // points at the default size 12 (the reader's size scales it)
    bool Bold = false;
    bool Italic = false;
    int Decoration = 0; // kCssUnderline | kCssLineThrough
    bool SmallCaps = false;
    TColor Color = clBlack;
    bool operator==(const TComputedFont&) const = default;
};

// Pixels of the four sides of a margin or padding.
struct TComputedSides {
    double Top = 0, Right = 0, Bottom = 0, Left = 0;
    bool operator==(const TComputedSides&) const = default;
};

struct TComputedStyle {
    // Inherited: an element has its parent's unless a declaration says otherwise.
    TComputedFont Font;
    TJustify Align = TJustify::Left;
    TCssWhiteSpace WhiteSpace = TCssWhiteSpace::Normal;
    TCssListStyle ListStyle = TCssListStyle::Disc;
    TLineHeight LineHeight;
    // The element's own.
    std::optional<TColor> Background; // none: the parent's shows through
    TComputedSides Margin, Padding;
    // The first-line indent of the paragraph the element starts, when it sets one: the
    // paragraphs inside it keep their own.
    std::optional<int> TextIndent;
    TCssDisplay Display = TCssDisplay::Inline;
    TScriptShift VerticalAlign = TScriptShift::None;
};

// What relative values are taken of: the parent's font size (points at the default size 12),
// and the document's faces that the generic families name.
struct TStyleBase {
    int ParentSize = 12;
    const std::string* DefaultFamily = nullptr;
    const std::string* FixedFamily = nullptr;
    // A book's sizes are held to the size steps, so that its many sizes make few fonts; our
    // default sheet's are taken as they are.
    bool ExactSizes = false;
};

// The computed style of an element whose parent's is parent, with the declared values of
// the cascade; display is the element's own where none is declared.
TComputedStyle ComputeStyle(const TCssStyle& declared, const TComputedStyle& parent,
                            const TStyleBase& base, TCssDisplay display);

// A colour value: the sixteen names and a few more, "#rgb", "#rrggbb" and "rgb(r, g, b)".
std::optional<TColor> ParseCssColor(const std::vector<TCssComponent>& value);

} // namespace lectorn
