// Style sheet text into rules: the tokenizer's and parser's recovery from what books get
// wrong, and the selectors and cascade that pick each element's style.
#include "css/style_sheet.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

using T = TCssTokenType;

void Write(const TCssComponent& c, std::string& out) {
    const TCssToken& t = c.Token;
    switch (t.Type) {
    case T::Ident:
        out += ToUtf8(t.Text);
        break;
    case T::Function:
        out += ToUtf8(t.Text) + "(";
        break;
    case T::AtKeyword:
        out += "@" + ToUtf8(t.Text);
        break;
    case T::Hash:
        out += "#" + ToUtf8(t.Text);
        break;
    case T::String:
        out += "\"" + ToUtf8(t.Text) + "\"";
        break;
    case T::BadString:
        out += "<bad-string>";
        break;
    case T::Url:
        out += "url<" + ToUtf8(t.Text) + ">";
        break;
    case T::BadUrl:
        out += "<bad-url>";
        break;
    case T::Delim:
        out += ToUtf8(t.Text);
        break;
    case T::Number:
    case T::Percentage:
    case T::Dimension: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", t.Number);
        out += buf;
        out += t.Type == T::Percentage ? "%" : ToUtf8(t.Text);
        break;
    }
    case T::Whitespace:
        out += " ";
        break;
    case T::Colon:
        out += ":";
        break;
    case T::Semicolon:
        out += ";";
        break;
    case T::Comma:
        out += ",";
        break;
    case T::OpenSquare:
        out += "[";
        break;
    case T::OpenParen:
        out += "(";
        break;
    case T::OpenCurly:
        out += "{";
        break;
    default:
        out += "?";
        break;
    }
    if (!c.IsBlock())
        return;
    for (const auto& child : c.Children)
        Write(child, out);
    out += t.Type == T::OpenCurly ? "}" : t.Type == T::OpenSquare ? "]" : ")";
}

std::string Write(const std::vector<TCssComponent>& list) {
    std::string out;
    for (const auto& c : list)
        Write(c, out);
    return out;
}

// "selector{name:value;name:value!}" per rule, "|" between rules; "!" marks important.
std::string Describe(std::string_view sheet) {
    std::string out;
    for (const auto& rule : ParseCssRules(FromUtf8(sheet))) {
        if (!out.empty())
            out += "|";
        out += Write(rule.Prelude) + "{";
        for (std::size_t i = 0; i < rule.Declarations.size(); ++i) {
            const auto& d = rule.Declarations[i];
            out.append(i ? ";" : "").append(ToUtf8(d.Name)).append(":").append(Write(d.Value));
            out.append(d.Important ? "!" : "");
        }
        out += "}";
    }
    return out;
}

