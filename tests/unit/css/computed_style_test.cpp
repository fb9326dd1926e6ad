// An element's computed style from its parent's and what the cascade declares, and the
// cascade's layers.
#include "css/cascade.h"
#include "css/css_style.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

// Applies the parsed declarations to an empty style in the order written, with no sheet or
// selector involved, so a test can hand ComputeStyle just the properties it names.
TCssStyle Declared(std::u32string_view declarations) {
    TCssStyle s;
    for (const auto& d : ParseCssDeclarations(declarations))
        s.Apply(d);
    return s;
}

const std::string kDefaultFace = "Times New Roman", kFixedFace = "Courier New";
// Holds pointers to the two names, so they must live as long as it does. The 12 is the parent's
// size in points, 16 pixels at 96 to the inch (12 * 96 / 72), and the em figures below rest on it.
const TStyleBase kBase{12, &kDefaultFace, &kFixedFace};

TEST(ComputedStyle, InheritsFontAlignmentAndListStyleButNotTheBox) {
    TComputedStyle parent;
    parent.Font.Family = kDefaultFace;
    // The old value is read as the parent style and then overwritten with the result, which gives
    // the child below both inherited and uninherited properties to tell apart.
    parent = ComputeStyle(Declared(U"font-style: italic; text-align: center; color: #f00;"
                                   U" list-style: square; font-variant: small-caps;"
                                   U" background: #00f; margin: 1em; padding-left: 10%;"
                                   U" text-indent: 2em; vertical-align: super"),
                          parent, kBase, TCssDisplay::Block);
    EXPECT_TRUE(parent.Font.Italic);
    EXPECT_EQ(parent.Font.Color, RGB(255, 0, 0) | kPaletteRelative);
    EXPECT_EQ(parent.Background, RGB(0, 0, 255) | kPaletteRelative);
    EXPECT_EQ(parent.Margin, (TComputedSides{16, 16, 16, 16})); // em of the parent's 12 points
    EXPECT_EQ(parent.Padding.Left, 60);                         // of a 600-pixel column
    EXPECT_EQ(parent.TextIndent, 32);
    EXPECT_EQ(parent.VerticalAlign, TScriptShift::Super);
    EXPECT_EQ(parent.Display, TCssDisplay::Block);

    // Nothing is declared, so whatever the child has is inherited. The font is compared whole,
    // italic and colour with it; background, box, indent and vertical shift must be back at their
    // initial values.
    const TComputedStyle child = ComputeStyle({}, parent, kBase, TCssDisplay::Inline);
    EXPECT_EQ(child.Font, parent.Font);
    EXPECT_EQ(child.Align, TJustify::Centre);
    EXPECT_EQ(child.ListStyle, TCssListStyle::Square);
    EXPECT_FALSE(child.Background);
    EXPECT_EQ(child.Margin, TComputedSides{});
    EXPECT_EQ(child.Padding, TComputedSides{});
    EXPECT_FALSE(child.TextIndent);
    EXPECT_EQ(child.VerticalAlign, TScriptShift::None);
    EXPECT_EQ(child.Display, TCssDisplay::Inline);
}

TEST(ComputedStyle, SizesAndFamilies) {
    TComputedStyle parent;
    parent.Font.Family = "Arial";
    // Differs from the ParentSize of 12 in the cases, which shows which one counts: 1.2em gives 12
    // * 1.2 = 14.4 and so 14, where this size would have given 16.8. Only a style with no size
    // takes this 14.
    parent.Font.Size = 14;
    const struct {
        const char32_t* Declared;
        int ParentSize;
        bool Exact;
        int Size;
    } kSizes[] = {
        {U"font-size: 150%", 12, false, 18}, // of the parent's size, to the nearest step
        {U"font-size: 1.2em", 12, false, 14},
        {U"font-size: larger", 12, false, 14},
        {U"font-size: smaller", 12, false, 10},
        {U"font-size: 15pt", 12, false, 14},
        {U"font-size: 15pt", 12, true, 15}, // our own sheet's sizes are exact
        {U"font-size: 40pt", 12, false, 36},
        {U"color: red", 12, false, 14}, // no size: the parent's
    };
    for (const auto& c : kSizes) {
        TStyleBase base = kBase;
        base.ParentSize = c.ParentSize;
        base.ExactSizes = c.Exact;
        EXPECT_EQ(ComputeStyle(Declared(c.Declared), parent, base, TCssDisplay::Inline).Font.Size,
                  c.Size)
            << ToUtf8(c.Declared);
    }
    // A generic name becomes one of the base's two faces and sets Fixed to match; a listed name is
    // taken before the generic one after it; without font-family the parent's Arial stays.
    const struct {
        const char32_t* Declared;
        std::string Family;
        bool Fixed;
    } kFamilies[] = {
        {U"font-family: monospace", kFixedFace, true},
        {U"font-family: serif", kDefaultFace, false},
        {U"font-family: 'Book Antiqua', serif", "Book Antiqua", false},
        {U"font-weight: bold", "Arial", false},
    };
    for (const auto& c : kFamilies) {
        const TComputedFont f =
            ComputeStyle(Declared(c.Declared), parent, kBase, TCssDisplay::Inline).Font;
        EXPECT_EQ(f.Family, c.Family) << ToUtf8(c.Declared);
        EXPECT_EQ(f.Fixed, c.Fixed) << ToUtf8(c.Declared);
    }
}

