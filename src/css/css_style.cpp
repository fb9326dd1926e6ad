/*
 * Reads parsed declarations into the optional fields of a TCssStyle. Apply picks the property by
 * name and passes its value to small readers for keywords, lengths, font sizes, families and
 * colours; a reader that does not understand the value gives nothing, and the field keeps what it
 * had. Merge lays one style over another by the same rule: what is set replaces, what is unset
 * leaves alone. Precedence thus comes purely from the order in which callers apply and merge.
 * Absolute lengths become points, while relative ones stay relative, since no parent size is known
 * here.
 */
#include "css/css_style.h"

#include "html/keyword_tables.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <cmath>

namespace lectorn {
namespace {

using T = TCssTokenType;

// The value's tokens without blanks.
std::vector<const TCssToken*> Words(const std::vector<TCssComponent>& value) {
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

std::optional<TCssLength> LengthOf(const TCssToken& t) {
    // Zero is the one number accepted without a unit; "12" alone is no length.
    if (t.Type == T::Number && t.Number == 0)
        return TCssLength{0, TCssLength::TUnit::Points};
    if (t.Type == T::Percentage)
        return TCssLength{t.Number, TCssLength::TUnit::Percent};
    if (t.Type != T::Dimension)
        return std::nullopt;
    const std::u32string unit = LowerAscii(t.Text);
    if (unit == U"em")
        return TCssLength{t.Number, TCssLength::TUnit::Em};
    if (unit == U"ex")
        return TCssLength{t.Number / 2, TCssLength::TUnit::Em};
    if (unit == U"rem")
        return TCssLength{t.Number, TCssLength::TUnit::Em};
    // Taken at 96 pixels and 72 points to the inch: 16px gives 12 points.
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

// The left of a margin or padding shorthand: one to four lengths (or "auto").
std::optional<TCssLength> ShorthandLeft(const std::vector<TCssComponent>& value) {
    const auto words = Words(value);
    if (words.empty() || words.size() > 4)
        return std::nullopt;
    // CSS orders the sides top, right, bottom, left. Four values name the left one last (index 3),
    // one value serves all sides (index 0), and with two or three the left takes the right's value
    // (index 1): "1em 2em 3em" gives 2em.
    const TCssToken& left = *words[words.size() == 4 ? 3 : words.size() == 1 ? 0 : 1];
    // Nothing is centred by margins here; "auto" counts as no margin.
    if (left.Type == T::Ident && EqualsIgnoringAsciiCase(left.Text, U"auto"))
        return TCssLength{0, TCssLength::TUnit::Points};
    return LengthOf(left);
}

std::optional<TCssFontSize> FontSizeOf(const std::vector<TCssComponent>& value) {
    using K = TCssFontSize::TKind;
    // An empty keyword means the value is not a single word, and only then is it tried as a
    // length.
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
        return std::nullopt;
    }
    const auto length = SingleLength(value);
    // Zero and negative sizes are refused, so the size set earlier stays.
    if (!length || length->Value <= 0)
        return std::nullopt;
    switch (length->Unit) {
    case TCssLength::TUnit::Points:
        return TCssFontSize{K::Points, length->Value};
    case TCssLength::TUnit::Em:
        // Em and percent both become a factor: "1.5em" and "150%" each give 1.5.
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
    // Numeric weights are split in two at 600: 500 is not bold, 700 is. The relative words
    // "bolder" and "lighter" are taken as plain bold and not bold.
    if (words[0]->Type == T::Number)
        return words[0]->Number >= 600;
    const std::u32string k = LowerAscii(words[0]->Text);
    if (words[0]->Type != T::Ident)
        return std::nullopt;
    if (k == U"bold" || k == U"bolder")
        return true;
    if (k == U"normal" || k == U"lighter")
        return false;
    return std::nullopt;
}

void ApplyFamily(const std::vector<TCssComponent>& value, TCssStyle& style) {
    // The first family of the list: a quoted name, or names in a row.
    std::u32string first;
    // Generic names count only unquoted: serif selects the default family, but "serif" in quotes
    // is a font of that name.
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
        // Unquoted words are joined by single blanks, however they were spaced: Times  New Roman,
        // serif gives "Times New Roman". The comma ends the search, so later families are not
        // tried.
        if (t.Type == T::Ident) {
            if (!first.empty())
                first.push_back(U' ');
            first += t.Text;
        } else if (t.Type != T::Whitespace) {
            // Any other token makes the value unusable, and style is left untouched.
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
        style.FamilyName = first.substr(0, 50);
    }
    // A name left from an earlier declaration must not outlive the change to a generic family.
    if (style.Family != TCssFamily::Named)
        style.FamilyName.clear();
}

int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    // Setting this bit turns "A" to "F" into lower case; no character outside the two letter
    // ranges can land between "a" and "f" by it.
    c |= 0x20;
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    return -1;
}

// Gives 0 to 255, or -1 for a token that is no number. Clamping comes before rounding, so 300
// gives 255 and -1 can only mean failure; 50% is 127.5 and rounds to 128.
int Channel(const TCssToken& t) {
    double v = t.Number;
    if (t.Type == T::Percentage)
        v = v * 255 / 100;
    else if (t.Type != T::Number)
        return -1;
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

} // namespace

std::optional<TColor> ParseCssColor(const std::vector<TCssComponent>& value) {
    // A colour must be the sole component. "red url(x)" is refused as a whole, not read for its
    // first word.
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
        // This check also keeps the digits within v.
        if (h.size() != 3 && h.size() != 6)
            return std::nullopt;
        int v[6];
        for (std::size_t i = 0; i < h.size(); ++i)
            if ((v[i] = HexDigit(h[i])) < 0)
                return std::nullopt;
        // A short digit stands for itself doubled, which is a multiplication by 17: "f80" is 255,
        // 136, 0.
        if (h.size() == 3)
            return RGB(v[0] * 17, v[1] * 17, v[2] * 17);
        return RGB(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    }
    if (t.Type == T::Ident) {
        const std::u32string upper = UpperAscii(t.Text);
        // The shared table is asked first; the names below only add to it.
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
        int channels[3];
        int n = 0;
        for (const auto& c : only->Children) {
            const TCssTokenType type = c.Token.Type;
            // Commas and blanks are both just separators, so "rgb(1, 2, 3)" and "rgb(1 2 3)" read
            // alike.
            if (type == T::Whitespace || type == T::Comma)
                continue;
            if (c.Token.IsDelim(U'/'))
                break;
            if (n == 3)
                break; // the alpha channel is not drawn
            if ((channels[n++] = Channel(c.Token)) < 0)
                return std::nullopt;
        }
        // Fewer than three channels leave part of the array unset, so it must not be used.
        if (n < 3)
            return std::nullopt;
        return RGB(channels[0], channels[1], channels[2]);
    }
    return std::nullopt;
}

// FamilyName is not tested because it means something only along with Family. A new field has to
// be added both here and in Merge.
bool TCssStyle::Empty() const {
    return !TextAlign && !Italic && !Bold && !Decoration && !FontSize && !Family && !Color &&
           !BackgroundColor && !Display && !MarginLeft && !PaddingLeft && !TextIndent && !Pre;
}

void TCssStyle::Merge(const TCssStyle& o) {
    // Tests whether a value is present, not what it is: a Bold of false in o still replaces true.
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs)
            mine = theirs;
    };
    take(TextAlign, o.TextAlign);
    take(Italic, o.Italic);
    take(Bold, o.Bold);
    take(Decoration, o.Decoration);
    take(FontSize, o.FontSize);
    // The name travels with the family; copying one without the other would pair a family with a
    // stale name.
    if (o.Family) {
        Family = o.Family;
        FamilyName = o.FamilyName;
    }
    take(Color, o.Color);
    take(BackgroundColor, o.BackgroundColor);
    take(Display, o.Display);
    take(MarginLeft, o.MarginLeft);
    take(PaddingLeft, o.PaddingLeft);
    take(TextIndent, o.TextIndent);
    take(Pre, o.Pre);
}

// Expects the name in lower case, as the parser delivers it. Unknown properties are ignored, and
// d.Important is not read here, so ranking important declarations is up to the caller.
void TCssStyle::Apply(const TCssDeclaration& d) {
    const std::u32string& n = d.Name;
    const auto& v = d.Value;
    if (n == U"text-align") {
        const std::u32string k = Keyword(v);
        if (k == U"left" || k == U"justify" || k == U"start")
            TextAlign = 1;
        else if (k == U"center")
            TextAlign = 2;
        else if (k == U"right" || k == U"end")
            TextAlign = 3;
    } else if (n == U"font-style") {
        const std::u32string k = Keyword(v);
        if (k == U"italic" || k == U"oblique")
            Italic = true;
        else if (k == U"normal")
            Italic = false;
    } else if (n == U"font-weight") {
        if (auto b = BoldOf(v))
            Bold = b;
    } else if (n == U"text-decoration" || n == U"text-decoration-line") {
        int bits = 0;
        bool none = false, known = false;
        // Words other than these three are passed over, so "underline red" still underlines. If
        // none is known the field stays as it was; "none" wins over any line named beside it.
        for (const TCssToken* w : Words(v)) {
            const std::u32string k = w->Type == T::Ident ? LowerAscii(w->Text) : std::u32string();
            if (k == U"underline")
                bits |= kCssUnderline, known = true;
            else if (k == U"line-through")
                bits |= kCssLineThrough, known = true;
            else if (k == U"none")
                none = known = true;
        }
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
        const std::u32string k = Keyword(v);
        // Any other single keyword is recorded as Other, replacing an earlier display. A value
        // that is not one keyword changes nothing.
        if (k == U"none")
            Display = TCssDisplay::None;
        else if (k == U"block" || k == U"list-item")
            Display = TCssDisplay::Block;
        else if (k == U"inline")
            Display = TCssDisplay::Inline;
        else if (!k.empty())
            Display = TCssDisplay::Other;
    } else if (n == U"margin-left") {
        if (auto l = SingleLength(v))
            MarginLeft = l;
    } else if (n == U"margin") {
        // Shorthand and longhand write the same field, so the later one wins: "margin: 1em 2em"
        // after "margin-left: 0" leaves 2em.
        if (auto l = ShorthandLeft(v))
            MarginLeft = l;
    } else if (n == U"padding-left") {
        if (auto l = SingleLength(v))
            PaddingLeft = l;
    } else if (n == U"padding") {
        if (auto l = ShorthandLeft(v))
            PaddingLeft = l;
    } else if (n == U"text-indent") {
        // A hanging first line (a negative indent) is not drawn.
        if (auto l = SingleLength(v); l && l->Value >= 0)
            TextIndent = l;
    } else if (n == U"white-space") {
        const std::u32string k = Keyword(v);
        // Wrapping is not told apart: "pre-wrap" counts as "pre". "pre-line" does not keep runs of
        // blanks, so it goes with "normal".
        if (k == U"pre" || k == U"pre-wrap")
            Pre = true;
        else if (k == U"normal" || k == U"nowrap" || k == U"pre-line")
            Pre = false;
    }
}

} // namespace lectorn
