// Font runs: from which character on a section's text takes a font, a script position and a
// link.
#pragma once

#include "document/my_font.h"
#include "host/inline_objects.h"
#include "html/attributes.h"
#include "util/free_list.h"

#include <memory>

namespace lectorn {

class TFontObj {
public:
    // Takes the font; its metrics are refreshed on every change of it.
    TFontObj(const TMyFont& font, int pos);
    TFontObj(const TFontObj&) = delete;
    TFontObj& operator=(const TFontObj&) = delete;

    void UpdateMetrics();
    void ApplyDefaults(const TDocumentDefaults& list);
    int RunOverhang() const { return Overhang; }
    int HeightAndDescent(int& desc) const {
        desc = Descent;
        return FontHeight;
    }
    bool IsLink() const { return FLink && !FLink->Url.empty(); }
    // The run's link; empty when it is none.
    const TUrlTarget& Link() const;
    void SetLink(const TUrlTarget& link);
    void ClearLink() { FLink.reset(); }
    // What an image or control in the run learns of it.
    TRunContext Context() const {
        return {IsLink() ? FLink.get() : nullptr, RunFont.Color(), Descent, tmHeight};
    }

    int Pos; // text index where the run starts
    TMyFont RunFont;
    int FontHeight = 0; // tmHeight + external leading
    int tmHeight = 0;
    int Overhang = 0;
    int Descent = 0;
    int RunScriptShift = 0; // 0 normal, 1 subscript, 2 superscript

private:
    // Held apart: a book has tens of thousands of runs and few links.
    std::unique_ptr<TUrlTarget> FLink;
};

// Ordered by Pos; the first run starts at 0. Lookups are binary searches, so paragraphs with
// many font or link changes stay linear to lay out.
class TFontList : public TFreeList<TFontObj> {
public:
    // The run containing pos (the last run starting at or before it) and its index.
    TFontObj* RunAtIndex(int pos, int& index) const;
    const TMyFont& FontAtIndex(int pos, int& hang) const;
    // Characters from pos to the start of the next run, or to indexCount.
    int RunLengthAt(int pos, int indexCount) const;
    void ReapplyFonts(const TDocumentDefaults& list);
};

} // namespace lectorn
