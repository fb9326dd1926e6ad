/*
 * Turns parsed declarations into styles in two stages. TCssStyle holds optional fields, where
 * unset means not declared: Apply fills them from one declaration at a time, and Merge lays one
 * style over another. ComputeStyle then resolves such a style against the parent's computed style
 * and a TStyleBase, giving font sizes in points, sides in pixels, and line heights as factors or
 * pixels. In the first stage the later call wins and the Important flag is not looked at, so
 * callers must apply and merge from the weakest to the strongest.
 */
#include "css/css_style.h"

#include "html/keyword_tables.h"
#include "platform/encoding.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <cmath>

namespace lectorn {
namespace {

using T = TCssTokenType;

// The value's tokens without blanks.
std::vector<const TCssToken*> Words(const std::vector<TCssComponent>& value) {
    // The pointers refer into value, which must outlive them. A function or block counts as one
    // word, represented by its opening token without its children.
    std::vector<const TCssToken*> out;
    for (const auto& c : value)
        if (c.Token.Type != T::Whitespace)
            out.push_back(&c.Token);
    return out;
}

// The single keyword of a value, lower case; empty when the value is not one keyword.
std::u32string Keyword(const std::vector<TCssComponent>& value) {
    const auto words = Words(value);
    if (words.size() != 1 || words[0]->Type != T::Ident)
        return {};
    return LowerAscii(words[0]->Text);
}

// Reduces the units to points, em and percent. A bare number is a length only when it is 0, so "5"
// gives nothing, and so does an unknown unit.
std::optional<TCssLength> LengthOf(const TCssToken& t) {
    if (t.Type == T::Number && t.Number == 0)
        return TCssLength{0, TCssLength::TUnit::Points};
    if (t.Type == T::Percentage)
        return TCssLength{t.Number, TCssLength::TUnit::Percent};
    if (t.Type != T::Dimension)
        return std::nullopt;
    const std::u32string unit = LowerAscii(t.Text);
    if (unit == U"em")
        return TCssLength{t.Number, TCssLength::TUnit::Em};
    // An ex is taken as half an em, whatever the font.
    if (unit == U"ex")
        return TCssLength{t.Number / 2, TCssLength::TUnit::Em};
    // Read as a plain em, so it is later resolved like one and not against the root element.
    if (unit == U"rem")
        return TCssLength{t.Number, TCssLength::TUnit::Em};
    // CSS has 96 pixels and 72 points to the inch, so 16px becomes 12 points.
    if (unit == U"px")
        return TCssLength{t.Number * 0.75, TCssLength::TUnit::Points};
    if (unit == U"pt")
        return TCssLength{t.Number, TCssLength::TUnit::Points};
    if (unit == U"pc")
        return TCssLength{t.Number * 12, TCssLength::TUnit::Points};
    if (unit == U"in")
        return TCssLength{t.Number * 72, TCssLength::TUnit::Points};
    if (unit == U"cm")
        return TCssLength{t.Number * 72 / 2.54, TCssLength::TUnit::Points};
    if (unit == U"mm")
        return TCssLength{t.Number * 72 / 25.4, TCssLength::TUnit::Points};
    return std::nullopt;
}

std::optional<TCssLength> SingleLength(const std::vector<TCssComponent>& value) {
    const auto words = Words(value);
    if (words.size() != 1)
        return std::nullopt;
    return LengthOf(*words[0]);
}

// A margin or padding shorthand: one to four lengths (or "auto", which reads as 0), top,
// right, bottom and left as CSS repeats them. A side that is no length is left unset.
void ApplySides(const std::vector<TCssComponent>& value, TCssSides& sides) {
    // An empty value or one of more than four words is ignored whole, and the sides keep what they
    // had.
    const auto words = Words(value);
    if (words.empty() || words.size() > 4)
        return;
    auto side = [&](std::size_t i) -> std::optional<TCssLength> {
        const TCssToken& t = *words[i];
        if (t.Type == T::Ident && EqualsIgnoringAsciiCase(t.Text, U"auto"))
            return TCssLength{0, TCssLength::TUnit::Points};
        return LengthOf(t);
    };
    const std::size_t n = words.size();
    // Picks the word for each side. With two words, top and bottom take word 0, right and left
    // word 1; with three, bottom takes word 2 and left repeats word 1.
    const std::size_t top = 0, right = n > 1 ? 1 : 0, bottom = n > 2 ? 2 : 0,
                      left = n == 4 ? 3 : right;
    // Keeps an earlier value when the word was no length, so in "10px foo" only top and bottom
    // change.
    auto set = [](std::optional<TCssLength>& field, std::optional<TCssLength> v) {
        if (v)
            field = v;
    };
    set(sides.Top, side(top));
    set(sides.Right, side(right));
    set(sides.Bottom, side(bottom));
    set(sides.Left, side(left));
}

// Gives an absolute size in points, a factor of the parent's size, or a step up or down. The
// parent is not known here, so relative sizes stay relative until FontOf.
std::optional<TCssFontSize> FontSizeOf(const std::vector<TCssComponent>& value) {
    using K = TCssFontSize::TKind;
    const std::u32string k = Keyword(value);
    if (!k.empty()) {
        static constexpr struct {
            std::u32string_view Word;
            double Points;
        } kSizes[] = {{U"xx-small", 7}, {U"x-small", 7.5}, {U"small", 10},    {U"medium", 12},
                      {U"large", 13.5}, {U"x-large", 18},  {U"xx-large", 24}, {U"xxx-large", 36}};
        for (const auto& s : kSizes)
            if (k == s.Word)
                return TCssFontSize{K::Points, s.Points};
        if (k == U"larger")
            return TCssFontSize{K::Larger, 0};
        if (k == U"smaller")
            return TCssFontSize{K::Smaller, 0};
        // A single keyword that is not in the table cannot be a length either, so the declaration
        // is ignored.
        return std::nullopt;
    }
    const auto length = SingleLength(value);
    // Zero and negative sizes are refused, which leaves any earlier size in force.
    if (!length || length->Value <= 0)
        return std::nullopt;
    // Em and percent both end as factors: "1.2em" and "120%" each give 1.2.
    switch (length->Unit) {
    case TCssLength::TUnit::Points:
        return TCssFontSize{K::Points, length->Value};
    case TCssLength::TUnit::Em:
        return TCssFontSize{K::Factor, length->Value};
    case TCssLength::TUnit::Percent:
        return TCssFontSize{K::Factor, length->Value / 100};
    }
    return std::nullopt;
}

std::optional<bool> BoldOf(const std::vector<TCssComponent>& value) {
    const auto words = Words(value);
    if (words.size() != 1)
        return std::nullopt;
    // Weights become a yes or no, with the line drawn at 600: 500 is not bold, 600 is.
    if (words[0]->Type == T::Number)
        return words[0]->Number >= 600;
    const std::u32string k = LowerAscii(words[0]->Text);
    if (words[0]->Type != T::Ident)
        return std::nullopt;
    // "bolder" and "lighter" are treated as plain bold and normal, without regard to the parent's
    // weight.
    if (k == U"bold" || k == U"bolder")
        return true;
    if (k == U"normal" || k == U"lighter")
        return false;
    return std::nullopt;
}

void ApplyFamily(const std::vector<TCssComponent>& value, TCssStyle& style) {
    // The first family of the list: a quoted name, or names in a row.
    std::u32string first;
    // Remembered because a quoted name is always a face: "monospace" in quotes is a family of that
    // name, while the bare word is the generic one.
    bool quoted = false;
    for (const auto& c : value) {
        const TCssToken& t = c.Token;
        if (t.Type == T::Comma)
            break;
        if (t.Type == T::String) {
            first = t.Text;
            quoted = true;
            break;
        }
        if (t.Type == T::Ident) {
            // Unquoted names are joined by single blanks, however they were spaced: Times New
            // Roman, serif gives "Times New Roman".
            if (!first.empty())
                first.push_back(U' ');
            first += t.Text;
        } else if (t.Type != T::Whitespace) {
            // Any other token before the first comma voids the declaration, and the style is left
            // as it was.
            return;
        }
    }
    first = TrimBlanks(first);
    if (first.empty())
        return;
    const std::u32string lower = LowerAscii(first);
    if (!quoted && (lower == U"monospace")) {
        style.Family = TCssFamily::Fixed;
    } else if (!quoted && (lower == U"serif" || lower == U"sans-serif" || lower == U"cursive" ||
                           lower == U"fantasy" || lower == U"system-ui" || lower == U"inherit" ||
                           lower == U"initial")) {
        style.Family = TCssFamily::Default;
    } else {
        style.Family = TCssFamily::Named;
        // A face name is kept to its first 50 characters.
        style.FamilyName = first.substr(0, 50);
    }
    // Clears a name left by an earlier declaration, so FamilyName is filled only while Family is
    // Named.
    if (style.Family != TCssFamily::Named)
        style.FamilyName.clear();
}

int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    // Folds A to F onto a to f. The digits were dealt with above, and no other character is moved
    // into that range.
    c |= 0x20;
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    return -1;
}

// Gives 0 to 255, or -1 for a token that is neither number nor percentage. Values out of range are
// clamped, so a negative result can only mean failure. For example, 50% is 127.5 and rounds to
// 128.
int Channel(const TCssToken& t) {
    double v = t.Number;
    if (t.Type == T::Percentage)
        v = v * 255 / 100;
    else if (t.Type != T::Number)
        return -1;
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

} // namespace

// The value must be exactly one component besides blanks. A "background" that lists a colour
// together with anything else therefore gives no colour.
std::optional<TColor> ParseCssColor(const std::vector<TCssComponent>& value) {
    const TCssComponent* only = nullptr;
    for (const auto& c : value) {
        if (c.Token.Type == T::Whitespace)
            continue;
        if (only)
            return std::nullopt;
        only = &c;
    }
    if (!only)
        return std::nullopt;
    const TCssToken& t = only->Token;
    if (t.Type == T::Hash) {
        const std::u32string& h = t.Text;
        if (h.size() != 3 && h.size() != 6)
            return std::nullopt;
        // Six places are enough, as only lengths 3 and 6 get this far.
        int v[6];
        for (std::size_t i = 0; i < h.size(); ++i)
            if ((v[i] = HexDigit(h[i])) < 0)
                return std::nullopt;
        // Each digit of the short form stands for itself doubled, and d * 16 + d is d * 17: "f80"
        // gives 255, 136, 0.
        if (h.size() == 3)
            return RGB(v[0] * 17, v[1] * 17, v[2] * 17);
        return RGB(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    }
    if (t.Type == T::Ident) {
        const std::u32string upper = UpperAscii(t.Text);
        // The shared name table is asked first; the list below only adds names for when that finds
        // nothing. Both are searched in upper case.
        if (auto c = LookupColorName(upper))
            return *c;
        static constexpr struct {
            std::u32string_view Name;
            TColor Color;
        } kMore[] = {{U"ORANGE", RGB(255, 165, 0)},      {U"BROWN", RGB(165, 42, 42)},
                     {U"DARKRED", RGB(139, 0, 0)},       {U"DARKBLUE", RGB(0, 0, 139)},
                     {U"DARKGREEN", RGB(0, 100, 0)},     {U"DARKGRAY", RGB(169, 169, 169)},
                     {U"DARKGREY", RGB(169, 169, 169)},  {U"GREY", RGB(128, 128, 128)},
                     {U"LIGHTGRAY", RGB(211, 211, 211)}, {U"LIGHTGREY", RGB(211, 211, 211)},
                     {U"PINK", RGB(255, 192, 203)},      {U"IVORY", RGB(255, 255, 240)},
                     {U"BEIGE", RGB(245, 245, 220)}};
        for (const auto& m : kMore)
            if (upper == m.Name)
                return m.Color;
        return std::nullopt;
    }
    if (t.Type == T::Function &&
        (EqualsIgnoringAsciiCase(t.Text, U"rgb") || EqualsIgnoringAsciiCase(t.Text, U"rgba"))) {
        // Commas and blanks are skipped alike, so "rgb(1, 2, 3)" and "rgb(1 2 3 / 50%)" both give
        // 1, 2, 3. The test for n == 3 also keeps a fourth value from being written past the
        // array.
        int channels[3];
        int n = 0;
        for (const auto& c : only->Children) {
            const TCssTokenType type = c.Token.Type;
            if (type == T::Whitespace || type == T::Comma)
                continue;
            if (c.Token.IsDelim(U'/'))
                break;
            if (n == 3)
                break; // the alpha channel is not drawn
            if ((channels[n++] = Channel(c.Token)) < 0)
                return std::nullopt;
        }
        if (n < 3)
            return std::nullopt;
        return RGB(channels[0], channels[1], channels[2]);
    }
    return std::nullopt;
}

// Tests whether fields are set, not what they hold: "font-weight: normal" makes a style non-empty.
// FamilyName is left out because it means something only together with Family. A new field has to
// be added both here and in Merge.
bool TCssStyle::Empty() const {
    const auto none = [](const TCssSides& b) { return !b.Top && !b.Right && !b.Bottom && !b.Left; };
    return !TextAlign && !Italic && !Bold && !Decoration && !FontSize && !Family && !SmallCaps &&
           !Color && !BackgroundColor && !Display && none(Margin) && none(Padding) && !TextIndent &&
           !WhiteSpace && !ListStyle && !VerticalAlign && !LineHeight;
}

// What o declares replaces what is here, and what it leaves unset stays. Since presence is what
// counts, a declared false or a decoration of 0 also overrides.
void TCssStyle::Merge(const TCssStyle& o) {
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs)
            mine = theirs;
    };
    auto sides = [&](TCssSides& mine, const TCssSides& theirs) {
        take(mine.Top, theirs.Top);
        take(mine.Right, theirs.Right);
        take(mine.Bottom, theirs.Bottom);
        take(mine.Left, theirs.Left);
    };
    take(TextAlign, o.TextAlign);
    take(Italic, o.Italic);
    take(Bold, o.Bold);
    take(Decoration, o.Decoration);
    take(FontSize, o.FontSize);
    // The family and its name travel together; otherwise a generic family could keep the name of
    // the face it replaced.
    if (o.Family) {
        Family = o.Family;
        FamilyName = o.FamilyName;
    }
    take(SmallCaps, o.SmallCaps);
    take(Color, o.Color);
    take(BackgroundColor, o.BackgroundColor);
    take(Display, o.Display);
    sides(Margin, o.Margin);
    sides(Padding, o.Padding);
    take(TextIndent, o.TextIndent);
    take(WhiteSpace, o.WhiteSpace);
    take(ListStyle, o.ListStyle);
    take(VerticalAlign, o.VerticalAlign);
    take(LineHeight, o.LineHeight);
}

