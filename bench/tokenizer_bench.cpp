// Tokenizer throughput on the real books, next to plain UTF-8 decoding of the same bytes.
#include "parser/tokenizer.h"
#include "platform/files.h"
#include "testdata.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <filesystem>

using namespace lectorn;

namespace {

// A file that cannot be read comes back as an empty string, the same as an empty file; Tokenize
// checks for that before it measures.
std::string Book(const std::string& name) {
    auto bytes = ReadFileBytes(test::TestData("books/") + name);
    return bytes ? *bytes : std::string();
}

void Tokenize(benchmark::State& state, const std::string& name) {
    const std::string bytes = Book(name);
    if (bytes.empty()) {
        state.SkipWithError("book not found");
        return;
    }
    // Adds up over all iterations, so the counter below divides by their number to give symbols
    // per pass.
    std::size_t symbols = 0;
    for (auto _ : state) {
        // A tokenizer is used up once it reaches symEof, so each pass builds its own, and that
        // cost is in the measured time.
        TTokenizer t(bytes, TSourceKind::File, 1);
        t.NextChar();
        // The body runs before the test, so symEof is counted too: a text of 3 symbols gives 4.
        do {
            t.NextSymbol();
            ++symbols;
        } while (t.CurrentSymbol != symEof);
        benchmark::DoNotOptimize(t.TokenText.data());
    }
    // The library wants the total over the run: 10 passes over 1,000,000 bytes are 10,000,000.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.counters["symbols"] = double(symbols) / double(state.iterations());
}

void DecodeWithQt(benchmark::State& state, const std::string& name) {
    const std::string bytes = Book(name);
    for (auto _ : state) {
        QString s = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        benchmark::DoNotOptimize(s.constData());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

const char* const kBooks[] = {"frankenstein_20080617-84-h.htm", "moby-dick_2701-h.htm",
                              "war-and-peace_2600-h.htm", "war-and-peace_2600-0.txt",
                              "huck-finn_76-h/76-h.htm"};

// Initializing this constant registers a Tokenize and a QStringFromUtf8 benchmark for each book,
// side by side under the book's name; the value itself carries nothing.
const bool kRegistered = [] {
    for (const char* book : kBooks) {
        benchmark::RegisterBenchmark((std::string("Tokenize/") + book).c_str(), Tokenize,
                                     std::string(book))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("QStringFromUtf8/") + book).c_str(), DecodeWithQt,
                                     std::string(book))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
