// Arbitrary bytes as a style sheet: through the sheet parser and the cascade on a few element
// paths, as a STYLE attribute's declarations, and inside a book's STYLE element and STYLE
// attributes through the whole builder and a layout.
#include "builder/builder.h"
#include "css/style_sheet.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"

#include "../fuzz_setup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace lectorn;

namespace {

void Cascade(std::u32string_view text) {
    TStyleSheet sheet;
    sheet.Add(text);
    const auto declarations = ParseCssDeclarations(text);
    (void)CssMediaApplies(text);
    // Siblings and attributes too, so that the sibling and attribute selectors are matched.
    const auto element = [](std::u32string_view tag, std::u32string id,
                            std::vector<std::u32string> classes, int index) {
        TCssElement e;
        e.Tag = tag;
        e.Id = std::move(id);
        e.Classes = std::move(classes);
        e.Index = index;
        return e;
    };
    std::vector<TCssElement> before = {element(U"H1", {}, {U"a"}, 0), element(U"P", U"x", {}, 1)};
    before[0].Attributes = {{U"EPUB:TYPE", U"title"}};
    std::vector<TCssElement> path = {
        element(U"BODY", {}, {}, -1), element(U"DIV", U"x", {U"a", U"b"}, 0),
        element(U"P", {}, {U"a"}, 2), element(U"SPAN", U"y", {U"c"}, 0)};
    path[2].Attributes = {{U"LANG", U"en-GB"}, {U"EPUB:TYPE", U"footnote note"}};
    path[2].Last = true;
    path[2].Preceding = before;
    for (std::size_t n = 1; n <= path.size(); ++n)
        sheet.StyleOf(std::span(path).first(n), n == path.size() ? &declarations : nullptr);
}

void BuildAndLayOut(std::string_view bytes) {
    // The bytes three times: as the sheet, as a STYLE attribute and as a second sheet's media
    // list (quotes made harmless).
    std::string attribute(bytes.substr(0, 4096));
    for (char& c : attribute)
        if (c == '"')
            c = '\'';
    const std::string book =
        "<html><head><style>" + std::string(bytes) + "</style><style media=\"" + attribute +
        "\">b{color:red}</style></head><body><div class=a id=x><p class=\"a b\" style=\"" +
        attribute + "\">text <span class=c id=y>span</span> more" +
        "<h1 class=b>head</h1><ul><li class=a>item</ul></div>after";
    TSectionList doc;
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    TAnchorList anchors;
    try {
        ParseHtmlBuffer(doc, anchors, book);
    } catch (const EParseError&) {
    }
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    doc.ArrangeBlocks(canvas, 0, 600, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Cascade(FromUtf8(bytes));
    BuildAndLayOut(bytes);
    return 0;
}
