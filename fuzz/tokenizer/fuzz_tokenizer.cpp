// Arbitrary bytes through the memory source: every symbol read to the end in each of the
// reading modes the builder uses, then the whole builder and a layout at width 600, which
// lines planned ahead on threads must give exactly as well (checked on a quarter of them),
// and the top of it painted and hit-tested.
#include "builder/builder.h"
#include "document/form.h"
#include "document/layout_dump.h"
#include "parser/tokenizer.h"
#include "platform/exceptions.h"

#include "../fuzz_setup.h"

#include <cstddef>
#include <cstdint>

using namespace lectorn;

namespace {

constexpr int kMaxSymbols = 1 << 22;

void Run(std::string_view bytes, int mode) {
    TTokenizer t(bytes, TSourceKind::Buffer, mode == 3 ? 204 : 1);
    t.KeepBlanks = mode == 1;
    if (mode == 2)
        t.IncludeHandler = [](const std::string&, std::vector<std::string> params,
                              std::string& buffer) {
            buffer = "<b>included &amp; <!-- c --></b>";
            for (const std::string& p : params)
                buffer += p;
        };
    try {
        t.NextChar();
        for (int i = 0; i < kMaxSymbols; ++i) {
            t.NextSymbol();
            if (t.CurrentSymbol == symEof)
                break;
            // Switch into the content readers the way TEXTAREA and SCRIPT do.
            if (t.CurrentSymbol == symTEXTAREA) {
                while (t.CurrentSymbol != symEof && t.CurrentSymbol != symEndTEXTAREA)
                    t.NextTextAreaSymbol();
            } else if (t.CurrentSymbol == symSCRIPT) {
                t.ScriptMode = true;
                while (t.CurrentSymbol != symEof && t.CurrentSymbol != symEndSCRIPT)
                    t.NextScriptSymbol();
                t.ScriptMode = false;
            }
        }
    } catch (const EParseError&) {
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
    doc.ArrangeBlocks(canvas, 0, 600, 0);
    // Every form is reset and submitted, as its buttons would.
    doc.SubmitHandler = [](const std::string&, const std::string&, const std::string&,
                           const std::string&, std::vector<std::string>, std::vector<bool>) {};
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
    doc.SelFrom = 0;
    doc.SelTo = doc.IndexCount;
    doc.SelectionCount();
    doc.SearchFrom(0, U"a", false);
    // A screen of it painted, and the points of a grid over it asked for links and carets.
    TBitmap screen(200, 150);
    TCanvas painter(screen);
    doc.Draw(painter, TPaintArea::Whole({0, 0, 200, 150}), 200, 0, 0);
    for (int y = 0; y < 150; y += 15)
        for (int x = 0; x < 200; x += 25) {
            doc.LinkAtPoint(canvas, x, y);
            doc.IndexAtPoint(canvas, x, y);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int mode = 0; mode < 4; ++mode)
        Run(bytes, mode);
    BuildAndLayOut(bytes, false);
    BuildAndLayOut(bytes, true);
    return 0;
}