namespace {

// Expects k in lower case. The "latin" and "alpha" spellings share one style.
std::optional<TCssListStyle> ListStyleOf(std::u32string_view k) {
    static constexpr struct {
        std::u32string_view Word;
        TCssListStyle Style;
    } kStyles[] = {{U"disc", TCssListStyle::Disc},
                   {U"circle", TCssListStyle::Circle},
                   {U"square", TCssListStyle::Square},
                   {U"decimal", TCssListStyle::Decimal},
                   {U"lower-alpha", TCssListStyle::LowerAlpha},
                   {U"lower-latin", TCssListStyle::LowerAlpha},
                   {U"upper-alpha", TCssListStyle::UpperAlpha},
                   {U"upper-latin", TCssListStyle::UpperAlpha},
                   {U"lower-roman", TCssListStyle::LowerRoman},
                   {U"upper-roman", TCssListStyle::UpperRoman},
                   {U"none", TCssListStyle::None}};
    for (const auto& s : kStyles)
        if (k == s.Word)
            return s.Style;
    return std::nullopt;
}

} // namespace

// Names are compared exactly, relying on the parser having put them in lower case. A value that
// cannot be read leaves the field untouched, so "color: red; color: foo" stays red. Unknown
// properties fall through the whole chain without effect.
void TCssStyle::Apply(const TCssDeclaration& d) {
    const std::u32string& n = d.Name;
    const auto& v = d.Value;
    if (n == U"text-align") {
        const std::u32string k = Keyword(v);
        // Justified text is set to the left.
        if (k == U"left" || k == U"justify" || k == U"start")
            TextAlign = TJustify::Left;
        else if (k == U"center")
            TextAlign = TJustify::Centre;
        else if (k == U"right" || k == U"end")
            TextAlign = TJustify::Right;
    } else if (n == U"font-style") {
        const std::u32string k = Keyword(v);
        if (k == U"italic" || k == U"oblique")
            Italic = true;
        else if (k == U"normal")
            Italic = false;
    } else if (n == U"font-weight") {
        if (auto b = BoldOf(v))
            Bold = b;
    } else if (n == U"font-variant") {
        const std::u32string k = Keyword(v);
        if (k == U"small-caps")
            SmallCaps = true;
        else if (k == U"normal")
            SmallCaps = false;
    } else if (n == U"text-decoration" || n == U"text-decoration-line") {
        // Collects all the lines named, so "underline line-through" sets both bits. Words that are
        // not recognised are passed over.
        int bits = 0;
        bool none = false, known = false;
        for (const TCssToken* w : Words(v)) {
            const std::u32string k = w->Type == T::Ident ? LowerAscii(w->Text) : std::u32string();
            if (k == U"underline")
                bits |= kCssUnderline, known = true;
            else if (k == U"line-through")
                bits |= kCssLineThrough, known = true;
            else if (k == U"none")
                none = known = true;
        }
        // With no known word the earlier decoration stays. "none" wins over any line named beside
        // it and is stored as 0, which is a declared value and so can remove a decoration on
        // merging.
        if (known)
            Decoration = none ? 0 : bits;
    } else if (n == U"font-size") {
        if (auto s = FontSizeOf(v))
            FontSize = s;
    } else if (n == U"font-family") {
        ApplyFamily(v, *this);
    } else if (n == U"color") {
        if (auto c = ParseCssColor(v))
            Color = c;
    } else if (n == U"background-color" || n == U"background") {
        if (auto c = ParseCssColor(v))
            BackgroundColor = c;
    } else if (n == U"display") {
        // Unlike most keyword properties, any other single keyword is recorded too, as Other.
        const std::u32string k = Keyword(v);
        if (k == U"none")
            Display = TCssDisplay::None;
        else if (k == U"block" || k == U"list-item")
            Display = TCssDisplay::Block;
        else if (k == U"inline")
            Display = TCssDisplay::Inline;
        else if (!k.empty())
            Display = TCssDisplay::Other;
    } else if (n == U"margin") {
        ApplySides(v, Margin);
    } else if (n == U"padding") {
        ApplySides(v, Padding);
    } else if (n.starts_with(U"margin-") || n.starts_with(U"padding-")) {
        // The prefix has been checked above, so the first letter is enough to tell margin from
        // padding.
        TCssSides& sides = n[0] == U'm' ? Margin : Padding;
        const std::u32string_view side = std::u32string_view(n).substr(n.find(U'-') + 1);
        // Stays null for names such as "margin-inline", and the declaration is then ignored.
        std::optional<TCssLength>* field = side == U"top"      ? &sides.Top
                                           : side == U"right"  ? &sides.Right
                                           : side == U"bottom" ? &sides.Bottom
                                           : side == U"left"   ? &sides.Left
                                                               : nullptr;
        if (auto l = SingleLength(v); l && field)
            *field = l;
    } else if (n == U"text-indent") {
        // A hanging first line (a negative indent) is not drawn.
        if (auto l = SingleLength(v); l && l->Value >= 0)
            TextIndent = l;
    } else if (n == U"white-space") {
        // Reduced to whether blanks are preserved: "pre-wrap" counts as Pre, "nowrap" and
        // "pre-line" as Normal.
        const std::u32string k = Keyword(v);
        if (k == U"pre" || k == U"pre-wrap")
            WhiteSpace = TCssWhiteSpace::Pre;
        else if (k == U"normal" || k == U"nowrap" || k == U"pre-line")
            WhiteSpace = TCssWhiteSpace::Normal;
    } else if (n == U"list-style-type" || n == U"list-style") {
        // Of the shorthand, the type: its one keyword that names one.
        for (const TCssToken* w : Words(v))
            if (w->Type == T::Ident)
                if (auto style = ListStyleOf(LowerAscii(w->Text)))
                    ListStyle = style;
    } else if (n == U"line-height") {
        const auto words = Words(v);
        if (words.size() != 1)
            return;
        // "normal" stores an empty but present value, so it overrides an inherited line height.
        // Plain numbers are tested before LengthOf, which would otherwise take 0 for a length in
        // points. A percentage is stored in em, so 150% becomes 1.5em.
        const TCssToken& t = *words[0];
        if (t.Type == T::Ident && EqualsIgnoringAsciiCase(t.Text, U"normal"))
            LineHeight = TLineHeightValue{};
        else if (t.Type == T::Number && t.Number >= 0)
            LineHeight = TLineHeightValue{t.Number, {}};
        else if (auto l = LengthOf(t); l && l->Value >= 0)
            LineHeight = TLineHeightValue{{},
                                          l->Unit == TCssLength::TUnit::Percent
                                              ? TCssLength{l->Value / 100, TCssLength::TUnit::Em}
                                              : *l};
    } else if (n == U"vertical-align") {
        const std::u32string k = Keyword(v);
        if (k == U"baseline")
            VerticalAlign = TScriptShift::None;
        else if (k == U"sub")
            VerticalAlign = TScriptShift::Sub;
        else if (k == U"super")
            VerticalAlign = TScriptShift::Super;
    }
}

