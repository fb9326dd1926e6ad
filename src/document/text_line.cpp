#include "document/text_line.h"

#include "document/line_text.h"
#include "document/section_list.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace lectorn {

// A plain-text book is mostly these: each takes a 96-byte malloc chunk.
static_assert(sizeof(void*) != 8 || sizeof(TTextLine) <= 88);

TTextLine::TTextLine(int level, const TRunFont& font, std::u32string_view text)
    : Level(level), FFont(&font) {
    Chars.reserve(text.size());
    Chars.append(text);
    IndexCount = int(Chars.size());
}

bool TTextLine::Holds(std::u32string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char32_t c) { return c == kImageMarker || c == kControlMarker; });
}

int TTextLine::Indent() const {
    return Level * kListIndentStep;
}

TLineHeight TTextLine::LineHeight() const {
    return OwnerDocument ? OwnerDocument->TextLineHeight : TLineHeight();
}

LineRec TTextLine::Line() const {
    LineRec line;
    line.LineLen = IndexCount;
    const TTextBand band = TextBand(*FFont, LineHeight());
    line.BandHeight = band.Height;
    line.Descent = band.Descent;
    line.LineIndent = LineIndent;
    line.DrawX = DrawX;
    return line;
}

TPreFormated& TTextLine::Wide() const {
    TPreFormated& wide = *FWide;
    wide.OwnerDocument = OwnerDocument;
    wide.DocTop = DocTop;
    wide.CursorStart = CursorStart;
    wide.FlowHeight = FlowHeight;
    wide.CoverHeight = CoverHeight;
    return wide;
}

TArranged TTextLine::Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart) {
    int width = 0;
    const int fit = FitChars<false>(Chars, *FFont, 0, IndexCount, kPreformattedWidth, width);
    if (fit < IndexCount) {
        // Wrapped, it is a section's work.
        if (!FWide) {
            FWide = std::make_unique<TPreFormated>(Level, *FFont, TJustify::Left);
            FWide->Chars.assign(Chars);
            FWide->IndexCount = IndexCount;
        }
        FWide->LineHeight = LineHeight();
        const TArranged result = Wide().Arrange(canvas, y, indenter, cursorStart);
        DocTop = FWide->DocTop;
        CursorStart = FWide->CursorStart;
        FlowHeight = FWide->FlowHeight;
        CoverHeight = FWide->CoverHeight;
        LaidOut = false;
        return result;
    }
    FWide.reset();
    DocTop = y;
    CursorStart = cursorStart;
    indenter.SetListLevel(y, Level);
    LineIndent = indenter.LeftEdgeAt(y);
    // A new line record, as a section's layout makes: no paint has drawn it yet.
    DrawX = 0;
    LaidOut = true;
    FlowHeight = TextBand(*FFont, LineHeight()).Height;
    if (Level > 0)
        FlowHeight = std::max(FlowHeight, indenter.DeeperBottom() - DocTop);
    CoverHeight = std::max(FlowHeight, indenter.FloatsBottom() - DocTop);
    // The whole text fitted: its width is what measuring it whole gives.
    return {FlowHeight, width + Indent()};
}

TWidthBounds TTextLine::WidthBounds(TCanvas&) {
    const int max = CharsWidth(Chars, *FFont, 0, IndexCount) + Indent();
    return {std::min(500, max), max};
}

void TTextLine::ReapplyFonts() {
    FFont = &TFontSet::InternWithDefaults(*FFont, *OwnerDocument, OwnerDocument->FontColor);
    if (FWide)
        Wide().ReapplyFonts();
    UpdateSpacing();
}

int TTextLine::Draw(TCanvas& canvas, const TPaintArea& area, IndentManager& indenter, int x,
                    int y) {
    if (FWide)
        return Wide().Draw(canvas, area, indenter, x, y);
    // As a section's one line: out of view it is left alone; in view but outside the clip (a
    // line scroll paints a strip of a view of such lines) it only notes where it starts.
    const TSectionList& doc = *OwnerDocument;
    const int result = y + FlowHeight;
    const int top = y - doc.ViewTop;
    const TRect covered = area.Covered();
    if (top + CoverHeight < covered.Top || top >= covered.Bottom)
        return result;
    canvas.SetTextAlign(TA_BASELINE);
    if (!LaidOut)
        return result;
    // Hits measure from where the line was drawn.
    DrawX = x + LineIndent;
    const TTextBand band = TextBand(*FFont, LineHeight());
    const int bottom = top + band.Height;
    if (bottom < area.Clip.Top || top >= area.Clip.Bottom)
        return result;
    const TLinePaint line(canvas, {x, top, x + indenter.PaintClipWidth, bottom}, true, true,
                          doc.SelFrom - CursorStart, doc.SelTo - CursorStart, IndexCount,
                          doc.Background);
    TOneFontText{Chars, *FFont}.DrawStretch(canvas, line, 0, IndexCount, DrawX,
                                            bottom - band.Descent);
    return result;
}

std::optional<TLinkHit> TTextLine::LinkAtPoint(TCanvas& canvas, int x, int y) const {
    // A plain-text line has no link.
    return FWide ? Wide().LinkAtPoint(canvas, x, y) : std::nullopt;
}

std::optional<TCaretHit> TTextLine::IndexAtPoint(TCanvas& canvas, int x, int y) const {
    if (FWide)
        return Wide().IndexAtPoint(canvas, x, y);
    // The one line takes every point above its bottom, as a section's last line does.
    if (!LaidOut)
        return std::nullopt;
    const LineRec line = Line();
    if (y >= line.BandHeight)
        return std::nullopt;
    return CaretInLine(TOneFontText{Chars, *FFont}, line, CursorStart, x);
}

std::optional<TPoint> TTextLine::IndexToPoint(TCanvas& canvas, int cursor) const {
    if (FWide)
        return Wide().IndexToPoint(canvas, cursor);
    // A cursor at the end belongs to the next line, as a section's does.
    if (!LaidOut || cursor < CursorStart || cursor >= CursorStart + IndexCount)
        return std::nullopt;
    return TPoint{XInLine(TOneFontText{Chars, *FFont}, Line(), cursor - CursorStart), DocTop};
}

std::optional<TCharHit> TTextLine::CharAtIndex(int pos) const {
    return CharInText(Chars, CursorStart, pos, *this);
}

std::optional<int> TTextLine::SearchFrom(int from, std::u32string_view toFind,
                                         bool matchCase) const {
    return FindInText(Chars, CursorStart, from, toFind, matchCase);
}

void TTextLine::CopySelection(SelTextCount& sink, int selFrom, int selTo) {
    if (FWide)
        return Wide().CopySelection(sink, selFrom, selTo);
    const LineRec line = Line();
    CopyLines(sink, Chars, std::span(&line, LaidOut ? 1 : 0), Level, selFrom - CursorStart,
              selTo - CursorStart);
}

void TTextLine::Dump(std::string& out, int depth) const {
    if (FWide) {
        // Laid out as a section, with the same fields as this block, under its kind's name.
        const std::size_t kind = out.size() + std::size_t(depth) * 2;
        FWide->Dump(out, depth);
        out.replace(kind, std::strlen(FWide->KindName()), KindName());
        return;
    }
    DumpHeader(out, depth);
    DumpBlockStyle(out, Level, TJustify::Left, LineHeight());
    out += '\n';
    DumpRun(out, depth, 0, *FFont, 0, nullptr);
    const LineRec line = Line();
    DumpLines(out, depth, DocTop, Chars, std::span(&line, LaidOut ? 1 : 0));
}

} // namespace lectorn