TEST(CssParser, RecoversAsTheStandardSays) {
    const struct {
        const char* Sheet;
        const char* Rules;
    } kCases[] = {
        // Comments anywhere, unterminated at the end too.
        {"h1/*a*/{/*b*/color/*c*/:/**/red/*d*/}/* open", "h1{color:red}"},
        // Strings with escaped quotes, hex escapes, and an escaped line end.
        {R"(p{font-family:"a\"b", 'it\'s', "\41 x\
y"})",
         R"(p{font-family:"a"b", "it's", "Axy"})"},
        // A line end inside a string gives a bad string, and the declaration after it
        // survives.
        {"p{content:\"abc\n;color:red}", "p{content:<bad-string>;color:red}"},
        // A missing close brace: the block ends with the sheet, its declarations kept.
        {"h1{color:red} h2{font-weight:bold", "h1{color:red}|h2{font-weight:bold}"},
        // A declaration without a colon, or with a block for a value, is dropped alone.
        {"p{color:red; font-weight bold; font-style:italic}", "p{color:red;font-style:italic}"},
        {"p{color:{x;y}; text-align:center}", "p{color:{x;y};text-align:center}"},
        // A rule nested in declarations swallows up to its block, the rest recovers.
        {"p{x{y:z} ; color:red}", "p{color:red}"},
        // Unknown at-rules are read past with their blocks or up to their semicolon.
        {"@import \"a.css\"; @font-face{font-family:x} @page{margin:1in} h1{color:red}",
         "h1{color:red}"},
        // "@media print" is left out; screen and all are read.
        {"@media print{h1{color:red}} @media screen, print{p{color:blue}} @media all{b{x:y}}",
         "p{color:blue}|b{x:y}"},
        {"@media (max-width: 600px){h1{color:red}} @media only screen{i{a:b}}", "i{a:b}"},
        // !important, any case, blanks allowed.
        {"p{color:red !important;font-style:italic ! IMPORTANT;x:y!notimportant}",
         "p{color:red!;font-style:italic!;x:y!notimportant}"},
        // The comment markers of an old STYLE element.
        {"<!-- h1{color:red} -->", "h1{color:red}"},
        // url() forms.
        {"p{background:url( a b.png );x:url(\"q\")}", "p{background:<bad-url>;x:url(\"q\")}"},
        {"p{background:url(  a.png  )}", "p{background:url<a.png>}"},
        // Numbers and units.
        {"p{margin:-1.5em +2px .5% 1e1pt}", "p{margin:-1.5em 2px 0.5% 10pt}"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Describe(c.Sheet), c.Rules) << c.Sheet;
}

