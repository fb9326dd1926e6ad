// The library's head readers on hostile heads of growing size: an HTML head of unclosed META
// tags, an HTML title of bare ampersands, and a FictionBook whose cover search meets a long
// run of "<binary" in one tag. Each should cost about its size, never its size squared.
#include "app/book_facts.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace lectorn {
namespace {

QString WriteBook(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

void HtmlMetaTags(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = WriteBook(
        dir, "meta.html", "<title>T</title>" + QByteArray("<meta").repeated(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBookFacts(path));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 5);
}

void HtmlAmpersands(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path =
        WriteBook(dir, "amp.html", "<title>" + QByteArray(int(state.range(0)), '&') + "</title>");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBookFacts(path));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Fb2BinaryTags(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = WriteBook(
        dir, "tags.fb2",
        "<?xml version=\"1.0\"?><FictionBook xmlns:l=\"http://www.w3.org/1999/xlink\">"
        "<description><title-info><book-title>x</book-title><coverpage><image l:href=\"#c\"/>"
        "</coverpage></title-info></description><body/>" +
            QByteArray("<binary").repeated(state.range(0)) + ">");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBookCover(path, QSize(32, 32)));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 7);
}

// HTML heads are read to 64 KiB at most.
BENCHMARK(HtmlMetaTags)->Arg(1600)->Arg(13000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HtmlAmpersands)->Arg(8000)->Arg(65000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fb2BinaryTags)->Arg(1000)->Arg(9000)->Arg(70000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lectorn
