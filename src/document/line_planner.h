// Planning the lines of a large cell's paragraphs on several threads before its layout, which
// then only places them. Line fitting is most of the time of laying out a book, and each
// paragraph's lines depend only on its text, its fonts and its width.
#pragma once

#include <vector>

namespace lectorn {

class TCell;

class TLinePlanner {
public:
    // Plans the paragraphs of cell for a layout at width, when the cell holds enough text to
    // be worth the threads. The plans are the paragraphs' until they are laid out.
    TLinePlanner(TCell& cell, int width);
    // Takes back the plans of a layout that did not finish.
    ~TLinePlanner();
    TLinePlanner(const TLinePlanner&) = delete;
    TLinePlanner& operator=(const TLinePlanner&) = delete;

    // Every block of the cell has been laid out, so every plan has been taken.
    void LaidOut() { FLaidOut = true; }

private:
    struct TWorker;
    void Plan(int width);

    TCell& FCell;
    std::vector<TWorker> FWorkers;
    bool FLaidOut = false;
};

} // namespace lectorn