// A media list is for the screen when one of its queries is: as a STYLE or LINK element's
// media attribute and as the prelude of "@media" alike.
TEST(CssParser, MediaListsTakeInTheScreenOrNot) {
    const struct {
        const char* List;
        bool Screen;
    } kCases[] = {
        {"", true},
        {"  ", true},
        {"screen", true},
        {"all", true},
        {"SCREEN", true},
        {"only screen", true},
        {"screen, print", true},
        {"print,screen", true},
        {"not print", true},
        {"print", false},
        {"print, handheld", false},
        {"speech", false},
        {"not screen", false},
        {"not all", false},
        // Conditions on features are not known: such a query is taken as not applying.
        {"screen and (max-width: 600px)", false},
        {"screen and (max-width: 600px), print, tv", false},
        {"screen and (color), all", true},
        // Malformed queries apply to nothing; the others of the list still count.
        {"screen print", false},
        {"only not screen", false},
        {"print, 3d, screen", true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(CssMediaApplies(FromUtf8(c.List)), c.Screen) << '"' << c.List << '"';
        EXPECT_EQ(Describe(std::string("@media ") + c.List + "{p{a:b}}"), c.Screen ? "p{a:b}" : "")
            << c.List;
    }
}

TEST(CssParser, DeeplyNestedBlocksDoNotExhaustTheStack) {
    // Whatever the unclosed parentheses swallow, parsing ends.
    EXPECT_NO_THROW(ParseCssRules(FromUtf8("p{" + std::string(200000, '(') + "} h1{c:d}")));
    // Closed ones end where they should, however deep.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const std::string rules = Describe("p{a:" + deep + "} h1{c:d}");
    EXPECT_EQ(rules.substr(rules.rfind('|')), "|h1{c:d}");
}

TEST(CssSelectors, AListWithOneInvalidSelectorIsDropped) {
    TStyleSheet sheet;
    sheet.Add(U"h1, p:first-letter, h2 {color: red} h3 {color: blue} p[x] {color: red}"
              U" a + b {color: red} .a {} h4 > {color: red} p[x=] {color: red}"
              U" p[x~y] {color: red} p + {color: red} p:hover {color: red}");
    // h3, p[x] and a + b are kept.
    EXPECT_EQ(sheet.RuleCount(), 3u);
}

TCssElement E(std::u32string_view tag, std::u32string classes = {}, std::u32string id = {}) {
    TCssElement e;
    e.Tag = tag;
    e.Id = std::move(id);
    std::size_t i = 0;
    while (i < classes.size()) {
        const std::size_t j = std::min(classes.find(U' ', i), classes.size());
        e.Classes.push_back(classes.substr(i, j - i));
        i = j + 1;
    }
    return e;
}

TEST(CssCascade, SpecificityThenOrderThenImportance) {
    TStyleSheet sheet;
    sheet.Add(UR"(
        p { text-align: center }
        p.a { text-align: right }
        .a { text-align: center }
        .b { font-style: italic }
        .a.b { font-style: normal }
        #x { text-align: left }
        div p { font-weight: bold }
        body > p { color: red }
        i { color: blue !important }
        i { color: green }
    )");
    const TCssElement body = E(U"BODY"), div = E(U"DIV");
    struct Case {
        std::vector<TCssElement> Path;
        std::optional<TJustify> Align;
        std::optional<bool> Italic, Bold;
    };
    using J = TJustify;
    const Case kCases[] = {
        {{body, E(U"P")}, J::Centre, {}, {}},
        {{body, E(U"P", U"a")}, J::Right, {}, {}},      // p.a outweighs a later .a
        {{body, E(U"P", U"a", U"x")}, J::Left, {}, {}}, // an id outweighs both
        {{body, E(U"SPAN", U"b")}, {}, true, {}},
        {{body, E(U"SPAN", U"b a")}, J::Centre, false, {}},      // two classes outweigh one
        {{body, div, E(U"SPAN"), E(U"P")}, J::Centre, {}, true}, // descendant at any depth
    };
    for (const Case& c : kCases) {
        const TCssStyle s = sheet.StyleOf(c.Path, nullptr);
        EXPECT_EQ(s.TextAlign, c.Align);
        EXPECT_EQ(s.Italic, c.Italic);
        EXPECT_EQ(s.Bold, c.Bold);
    }
    // The child combinator needs the parent itself.
    EXPECT_TRUE(sheet.StyleOf(std::vector{body, E(U"P")}, nullptr).Color);
    EXPECT_FALSE(sheet.StyleOf(std::vector{body, div, E(U"P")}, nullptr).Color);
    // An important rule outweighs a later normal one and the STYLE attribute; an
    // important STYLE attribute outweighs everything.
    const auto decls = ParseCssDeclarations(U"color: yellow; text-align: right");
    const TCssStyle i = sheet.StyleOf(std::vector{body, E(U"I")}, &decls);
    EXPECT_EQ(i.Color, RGB(0, 0, 255));
    EXPECT_EQ(i.TextAlign, J::Right);
    const auto strong = ParseCssDeclarations(U"color: yellow !important");
    EXPECT_EQ(sheet.StyleOf(std::vector{body, E(U"I")}, &strong).Color, RGB(255, 255, 0));
    // The STYLE attribute outweighs an id.
    const auto left = ParseCssDeclarations(U"text-align: right");
    EXPECT_EQ(sheet.StyleOf(std::vector{body, E(U"P", {}, U"x")}, &left).TextAlign, J::Right);
}

TEST(CssProperties, ValuesTheEngineDrawsAreRead) {
    auto style = [](std::u32string_view decls) {
        TCssStyle s;
        for (const auto& d : ParseCssDeclarations(decls))
            s.Apply(d);
        return s;
    };
    EXPECT_EQ(style(U"text-align: justify").TextAlign, TJustify::Left);
    EXPECT_EQ(style(U"font-weight: 700").Bold, true);
    EXPECT_EQ(style(U"font-weight: normal").Bold, false);
    EXPECT_EQ(style(U"text-decoration: underline line-through").Decoration,
              kCssUnderline | kCssLineThrough);
    EXPECT_EQ(style(U"text-decoration: none").Decoration, 0);
    EXPECT_EQ(style(U"color: #f00").Color, RGB(255, 0, 0));
    EXPECT_EQ(style(U"color: rgb(0, 128, 100%)").Color, RGB(0, 128, 255));
    EXPECT_EQ(style(U"color: Navy").Color, RGB(0, 0, 128));
    EXPECT_FALSE(style(U"color: #12345").Color);
    EXPECT_FALSE(style(U"color: red blue").Color);
    EXPECT_EQ(style(U"background: #ffffff").BackgroundColor, RGB(255, 255, 255));
    EXPECT_EQ(style(U"display: none").Display, TCssDisplay::None);
    EXPECT_EQ(style(U"white-space: pre").WhiteSpace, TCssWhiteSpace::Pre);

    const TCssStyle margins = style(U"margin: 1em 2em 3em 4em; padding: 1px 2px");
    ASSERT_TRUE(margins.Margin.Top && margins.Margin.Right && margins.Margin.Bottom &&
                margins.Margin.Left && margins.Padding.Left && margins.Padding.Bottom);
    EXPECT_EQ(margins.Margin.Top->Value, 1);
    EXPECT_EQ(margins.Margin.Right->Value, 2);
    EXPECT_EQ(margins.Margin.Bottom->Value, 3);
    EXPECT_EQ(margins.Margin.Left->Value, 4);
    EXPECT_EQ(margins.Margin.Left->Unit, TCssLength::TUnit::Em);
    EXPECT_EQ(margins.Padding.Left->Value, 1.5);    // 2px in points, as the right
    EXPECT_EQ(margins.Padding.Bottom->Value, 0.75); // as the top
    const TCssStyle sides = style(U"margin: 0 auto; padding-top: 1em; margin-left: 2pt");
    ASSERT_TRUE(sides.Margin.Right && sides.Margin.Left && sides.Padding.Top);
    EXPECT_EQ(sides.Margin.Right->Value, 0); // auto reads as 0
    EXPECT_EQ(sides.Margin.Left->Value, 2);  // the later longhand
    EXPECT_FALSE(sides.Padding.Left);

    EXPECT_EQ(style(U"font-variant: small-caps").SmallCaps, true);
    EXPECT_EQ(style(U"list-style: square inside").ListStyle, TCssListStyle::Square);
    EXPECT_EQ(style(U"list-style-type: upper-roman").ListStyle, TCssListStyle::UpperRoman);
    EXPECT_EQ(style(U"vertical-align: super").VerticalAlign, TScriptShift::Super);
    EXPECT_FALSE(style(U"vertical-align: 3px").VerticalAlign);

    EXPECT_EQ(style(U"font-family: 'Book Antiqua', serif").FamilyName, U"Book Antiqua");
    EXPECT_EQ(style(U"font-family: Times New Roman, serif").FamilyName, U"Times New Roman");
    EXPECT_EQ(style(U"font-family: monospace").Family, TCssFamily::Fixed);
    EXPECT_EQ(style(U"font-family: sans-serif").Family, TCssFamily::Default);

    const TCssStyle size = style(U"font-size: 150%");
    ASSERT_TRUE(size.FontSize);
    EXPECT_EQ(size.FontSize->Kind, TCssFontSize::TKind::Factor);
    EXPECT_EQ(size.FontSize->Value, 1.5);
    EXPECT_FALSE(style(U"font-size: -2em").FontSize);
    // What the engine cannot draw leaves nothing set.
    EXPECT_TRUE(style(U"float: left; position: absolute; width: 50%; border: 1px solid").Empty());
}

TCssElement WithAttribute(TCssElement e, std::u32string name, std::u32string value) {
    e.Attributes.push_back(TCssAttribute{std::move(name), std::move(value)});
    return e;
}

TEST(CssSelectors, SiblingsPlacesAndAttributes) {
    // The subject stands in a DIV in the BODY, after the elements of Before (the first of
    // them its parent's first element).
    struct Case {
        std::u32string_view Selector;
        std::vector<TCssElement> Before;
        TCssElement Subject;
        bool Last;
        bool Matches;
    };
    const TCssElement p = E(U"P"), h1 = E(U"H1"), note = E(U"ASIDE", U"n");
    const TCssElement footnote = WithAttribute(note, U"EPUB:TYPE", U"rearnote footnote");
    const TCssElement lang = WithAttribute(p, U"LANG", U"en-GB");
    const TCssElement link = WithAttribute(E(U"A"), U"HREF", U"chapter2.html#n1");
    const Case kCases[] = {
        {U"p + p", {p}, p, false, true},
        {U"p + p", {}, p, false, false},
        {U"p + p", {p, h1}, p, false, false},    // only the nearest sibling
        {U"h1 ~ p", {h1, p, p}, p, false, true}, // any earlier sibling
        {U"h1 ~ p", {p, p}, p, false, false},
        {U"h1 + p + p", {h1, p}, p, false, true},
        {U"body > div > h1 ~ p", {h1}, p, false, true},
        {U"div + p", {h1}, p, false, false}, // the parent is no sibling
        {U"p:first-child", {}, p, false, true},
        {U"p:first-child", {h1}, p, false, false},
        {U"h1:first-child + p", {h1}, p, false, true},
        {U"p:last-child", {}, p, true, true},
        {U"p:last-child", {}, p, false, false},
        {U"[epub|type~=footnote]", {}, footnote, false, true},
        {U"aside[epub|type~=foot]", {}, footnote, false, false},
        {U"[epub|type]", {}, footnote, false, true},
        {U"[type]", {}, footnote, false, false}, // without its prefix it is another name
        {U"[*|type]", {}, footnote, false, false},
        {U"[EPUB|TYPE=\"rearnote footnote\"]", {}, footnote, false, true},
        {U"[epub|type=footnote]", {}, footnote, false, false},
        {U"[lang|=en]", {}, lang, false, true},
        {U"[lang|=en-GB]", {}, lang, false, true},
        {U"[lang|=e]", {}, lang, false, false},
        {U"a[href^=chapter2]", {}, link, false, true},
        {U"a[href^=\"\"]", {}, link, false, false},
        {U"a[href$=\"#n1\"]", {}, link, false, true},
        {U"a[href$=n2]", {}, link, false, false},
        {U"a[href*=\".html\"]", {}, link, false, true},
        {U"a[href*=htm2]", {}, link, false, false},
        {U"[epub|type~=footnote] + p", {footnote}, p, false, true},
        {U"p ~ [lang]", {p}, lang, false, true},
    };
    for (const Case& c : kCases) {
        TStyleSheet sheet;
        sheet.Add(std::u32string(c.Selector) + U" { color: red }");
        ASSERT_EQ(sheet.RuleCount(), 1u) << ToUtf8(c.Selector);
        std::vector<TCssElement> siblings = c.Before;
        for (std::size_t i = 0; i < siblings.size(); ++i)
            siblings[i].Index = int(i);
        std::vector<TCssElement> path{E(U"BODY"), E(U"DIV"), c.Subject};
        path.back().Index = int(siblings.size());
        path.back().Last = c.Last;
        path.back().Preceding = siblings;
        EXPECT_EQ(sheet.StyleOf(path, nullptr).Color.has_value(), c.Matches) << ToUtf8(c.Selector);
    }
}

TEST(CssSelectors, AttributesAndPlacesCountAsClasses) {
    TStyleSheet sheet;
    sheet.Add(U"p.a { text-align: right } p[lang] { text-align: center }"
              U" p:first-child { font-style: italic } .b { font-style: normal }");
    TCssElement p = WithAttribute(E(U"P", U"a b"), U"LANG", U"de");
    p.Index = 0;
    const TCssStyle s = sheet.StyleOf(std::vector{E(U"BODY"), p}, nullptr);
    EXPECT_EQ(s.TextAlign, TJustify::Centre); // the later of two equal ones
    EXPECT_EQ(s.Italic, true);                // p:first-child outweighs .b
}

} // namespace
} // namespace lectorn