// Percentages and ems are kept as factors, so they scale with the font they are applied to, while
// px and pt become pixels: 18pt is 18 * 96 / 72 = 24.
TEST(ComputedStyle, LineHeights) {
    const struct {
        const char32_t* Declared;
        TLineHeight LineHeight;
    } kCases[] = {
        {U"line-height: 2", TLineHeight::Factor(2)},
        {U"line-height: 1.5", TLineHeight::Factor(1.5)},
        {U"line-height: 150%", TLineHeight::Factor(1.5)}, // of the font, as a number is
        {U"line-height: 1.2em", TLineHeight::Factor(1.2)},
        {U"line-height: 24px", TLineHeight::Pixels(24)},
        {U"line-height: 18pt", TLineHeight::Pixels(24)},
        {U"line-height: normal", TLineHeight()},
        // Values that are none leave the parent's.
        {U"line-height: -1", TLineHeight::Factor(3)},
        {U"line-height: 1 2", TLineHeight::Factor(3)},
        {U"line-height: tall", TLineHeight::Factor(3)},
    };
    TComputedStyle parent;
    // No case declares a 3, so getting it back means the value was refused and the parent's kept;
    // "normal" must replace it.
    parent.LineHeight = TLineHeight::Factor(3);
    for (const auto& c : kCases)
        EXPECT_EQ(ComputeStyle(Declared(c.Declared), parent, kBase, TCssDisplay::Block).LineHeight,
                  c.LineHeight)
            << ToUtf8(c.Declared);
    // A child has its parent's.
    const TComputedStyle p = ComputeStyle(Declared(U"line-height: 1.5"), {}, kBase, {});
    EXPECT_EQ(ComputeStyle({}, p, kBase, {}).LineHeight, TLineHeight::Factor(1.5));
    // On a 16-pixel font whose own lines are 18 high.
    EXPECT_EQ(TLineHeight::Factor(1.5).Pitch(16, 18), 24);
    // Pitch takes the font's size, then its own line height: a factor multiplies the first (2 * 16
    // = 32), pixels ignore both, and normal returns the second.
    EXPECT_EQ(TLineHeight::Factor(2).Pitch(16, 18), 32);
    EXPECT_EQ(TLineHeight::Pixels(20).Pitch(16, 18), 20);
    EXPECT_EQ(TLineHeight().Pitch(16, 18), 18);
    EXPECT_EQ(TLineHeight::Factor(1.05).Text(), "1.05");
    EXPECT_EQ(TLineHeight::Factor(2).Text(), "2");
}

// The sheet, the STYLE attribute and the reader each set a colour for the P, the first two as
// important, and the reader's green still wins.
TEST(StyleCascade, TheReadersDeclarationsOutweighTheBooks) {
    TStyleCascade cascade;
    cascade.AddBookSheet(U"p { color: red !important; text-align: right } i { color: blue }");
    cascade.SetReaderStyle(U"color: #0f0");
    TCssElement p;
    p.Tag = U"P";
    const TCssInlineStyle inlineStyle(ParseCssDeclarations(U"color: yellow !important"));
    TCssStyle style;
    ASSERT_TRUE(cascade.DeclaredStyle(std::span(&p, 1), &inlineStyle, style));
    EXPECT_EQ(style.Color, RGB(0, 255, 0));
    EXPECT_EQ(style.TextAlign, TJustify::Right); // what the reader leaves alone stays
    // With no rule of the book's, the reader's still apply.
    TCssElement span;
    span.Tag = U"SPAN";
    TCssStyle spanStyle;
    EXPECT_TRUE(cascade.DeclaredStyle(std::span(&span, 1), nullptr, spanStyle));
    EXPECT_EQ(spanStyle.Color, RGB(0, 255, 0));
    // Without a reader's style, an element no rule names has none.
    TStyleCascade plain;
    plain.AddBookSheet(U"p { color: red }");
    TCssStyle none;
    // False means nothing was declared: the same SPAN that got true above gets false once there is
    // no reader's style.
    EXPECT_FALSE(plain.DeclaredStyle(std::span(&span, 1), nullptr, none));
}

TEST(StyleCascade, TheDefaultSheetHoldsTheBuiltInLooks) {
    const TCssStyle& h3 = TStyleCascade::DefaultStyle(U"H3");
    // Must hold before the size is dereferenced. A declared 15pt would be rounded to 14, as
    // SizesAndFamilies shows, unless ExactSizes is set.
    ASSERT_TRUE(h3.FontSize);
    EXPECT_EQ(h3.FontSize->Value, 15);
    EXPECT_EQ(h3.Bold, true);
    EXPECT_EQ(TStyleCascade::DefaultStyle(U"TT").Family, TCssFamily::Fixed);
    EXPECT_EQ(TStyleCascade::DefaultStyle(U"TH").TextAlign, TJustify::Centre);
    EXPECT_EQ(TStyleCascade::DefaultStyle(U"SUP").VerticalAlign, TScriptShift::Super);
    EXPECT_TRUE(TStyleCascade::DefaultStyle(U"SPAN").Empty());
}

} // namespace
} // namespace lectorn
