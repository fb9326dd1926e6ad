// Benchmarks measure with the real fonts and widgets, so they run inside a (headless)
// application.
#include "platform/clock.h"
#include "testdata.h"
#include "util/process_objects.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv) {
    // The benchmarks measure the shared test books: without them there is nothing to time.
    if (!lectorn::test::HaveTestData()) {
        std::fprintf(stderr, "lectorn_bench: %s\n", lectorn::test::kNoTestData);
        return 1;
    }
    lectorn::ReadTimeZoneOnce(); // as the reader does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lectorn::TProcessObjectsScope objects;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
