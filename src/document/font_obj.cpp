/*
 * Sizes and colours fonts from the document's defaults and keeps the runs that say which font
 * applies from which position. Runs refer to fonts interned in TFontSet, so a changed default
 * means building new runs, which TFontList::ReapplyFonts does one by one. Lookups rely on the runs
 * being sorted by Pos.
 */
#include "document/font_obj.h"

#include "platform/muldiv.h"

#include <algorithm>
#include <memory>

namespace lectorn {

void TMyFont::SetBaseSize(const TDocumentDefaults& list, int size) {
    // The unscaled size is kept so that ApplyDefaults can scale afresh each time: size 10 with a
    // FontSize of 18 gives 15.
    BaseSize = size;
    SetSize(MulDiv(list.FontSize, size, 12));
}

void TMyFont::ApplyDefaults(const TDocumentDefaults& list, TColor color) {
    SetName(Fixed ? list.PreFontName : list.FontName);
    SetCharSet(list.Charset);
    SetSize(MulDiv(list.FontSize, BaseSize, 12));
    SetColor(color | kPaletteRelative);
}

TFontObj::TFontObj(const TMyFont& font, int pos) : RunFont(TFontSet::Intern(font)), Pos(pos) {}

TFontObj TFontObj::WithFont(const TMyFont& font) const {
    TFontObj run(font, Pos);
    run.RunScriptShift = RunScriptShift;
    // The link is owned by its run, so the new run gets its own copy.
    if (FLink)
        run.FLink = std::make_unique<TUrlTarget>(*FLink);
    return run;
}

TFontObj TFontObj::WithDefaults(const TDocumentDefaults& list) const {
    TMyFont font(RunFont);
    font.ApplyDefaults(list, IsLink() ? list.HotSpotColor : list.FontColor);
    return WithFont(font);
}

const TUrlTarget& TFontObj::Link() const {
    static const TUrlTarget none;
    return FLink ? *FLink : none;
}

void TFontObj::SetLink(const TUrlTarget& link) {
    // A run without a URL is no link, whatever its target.
    if (link.Url.empty())
        FLink.reset();
    else
        FLink = std::make_unique<TUrlTarget>(link);
}

int TFontList::RunIndexAt(int pos, int& index) const {
    if (Empty())
        return index = -1;
    // Finds the first run past pos and steps back one: with runs at 0, 5 and 9, pos 7 gives index
    // 1. A pos before the first run gives 0.
    auto it = std::upper_bound(FRuns.begin(), FRuns.end(), pos,
                               [](int p, const TFontObj& r) { return p < r.Pos; });
    return index = std::max(0, int(it - FRuns.begin()) - 1);
}

const TFontObj* TFontList::RunAtIndex(int pos, int& index) const {
    return Empty() ? (index = -1, nullptr) : (*this)[std::size_t(RunIndexAt(pos, index))];
}

// The list must hold at least one run, since the result is a reference to its font.
const TMyFont& TFontList::FontAtIndex(int pos, int& hang) const {
    int index;
    const TFontObj* run = RunAtIndex(pos, index);
    hang = run->RunFont.Overhang;
    return run->RunFont;
}

int TFontList::RunLengthAt(int pos, int indexCount) const {
    int index;
    RunAtIndex(pos, index);
    // Counts from pos to the next run, or to indexCount in the last: runs at 0 and 5 give 2 for
    // pos 3.
    if (index + 1 < int(Count()))
        return (*this)[std::size_t(index + 1)]->Pos - pos;
    return indexCount - pos;
}

void TFontList::Replace(std::size_t index, TFontObj run) {
    // The run holds its font by reference, so it is replaced as a whole.
    TFontObj* slot = &FRuns[index];
    std::destroy_at(slot);
    std::construct_at(slot, std::move(run));
}

void TFontList::ReapplyFonts(const TDocumentDefaults& list) {
    for (std::size_t i = 0; i < Count(); ++i)
        Replace(i, (*this)[i]->WithDefaults(list));
}

} // namespace lectorn
