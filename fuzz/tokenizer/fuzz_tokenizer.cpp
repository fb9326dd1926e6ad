// Arbitrary bytes through the memory source: every symbol read to the end in each of the
// reading modes the builder uses (blanks kept, includes expanded, a single-byte code page),
// entities included, switching into the TEXTAREA and SCRIPT readers where those tags open.
#include "fuzz/gui_application.h"
#include "parser/tokenizer.h"
#include "platform/exceptions.h"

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int mode = 0; mode < 4; ++mode)
        Run(bytes, mode);
    return 0;
}
