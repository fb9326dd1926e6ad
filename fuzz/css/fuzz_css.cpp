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

using namespace lectorn;

namespace {

void Cascade(std::u32string_view text) {
    TStyleSheet sheet;
    sheet.Add(text);
    const auto declarations = ParseCssDeclarations(text);
    (void)CssMediaApplies(text);
    const std::vector<TCssElement> path = {{U"BODY", {}, {}},
                                           {U"DIV", U"x", {U"a", U"b"}},
                                           {U"P", {}, {U"a"}},
                                           {U"SPAN", U"y", {U"c"}}};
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