namespace {

// Percentages of margins are taken of a column this wide (pixels).
constexpr double kNominalColumnWidth = 600;
// A first line starts at most this many pixels further in.
constexpr double kMostTextIndent = 400;

// The size step nearest to a size in points.
int NearestSize(double points) {
    // On a tie the step that comes first in the table is kept, because the comparison is strict.
    int best = kFontSizeSteps[0];
    for (int s : kFontSizeSteps)
        if (std::abs(s - points) < std::abs(best - points))
            best = s;
    return best;
}

// The size step one up or down from size.
int StepSize(int size, int step) {
    // Needs the seven steps in ascending order. Finds the first step not below size, or the last
    // one if all are.
    int i = 0;
    while (i < 6 && kFontSizeSteps[i] < size)
        ++i;
    // A size between two steps already has i at the upper one, so going up moves on only from an
    // exact step. Between indices 2 and 3, i is 3: up gives index 3, down gives 2. The clamp below
    // holds both ends, so the largest and smallest steps stay put.
    if (step > 0 && kFontSizeSteps[i] <= size)
        ++i;
    else if (step < 0)
        --i;
    return kFontSizeSteps[std::clamp(i, 0, 6)];
}

// A length in pixels; em is taken of fontSize (points).
double Pixels(const std::optional<TCssLength>& l, int fontSize) {
    // An unset length counts as 0.
    if (!l)
        return 0;
    // A point is 4/3 of a pixel. At a font size of 12, 2em is 2 * 12 * 4 / 3 = 32 pixels; 10% is
    // 60 pixels of the nominal column, not of the real width.
    switch (l->Unit) {
    case TCssLength::TUnit::Points:
        return l->Value * 4 / 3;
    case TCssLength::TUnit::Em:
        return l->Value * fontSize * 4 / 3;
    case TCssLength::TUnit::Percent:
        return l->Value * kNominalColumnWidth / 100;
    }
    return 0;
}

TComputedSides SidesOf(const TCssSides& s, int fontSize) {
    // Most elements set no side.
    if (!s.Top && !s.Right && !s.Bottom && !s.Left)
        return {};
    return {Pixels(s.Top, fontSize), Pixels(s.Right, fontSize), Pixels(s.Bottom, fontSize),
            Pixels(s.Left, fontSize)};
}

// A number and what is relative to the font (em, percentages) stay factors of each run's
// size, so that they follow the reader's font size; other lengths are pixels.
TLineHeight LineHeightOf(const TCssStyle::TLineHeightValue& v) {
    // A value holding neither number nor length is "normal" and gives a default TLineHeight.
    if (v.Number)
        return TLineHeight::Factor(*v.Number);
    if (!v.Length)
        return TLineHeight();
    if (v.Length->Unit == TCssLength::TUnit::Em)
        return TLineHeight::Factor(v.Length->Value);
    // Only points are left by now, since Apply has already turned percentages into em: 18pt gives
    // 24 pixels.
    return TLineHeight::Pixels(v.Length->Value * 4 / 3);
}

// Starts as a copy of the parent's font, so whatever s does not declare is inherited.
TComputedFont FontOf(const TCssStyle& s, const TComputedFont& parent, const TStyleBase& base) {
    TComputedFont f = parent;
    if (s.Italic)
        f.Italic = *s.Italic;
    if (s.Bold)
        f.Bold = *s.Bold;
    if (s.Decoration)
        f.Decoration = *s.Decoration;
    if (s.SmallCaps)
        f.SmallCaps = *s.SmallCaps;
    if (s.FontSize) {
        using K = TCssFontSize::TKind;
        const TCssFontSize& size = *s.FontSize;
        // Sizes in points are rounded to whole points when ExactSizes is set, and otherwise moved
        // to the nearest step. Factors always go to a step, and are taken of base.ParentSize
        // rather than parent.Size: 1.2 of 12 is 14.4 before the step is chosen.
        if (size.Kind == K::Points)
            f.Size = base.ExactSizes ? int(std::lround(size.Value)) : NearestSize(size.Value);
        else if (size.Kind == K::Factor)
            f.Size = NearestSize(base.ParentSize * size.Value);
        else
            f.Size = StepSize(base.ParentSize, size.Kind == K::Larger ? 1 : -1);
    }
    if (s.Family) {
        // A named face also clears Fixed, which may have come from the parent.
        f.Fixed = *s.Family == TCssFamily::Fixed;
        // Either generic name may be null; the family name then remains the parent's and only
        // Fixed changes.
        const std::string* generic = f.Fixed ? base.FixedFamily : base.DefaultFamily;
        if (*s.Family == TCssFamily::Named)
            f.Family = ToUtf8(s.FamilyName);
        else if (generic)
            f.Family = *generic;
    }
    if (s.Color)
        f.Color = *s.Color | kPaletteRelative;
    return f;
}

} // namespace

