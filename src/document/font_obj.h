// Font runs: from which character on a section's text takes a font, a script position and a
// link.
#pragma once

#include "document/my_font.h"
#include "document/run_font.h"
#include "host/inline_objects.h"
#include "html/attributes.h"
#include "util/small_vector.h"

#include <memory>

namespace lectorn {

class TFontObj {
public:
    // Takes the shared copy of font.
    TFontObj(const TMyFont& font, int pos);
    // Takes font, an interned one, as it is.
    TFontObj(const TRunFont& font, int pos) : RunFont(font), Pos(pos) {}
    TFontObj(const TFontObj&) = delete;
    TFontObj& operator=(const TFontObj&) = delete;
    TFontObj(TFontObj&&) noexcept = default;

    // The same run with the font in place of its own (runs share their fonts, which never
    // change, so a new font is a new run).
    TFontObj WithFont(const TMyFont& font) const;
    // The run with the document's faces, size and colours.
    TFontObj WithDefaults(const TDocumentDefaults& list) const;
    int FontHeight() const { return RunFont.Height; }
    int Descent() const { return RunFont.Descent; }
    bool IsLink() const { return FLink && !FLink->Url.empty(); }
    // The run's link; empty when it is none.
    const TUrlTarget& Link() const;
    void SetLink(const TUrlTarget& link);
    void ClearLink() { FLink.reset(); }
    // What an image or control in the run learns of it.
    TRunContext Context() const {
        return {IsLink() ? FLink.get() : nullptr, RunFont.Color(), RunFont.Descent,
                RunFont.TmHeight};
    }

    const TRunFont& RunFont;
    int Pos;                // text index where the run starts
    int RunScriptShift = 0; // 0 normal, 1 subscript, 2 superscript

private:
    // Held apart: a book has tens of thousands of runs and few links.
    std::unique_ptr<TUrlTarget> FLink;
};

// Ordered by Pos; the first run starts at 0. Lookups are binary searches, so paragraphs with
// many font or link changes stay linear to lay out. A block's only run is held in the list
// itself, more runs in one allocation for all of them.
class TFontList {
public:
    TFontObj* Add(TFontObj run) {
        FRuns.push_back(std::move(run));
        return &FRuns.back();
    }
    // Puts run in place of the one at index (a run's font is fixed, so changing it makes a
    // new run).
    void Replace(std::size_t index, TFontObj run);

    std::size_t Count() const { return FRuns.size(); }
    bool Empty() const { return FRuns.empty(); }
    TFontObj* operator[](std::size_t index) { return &FRuns[index]; }
    const TFontObj* operator[](std::size_t index) const { return &FRuns[index]; }
    TFontObj* Last() { return FRuns.empty() ? nullptr : &FRuns.back(); }
    const TFontObj* Last() const { return FRuns.empty() ? nullptr : &FRuns.back(); }

    // Walks the runs as pointers, as the lists of owned items do.
    class TIterator {
    public:
        explicit TIterator(const TFontObj* run) : FRun(run) {}
        const TFontObj* operator*() const { return FRun; }
        TIterator& operator++() {
            ++FRun;
            return *this;
        }
        bool operator==(const TIterator&) const = default;

    private:
        const TFontObj* FRun;
    };
    TIterator begin() const { return TIterator(FRuns.data()); }
    TIterator end() const { return TIterator(FRuns.data() + FRuns.size()); }

    // The run containing pos (the last run starting at or before it) and its index.
    const TFontObj* RunAtIndex(int pos, int& index) const;
    TFontObj* RunAtIndex(int pos, int& index) {
        return Empty() ? nullptr : (*this)[std::size_t(RunIndexAt(pos, index))];
    }
    const TMyFont& FontAtIndex(int pos, int& hang) const;
    // Characters from pos to the start of the next run, or to indexCount.
    int RunLengthAt(int pos, int indexCount) const;
    void ReapplyFonts(const TDocumentDefaults& list);

private:
    // The index of the run containing pos, also put in index; -1 when there are no runs.
    int RunIndexAt(int pos, int& index) const;

    // Its tail padding is left to what follows the list (in a section, the line records).
    [[no_unique_address]] TSmallVector<TFontObj> FRuns;
};

} // namespace lectorn
