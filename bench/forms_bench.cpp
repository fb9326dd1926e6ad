// A page of 2000 mixed form controls against the same page with text in their place: opening
// it (parse, the control windows, layout, first paint) and scrolling through it line by line.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

namespace lectorn {
namespace {

constexpr int kControls = 2000;

std::string FormsPage(bool controls) {
    static const char* const kKinds[] = {
        "<input name=e%d value=text>",
        "<input type=checkbox name=c%d checked>",
        "<input type=radio name=r value=%d>",
        "<select name=s%d><option>one<option selected>two<option>three</select>",
        "<input type=submit name=b%d value=Send>",
        "<textarea name=t%d rows=2 cols=20>a\nb</textarea>",
    };
    std::string html = "<title>Forms</title><form action=/x>";
    char buffer[200];
    for (int i = 0; i < kControls; ++i) {
        std::snprintf(buffer, sizeof buffer, kKinds[i % 6], i);
        html += "<p>Row " + std::to_string(i) + ": ";
        html += controls ? buffer : "[a control stands here]";
        html += " and some words after it.";
    }
    return html + "</form>";
}

std::unique_ptr<ThtmlQuen> OpenPage(const std::string& html) {
    auto v = std::make_unique<ThtmlQuen>();
    v->SetDefBackground(clWhite);
    v->resize(800, 600);
    v->show();
    (void)QTest::qWaitForWindowExposed(v.get());
    v->LoadHtmlBuffer(html);
    v->ViewPanel->repaint();
    return v;
}

void FormsOpen(benchmark::State& state) {
    const std::string html = FormsPage(state.range(0) != 0);
    for (auto _ : state) {
        auto v = OpenPage(html);
        benchmark::DoNotOptimize(v->DocHeight());
    }
}
BENCHMARK(FormsOpen)->Arg(0)->Arg(1)->ArgName("controls")->Unit(benchmark::kMillisecond);

// One pass from the top to the end with the Down key, each step painted; the steps taken.
// Not inlined, so that an instruction count can be taken of the pass alone
// (valgrind --tool=callgrind --toggle-collect='*ScrollThrough*').
[[gnu::noinline]] int ScrollThrough(ThtmlQuen& v) {
    v.SetVerticalPos(0);
    QApplication::processEvents();
    int steps = 0;
    int last = -1;
    while (v.VerticalPos() != last) {
        last = v.VerticalPos();
        QTest::keyClick(&v, Qt::Key_Down);
        QApplication::processEvents();
        ++steps;
    }
    return steps;
}

void FormsScrollThrough(benchmark::State& state) {
    auto v = OpenPage(FormsPage(state.range(0) != 0));
    int steps = 0;
    for (auto _ : state)
        steps += ScrollThrough(*v);
    state.counters["lines"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    state.counters["per_line_us"] =
        benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert) ;
}
BENCHMARK(FormsScrollThrough)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("controls")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace lectorn