// Font, alignment, white space, list style and line height fall back to the parent. The rest does
// not inherit: background, sides, indent and vertical alignment start from their defaults, and
// display from the argument, which is what the element has when s declares none.
TComputedStyle ComputeStyle(const TCssStyle& s, const TComputedStyle& parent,
                            const TStyleBase& base, TCssDisplay display) {
    TComputedStyle c;
    c.Font = FontOf(s, parent.Font, base);
    c.Align = s.TextAlign.value_or(parent.Align);
    c.WhiteSpace = s.WhiteSpace.value_or(parent.WhiteSpace);
    c.ListStyle = s.ListStyle.value_or(parent.ListStyle);
    c.LineHeight = s.LineHeight ? LineHeightOf(*s.LineHeight) : parent.LineHeight;
    if (s.BackgroundColor)
        c.Background = *s.BackgroundColor | kPaletteRelative;
    // Lengths in em are taken of the parent's size: the element's own may be what they set.
    c.Margin = SidesOf(s.Margin, base.ParentSize);
    c.Padding = SidesOf(s.Padding, base.ParentSize);
    // Rounded to whole pixels after the cap: 20em at a parent size of 24 would be 640 and becomes
    // 400.
    if (s.TextIndent)
        c.TextIndent =
            int(std::lround(std::min(Pixels(s.TextIndent, base.ParentSize), kMostTextIndent)));
    c.Display = s.Display.value_or(display);
    c.VerticalAlign = s.VerticalAlign.value_or(TScriptShift::None);
    return c;
}

} // namespace lectorn
