// A page of 2000 mixed form controls against the same page with text in their place: opening
// it (parse, the control windows, layout, first paint) and scrolling through it line by line;
// opened in a viewer as tall as the page, so that every control's window is made, placed and
// painted at once, against plain Qt making, painting and destroying the same widgets.
// Then forms far larger than a screen: 100 000 edits through the headless text dump, and a
// memo holding 50 MB of text opened in the viewer (its peak memory: bench/forms_memory.sh).
#include "app/headless.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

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

std::unique_ptr<ThtmlQuen> OpenPage(const std::string& html, int height = 600) {
    auto v = std::make_unique<ThtmlQuen>();
    v->SetDefBackground(clWhite);
    v->resize(800, height);
    v->show();
    (void)QTest::qWaitForWindowExposed(v.get());
    v->LoadHtmlBuffer(html);
    TViewerProbe::Panel(*v)->repaint();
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

// A viewer tall enough for the whole page of controls (with room to spare for the scroll bar
// it then lacks).
int WholePageHeight() {
    static const int height = OpenPage(FormsPage(true))->DocHeight() + 100;
    return height;
}

// Opened, and what the open left for the event loop done, as the reader's loop would.
void FormsOpenWhole(benchmark::State& state) {
    const std::string html = FormsPage(state.range(0) != 0);
    for (auto _ : state) {
        auto v = OpenPage(html, WholePageHeight());
        QApplication::processEvents();
        benchmark::DoNotOptimize(v->DocHeight());
    }
}
BENCHMARK(FormsOpenWhole)->Arg(0)->Arg(1)->ArgName("controls")->Unit(benchmark::kMillisecond);

// The widgets of the whole page as the viewer placed them, in text order.
struct TPlacedWidget {
    const QMetaObject* Kind;
    QRect Geometry;
};

struct TPlacedPage {
    std::vector<TPlacedWidget> Widgets;
    QFont Font;
    QSize Size;
};

const TPlacedPage& PlacedPage() {
    static const TPlacedPage page = [] {
        TPlacedPage placed;
        auto v = OpenPage(FormsPage(true), WholePageHeight());
        placed.Size = v->size();
        for (QObject* child : TViewerProbe::Panel(*v)->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isHidden())
                continue;
            placed.Widgets.push_back({widget->metaObject(), widget->geometry()});
            placed.Font = widget->font();
        }
        return placed;
    }();
    return page;
}

// Plain Qt: the same widgets, with the same content, font and geometry, made in a window of
// the viewer's size before it is shown (which paints them), their events done, destroyed.
void FormsOpenWholePlainQt(benchmark::State& state) {
    const TPlacedPage& placed = PlacedPage();
    if (placed.Widgets.size() != std::size_t(kControls))
        state.SkipWithError("the viewer did not show every control");
    for (auto _ : state) {
        auto page = std::make_unique<QWidget>();
        page->setFont(placed.Font);
        page->resize(placed.Size);
        for (const TPlacedWidget& placedWidget : placed.Widgets) {
            QWidget* widget = nullptr;
            const QMetaObject* kind = placedWidget.Kind;
            if (kind->inherits(&QLineEdit::staticMetaObject)) {
                widget = new QLineEdit(QStringLiteral("text"), page.get());
            } else if (kind->inherits(&QCheckBox::staticMetaObject)) {
                auto* box = new QCheckBox(page.get());
                box->setChecked(true);
                widget = box;
            } else if (kind->inherits(&QRadioButton::staticMetaObject)) {
                widget = new QRadioButton(page.get());
            } else if (kind->inherits(&QComboBox::staticMetaObject)) {
                auto* combo = new QComboBox(page.get());
                combo->addItems(
                    {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
                combo->setCurrentIndex(1);
                widget = combo;
            } else if (kind->inherits(&QPushButton::staticMetaObject)) {
                widget = new QPushButton(QStringLiteral("Send"), page.get());
            } else {
                // A memo's bars, and its lines not wrapped, as a TEXTAREA shows them.
                auto* memo = new QPlainTextEdit(QStringLiteral("a\nb"), page.get());
                memo->setLineWrapMode(QPlainTextEdit::NoWrap);
                memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                widget = memo;
            }
            widget->setGeometry(placedWidget.Geometry);
        }
        page->show();
        (void)QTest::qWaitForWindowExposed(page.get());
        QApplication::processEvents();
        benchmark::DoNotOptimize(page->children().size());
    }
}
BENCHMARK(FormsOpenWholePlainQt)->Unit(benchmark::kMillisecond);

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
        benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FormsScrollThrough)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("controls")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The pages of a form far larger than a screen: the edits one a line, or one memo of about
// that many bytes of 80-character lines (or of one line).
std::string EditsPage(int edits) {
    std::string html = "<title>Edits</title><form action=/x>";
    for (int i = 0; i < edits; ++i)
        html += "<input name=e" + std::to_string(i) + " value=v" + std::to_string(i) + ">\n";
    return html + "</form>";
}

std::string MemoPage(std::size_t bytes, bool oneLine = false) {
    const std::string line =
        std::string(
            "The quick brown fox jumps over the lazy dog; then it waits a while. 0123456789") +
        (oneLine ? " " : "\n");
    std::string html = "<title>Memo</title><p>Before the memo.<form><textarea name=t rows=10 "
                       "cols=60>";
    html.reserve(bytes + 200);
    while (html.size() < bytes)
        html += line;
    return html + "</textarea></form><p>After the memo.";
}

// A page written to a file of its own, for the tools that read books from files.
class TPageFile {
public:
    explicit TPageFile(const std::string& html)
        : FPath((std::filesystem::temp_directory_path() /
                 ("lectorn-forms-" + std::to_string(::getpid()) + ".htm"))
                    .string()) {
        std::ofstream(FPath, std::ios::binary) << html;
    }
    ~TPageFile() { std::remove(FPath.c_str()); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// lectorn --dump-text on the page: its parse, layout and copied text in a viewer never shown.
void FormsDumpText(benchmark::State& state) {
    const TPageFile page(EditsPage(int(state.range(0))));
    TCommandLine cmd;
    cmd.Action = TCommandAction::DumpText;
    cmd.BookPath = page.Path();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (RunDumpText(cmd, out, err) != 0)
            state.SkipWithError(err.str().c_str());
        bytes = out.str().size();
    }
    state.counters["text_bytes"] = double(bytes);
}
BENCHMARK(FormsDumpText)->Arg(100000)->ArgName("edits")->Unit(benchmark::kMillisecond);

// The memo page opened in a shown viewer, the memo on the first screen (its window made and
// filled by the first paint); the memo of many lines or of one.
void FormsMemoOpen(benchmark::State& state) {
    const std::string html = MemoPage(std::size_t(state.range(0)) * 1000000, state.range(1) == 1);
    for (auto _ : state) {
        auto v = OpenPage(html);
        benchmark::DoNotOptimize(v->DocHeight());
    }
}
BENCHMARK(FormsMemoOpen)
    ->Args({50, 0})
    ->Args({50, 1})
    ->ArgNames({"MB", "one_line"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace lectorn
