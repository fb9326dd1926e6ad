// Arbitrary bytes as an HTML and as a plain-text book: built, laid out at two widths (lines
// planned ahead on threads must give exactly the layout fitted ones give, checked on a quarter
// of the inputs), painted at a few scroll positions, hit-tested, selected, copied and searched.
#include "builder/builder.h"
#include "document/form.h"
#include "document/layout_dump.h"
#include "fuzz/gui_application.h"
#include "platform/exceptions.h"

#include <cstddef>
#include <cstdint>

using namespace lectorn;

namespace {

// The points of a grid over the painted screen, and a few down the page, asked for links and
// carets, and each caret's index back for its point.
void Query(TSectionList& doc, TCanvas& canvas, int height) {
    for (int y = 0; y < 120; y += 15)
        for (int x = 0; x < 200; x += 25) {
            doc.LinkAtPoint(canvas, x, y);
            doc.IndexAtPoint(canvas, x, y);
        }
    for (int y : {0, height / 3, height - 10}) {
        if (const auto hit = doc.IndexAtPoint(canvas, 40, y))
            doc.IndexToPoint(canvas, hit->Index);
        doc.LinkAtPoint(canvas, 40, y);
    }
}

void BuildAndLayOut(std::string_view bytes, bool plainText) {
    TSectionList doc;
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    doc.ScriptHandler = [](const std::string&, const std::string&) {};
    TAnchorList anchors;
    TParseHandlers handlers;
    handlers.MetaHandler = [](const std::string&, const std::string&, const std::string&) {};
    handlers.SoundHandler = [](const std::string&, int, bool) {};
    handlers.IncludeHandler = [](const std::string&, std::vector<std::string>, std::string& b) {
        b = "<p>included";
    };
    try {
        if (plainText)
            ParseTextBuffer(doc, anchors, bytes);
        else
            ParseHtmlBuffer(doc, anchors, bytes, handlers);
    } catch (const EParseError&) {
    }
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    doc.ArrangeBlocks(canvas, 0, 90, 0);
    const int height = doc.ArrangeBlocks(canvas, 0, 600, 0).Height;
    // Every form is reset and submitted, as its buttons would.
    for (const auto& form : doc.FormObjs) {
        auto& f = static_cast<ThtmlForm&>(*form);
        f.ResetControls();
        f.Submit();
    }
    // Planning starts threads, which cost the sanitizers more than the rest of an input: a
    // quarter of the inputs, chosen by their size, are laid out planned too.
    if (bytes.size() % 4 == 0) {
        const std::string fitted = DumpLayout(doc);
        doc.LinePlanningThreshold = 0;
        doc.ArrangeBlocks(canvas, 0, 600, 0);
        if (DumpLayout(doc) != fitted)
            __builtin_trap();
    }
    TBitmap screen(200, 120);
    TCanvas out(screen);
    for (int top : {0, height / 2, height - 60}) {
        doc.SetViewTop(std::max(top, 0));
        doc.Draw(out, TPaintArea::Whole({0, 0, 200, 120}), 200, 0, 0);
    }
    Query(doc, canvas, height);
    doc.SelFrom = 0;
    doc.SelTo = doc.IndexCount;
    doc.SelectionCount();
    doc.SelectionText();
    doc.SearchFrom(0, U"a", false);
    doc.SearchFrom(doc.IndexCount / 2, U"The", true);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    BuildAndLayOut(bytes, false);
    BuildAndLayOut(bytes, true);
    return 0;
}
