#include "document/text_line.h"

#include "document/line_text.h"
#include "document/section_list.h"

#include <algorithm>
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

LineRec TTextLine::Line() const {
    LineRec line;
    line.LineLen = IndexCount;
    line.BandHeight = FFont->Height;
    line.Descent = FFont->Descent;
    line.LineIndent = LineIndent;
    line.DrawX = DrawX;
    return line;
}

template <class F> decltype(auto) TTextLine::AsSection(F&& f) const {
    TPreFormated section(Level, *FFont, TJustify::Left);
    section.Chars.assign(Chars);
    section.IndexCount = IndexCount;
    section.OwnerDocument = OwnerDocument;
    section.DocTop = DocTop;
    section.CursorStart = CursorStart;
    section.FlowHeight = FlowHeight;
    section.CoverHeight = CoverHeight;
    if (LaidOut)
        section.LineList.push_back(Line());
    return f(section);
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
    FlowHeight = FFont->Height;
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
    // A line outside the clip (a line scroll paints a strip of a view of such lines) is not
    // made a section: as a section's line there, it only notes where it starts when in view.
    const int top = y - OwnerDocument->ViewTop;
    if (LaidOut && (top + FFont->Height < area.Clip.Top || top >= area.Clip.Bottom)) {
        const TRect covered = area.Covered();
        if (top + CoverHeight >= covered.Top && top < covered.Bottom) {
            canvas.SetTextAlign(TA_BASELINE);
            DrawX = x + LineIndent;
        }
        return y + FlowHeight;
    }
    return AsSection([&](TPreFormated& section) {
        const int result = section.Draw(canvas, area, indenter, x, y);
        // Hits measure from where the line was drawn.
        if (LaidOut)
            DrawX = section.LineList[0].DrawX;
        return result;
    });
}

std::optional<TLinkHit> TTextLine::LinkAtPoint(TCanvas& canvas, int x, int y) const {
    // A plain-text line has no link.
    return FWide ? Wide().LinkAtPoint(canvas, x, y) : std::nullopt;
}

std::optional<TCaretHit> TTextLine::IndexAtPoint(TCanvas& canvas, int x, int y) const {
    if (FWide)
        return Wide().IndexAtPoint(canvas, x, y);
    return AsSection([&](TPreFormated& section) { return section.IndexAtPoint(canvas, x, y); });
}

std::optional<TPoint> TTextLine::IndexToPoint(TCanvas& canvas, int cursor) const {
    if (FWide)
        return Wide().IndexToPoint(canvas, cursor);
    // The document asks every block in turn: only the one holding the cursor is made a
    // section (a cursor at the end belongs to the next line, as a section's does).
    if (cursor < CursorStart || cursor >= CursorStart + IndexCount)
        return std::nullopt;
    return AsSection([&](TPreFormated& section) { return section.IndexToPoint(canvas, cursor); });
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
        // Laid out as a section, with the same fields as this block.
        FWide->Dump(out, depth);
        return;
    }
    DumpHeader(out, depth);
    out += " level=" + std::to_string(Level) + " justify=" + std::to_string(int(TJustify::Left)) +
           '\n';
    DumpRun(out, depth, 0, *FFont, 0, nullptr);
    const LineRec line = Line();
    DumpLines(out, depth, DocTop, Chars, std::span(&line, LaidOut ? 1 : 0));
}

} // namespace lectorn
