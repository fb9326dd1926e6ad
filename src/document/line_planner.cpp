#include "document/line_planner.h"

#include "document/cell.h"
#include "document/section.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <deque>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace lectorn {
namespace {

constexpr unsigned kMostThreads = 8;
// Paragraphs taken at a time by a thread.
constexpr std::size_t kBatch = 64;

// A character a font has not measured yet.
struct TGlyphMiss {
    const TFont* Font = nullptr;
    char32_t Char = 0;
};

// The characters one thread found in its paragraphs that their fonts have not measured yet,
// each once per realised font.
class TCensus {
public:
    void Take(const TSection& section) {
        const std::size_t runs = section.FontRuns.Count();
        for (std::size_t r = 0; r < runs; ++r) {
            const TFontObj* run = section.FontRuns[r];
            const int begin = std::max(run->Pos, 0);
            const int end = r + 1 < runs ? section.FontRuns[r + 1]->Pos : section.IndexCount;
            // A font not realised yet cannot be realised here: its paragraphs are laid out
            // without a plan.
            const std::int32_t* latin = run->RunFont.MeasuredLatinAdvances();
            if (!latin || begin >= end)
                continue;
            TSeen& seen = SeenFor(run->RunFont, latin);
            section.Chars.Visit([&](const auto* units) {
                for (int i = begin; i < end; ++i) {
                    const char32_t c = units[i];
                    if (c < 256)
                        seen.Latin[c] = 1;
                    else if (run->RunFont.MeasuredAdvanceUnitsOf(c) < 0)
                        seen.Others.insert(c);
                }
            });
        }
    }

    // What of it is not measured yet (read after every thread is done).
    void AddMisses(std::vector<TGlyphMiss>& misses) const {
        for (const TSeen& seen : FSeen) {
            for (char32_t c = 0; c < 256; ++c)
                if (seen.Latin[c] && seen.Table[c] < 0)
                    misses.push_back({seen.Font, c});
            for (const char32_t c : seen.Others)
                misses.push_back({seen.Font, c});
        }
    }

private:
    // Fonts that share a realisation share its table.
    struct TSeen {
        const TFont* Font;
        const std::int32_t* Table;
        std::array<unsigned char, 256> Latin{};
        std::unordered_set<char32_t> Others;
    };
    TSeen& SeenFor(const TFont& font, const std::int32_t* table) {
        if (FLast && FLast->Table == table)
            return *FLast;
        for (TSeen& seen : FSeen)
            if (seen.Table == table)
                return *(FLast = &seen);
        FSeen.push_back(TSeen{&font, table, {}, {}});
        return *(FLast = &FSeen.back());
    }
    std::deque<TSeen> FSeen;
    TSeen* FLast = nullptr;
};

} // namespace

// What each thread finds and plans.
struct TLinePlanner::TWorker {
    TCensus Census;
    std::vector<TSection*> Sections;
};

TLinePlanner::TLinePlanner(TCell& cell, int width) : FCell(cell) {
    // Counting stops as soon as the cell is known to be large.
    long chars = 0;
    const long threshold = cell.LinePlanningThreshold;
    for (std::size_t i = 0; i < cell.Count() && chars < threshold; ++i)
        if (const auto* section = dynamic_cast<const TSection*>(cell[i]))
            chars += section->IndexCount;
    if (chars >= threshold && cell.Count() > 0)
        Plan(width);
}

void TLinePlanner::Plan(int width) {
    const unsigned threads = std::min(std::thread::hardware_concurrency(), kMostThreads);
    // On one processor planning would only add a pass.
    if (threads < 2)
        return;
    FWorkers.resize(threads);
    const std::size_t blocks = FCell.Count();
    std::atomic<std::size_t> next{0};
    std::barrier sync{std::ptrdiff_t(threads)};
    auto work = [&](unsigned t) {
        TWorker& worker = FWorkers[t];
        try {
            for (;;) {
                const std::size_t first = next.fetch_add(kBatch, std::memory_order_relaxed);
                if (first >= blocks)
                    break;
                for (std::size_t i = first; i < std::min(first + kBatch, blocks); ++i)
                    if (auto* section = dynamic_cast<TSection*>(FCell[i]);
                        section && section->CanPlanLines()) {
                        worker.Census.Take(*section);
                        worker.Sections.push_back(section);
                    }
            }
        } catch (...) {
            // Out of memory: the paragraphs this thread did not get to go unplanned.
        }
        sync.arrive_and_wait();
        // The calling thread measures what is missing (a font is measured on the thread
        // that realised it) while the others wait.
        if (t == 0) {
            try {
                std::vector<TGlyphMiss> misses;
                for (const TWorker& w : FWorkers)
                    w.Census.AddMisses(misses);
                for (const TGlyphMiss& miss : misses)
                    miss.Font->AdvanceUnitsOf(miss.Char);
            } catch (...) {
                // The others must not wait for ever; what failed fails again, and is
                // reported, when the layout measures it.
            }
        }
        sync.arrive_and_wait();
        // A paragraph that still misses a character, or that cannot be planned, is laid out
        // without a plan.
        for (TSection* section : worker.Sections) {
            try {
                section->PlanLines(section->PlannedWidth(width));
            } catch (...) {
                section->DropLinePlan();
            }
        }
    };
    std::vector<std::jthread> helpers;
    try {
        for (unsigned t = 1; t < threads; ++t)
            helpers.emplace_back(work, t);
    } catch (const std::system_error&) {
        // Fewer threads then: the ones that did not start are not waited for.
        for (std::size_t t = helpers.size() + 1; t < threads; ++t)
            sync.arrive_and_drop();
    }
    work(0);
}

TLinePlanner::~TLinePlanner() {
    if (FWorkers.empty() || FLaidOut)
        return;
    // The layout stopped early: the paragraphs it did not reach still hold plans. Only the
    // blocks still in the cell (layout may have deleted some).
    for (const auto& block : FCell)
        if (auto* section = dynamic_cast<TSection*>(block.get()))
            section->DropLinePlan();
}

} // namespace lectorn
