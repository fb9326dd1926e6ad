#include "css/cascade.h"

#include <map>

namespace lectorn {
namespace {

// Each rule says exactly what the builder drew before the sheet held it: "h" is a heading
// without a level, which takes the text size.
constexpr std::u32string_view kDefaultSheet = UR"(
    h { font-size: 12pt }
    h1 { font-size: 24pt; font-weight: bold }
    h2 { font-size: 18pt; font-weight: bold }
    h3 { font-size: 15pt; font-weight: bold }
    h4 { font-size: 12pt; font-weight: bold }
    h5 { font-size: 10pt; font-weight: bold }
    h6 { font-size: 8pt; font-weight: bold }
    b, strong { font-weight: bold }
    i, em, cite, var, address { font-style: italic }
    u { text-decoration: underline }
    s, strike { text-decoration: line-through }
    sub { vertical-align: sub }
    sup { vertical-align: super }
    tt, code, kbd, samp, pre { font-family: monospace; font-size: 10pt }
    pre { white-space: pre }
    center, caption, th { text-align: center }
    th { font-weight: bold }
    td { font-weight: normal; text-align: left }
)";

// The declarations of the default sheet by the tag of its rules (type selectors only).
std::map<std::u32string, TCssStyle, std::less<>> DefaultStyles() {
    TStyleSheet sheet;
    sheet.Add(kDefaultSheet);
    std::map<std::u32string, TCssStyle, std::less<>> styles;
    for (const std::u32string& tag : sheet.Tags()) {
        TCssElement element;
        element.Tag = tag;
        styles.emplace(tag, sheet.StyleOf(std::span(&element, 1), nullptr));
    }
    return styles;
}

} // namespace

const TCssStyle& TStyleCascade::DefaultStyle(std::u32string_view tag) {
    static const auto styles = DefaultStyles();
    static const TCssStyle none;
    const auto it = styles.find(tag);
    return it == styles.end() ? none : it->second;
}

void TStyleCascade::SetReaderStyle(std::u32string_view declarations) {
    FReader = TCssStyle();
    for (const auto& d : ParseCssDeclarations(declarations))
        FReader.Apply(d);
}

bool TStyleCascade::DeclaredStyle(std::span<const TCssElement> path,
                                  const TCssInlineStyle* inlineStyle, TCssStyle& style) const {
    bool any = FBook.StyleOf(path, inlineStyle, style);
    if (HasReaderStyle()) {
        style.Merge(FReader);
        any = true;
    }
    return any;
}

} // namespace lectorn
