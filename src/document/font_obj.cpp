#include "document/font_obj.h"

#include "platform/muldiv.h"

#include <algorithm>

namespace lectorn {

void TMyFont::SetBaseSize(const TDocumentDefaults& list, int size) {
    BaseSize = size;
    SetSize(MulDiv(list.FontSize, size, 12));
}

void TMyFont::ApplyDefaults(const TDocumentDefaults& list, TColor color) {
    SetName(Fixed ? list.PreFontName : list.FontName);
    SetCharSet(list.Charset);
    SetSize(MulDiv(list.FontSize, BaseSize, 12));
    SetColor(color | kPaletteRelative);
}

TFontObj::TFontObj(const TMyFont& font, int pos) : Pos(pos), RunFont(font) {
    RunFont.OnChange = [this] { UpdateMetrics(); };
    UpdateMetrics();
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

void TFontObj::UpdateMetrics() {
    const TTextMetric m = RunFont.Metrics();
    FontHeight = m.tmHeight + m.tmExternalLeading;
    tmHeight = m.tmHeight;
    Descent = m.tmDescent;
    Overhang = m.tmOverhang;
}

void TFontObj::ApplyDefaults(const TDocumentDefaults& list) {
    RunFont.ApplyDefaults(list, IsLink() ? list.HotSpotColor : list.FontColor);
}

TFontObj* TFontList::RunAtIndex(int pos, int& index) const {
    if (Empty()) {
        index = -1;
        return nullptr;
    }
    auto it = std::upper_bound(
        begin(), end(), pos, [](int p, const std::unique_ptr<TFontObj>& r) { return p < r->Pos; });
    index = std::max(0, int(it - begin()) - 1);
    return (*this)[std::size_t(index)];
}

const TMyFont& TFontList::FontAtIndex(int pos, int& hang) const {
    int index;
    const TFontObj* run = RunAtIndex(pos, index);
    hang = run->Overhang;
    return run->RunFont;
}

int TFontList::RunLengthAt(int pos, int indexCount) const {
    int index;
    RunAtIndex(pos, index);
    if (index + 1 < int(Count()))
        return (*this)[std::size_t(index + 1)]->Pos - pos;
    return indexCount - pos;
}

void TFontList::ReapplyFonts(const TDocumentDefaults& list) {
    for (const auto& run : *this)
        run->ApplyDefaults(list);
}

} // namespace lectorn
