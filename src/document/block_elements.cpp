/*
 * Gives spacers, rules, preformatted lines and list items their heights, widths and painting.
 * UpdateSpacing derives FlowHeight from the owner document's FontSize, so a block must have its
 * document first, and a change of that size calls for another run. A rule reads its attributes
 * once, at construction; Draw then centres it in the band that FlowHeight reserves. Preformatted
 * lines and list items leave layout to TSection and adjust what surrounds it: the column width,
 * the reported width, the list type and the number's font.
 */
#include "document/block_elements.h"

#include "document/section_list.h"
#include "html/parse_color.h"
#include "platform/muldiv.h"
#include "util/draw_helpers.h"
#include "util/string_helpers.h"

#include <algorithm>

namespace lectorn {
void TParagraphSpace::CopySelection(SelTextCount& sink, int, int) {
    // The selection bounds are ignored: a spacer that is reached gives one empty line.
    sink.AppendTextLine(U"");
}

void TParagraphSpace::UpdateSpacing() {
    // The 14 applies at a font size of 12; a size of 18 gives 14 * 18 / 12 = 21.
    FlowHeight = MulDiv(14, OwnerDocument->FontSize, 12);
}

void THeadingSpace::CopySelection(SelTextCount& sink, int, int) {
    sink.AppendTextLine(U"");
}

void THeadingSpace::UpdateSpacing() {
    int n;
    switch (Level) {
    case 1:
        n = 16;
        break;
    case 2:
        n = 12;
        break;
    case 3:
        n = 10;
        break;
    case 5:
        n = 6;
        break;
    case 6:
        n = 4;
        break;
    default:
        // Level 4 lands here, between 10 for level 3 and 6 for level 5, and so does a level
        // outside 1 to 6.
        n = 8;
        break;
    }
    FlowHeight = MulDiv(n, OwnerDocument->FontSize, 12);
}

THorzLine::THorzLine(const TAttributeList* attributes) {
    if (!attributes)
        return;
    for (const auto& a : *attributes) {
        switch (a->Sym) {
        case symALIGN: {
            // Ten characters are enough to tell the two words apart from longer ones; any other
            // value, "center" included, leaves Align as it was.
            const std::u32string v = LowerAscii(std::u32string_view(a->Text).substr(0, 10));
            if (v == U"left")
                Align = TJustify::Left;
            else if (v == U"right")
                Align = TJustify::Right;
            break;
        }
        case symWIDTH:
            if (a->IntValue > 0) {
                if (a->Text.find(U'%') == std::u32string::npos) {
                    Width = a->IntValue;
                } else {
                    // A percentage over 100 does not touch Width. When it is still -1, Draw tests
                    // that before Percent and spans the column as if no width were given.
                    Percent = true;
                    if (a->IntValue <= 100)
                        Width = a->IntValue;
                }
            }
            break;
        case symSIZE:
            if (a->IntValue >= 1 && a->IntValue <= 20)
                Size = a->IntValue;
            break;
        case symCOLOR: {
            std::u32string text = a->Text;
            HasColor = ParseColor(text, Color);
            break;
        }
        case symNOSHADE:
            NoShade = true;
            break;
        default:
            break;
        }
    }
}

void THorzLine::CopySelection(SelTextCount& sink, int, int) {
    sink.AppendTextLine(U"");
}

void THorzLine::UpdateSpacing() {
    // The default Size of 2 cancels the - 2, so a font size of 12 gives 20; a rule of Size 10
    // gives 28, keeping the same room around it.
    FlowHeight = MulDiv(20, OwnerDocument->FontSize, 12) + Size - 2;
}

int THorzLine::Draw(TCanvas& canvas, const TPaintArea& area, IndentManager& indenter, int x,
                    int y) {
    const int result = TSectionBase::Draw(canvas, area, indenter, x, y);
    const TSectionList& doc = *OwnerDocument;
    const int y1 = y - doc.ViewTop;
    if (y1 + FlowHeight < area.Clip.Top || y1 >= area.Clip.Bottom)
        return result;
    // Centres the rule in its band: with FlowHeight 20 and Size 2 it starts 9 pixels down.
    const int t = y1 + (FlowHeight - Size) / 2;
    const int xl = indenter.LeftEdgeAt(y), xr = indenter.RightEdgeAt(y);
    int x1, x2;
    if (Width < 0) {
        x1 = xl + 10;
        x2 = xr - 10;
    } else {
        // In a column of 400, 50 percent gives w = 200, and a centred rule starts 100 to the right
        // of xl.
        const int w = Percent ? MulDiv(xr - xl, Width, 100) : Width;
        x1 = Align == TJustify::Left    ? xl
             : Align == TJustify::Right ? xr - w
                                        : xl + (xr - xl - w) / 2;
        x2 = x1 + w;
    }
    if (HasColor) {
        canvas.Brush.Color = Color | kPaletteRelative;
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.FillRect({x1, t, x2, t + Size});
        // The brush goes back to the page background, not to the colour it had on entry.
        canvas.Brush.Color = doc.Background;
        return result;
    }
    const TPen saved = canvas.Pen;
    canvas.Pen.Color = NoShade ? clBlack : clBtnShadow;
    // One continuous path draws the left and top edges in the first colour, then the right and
    // bottom in the second, for a sunken look; NoShade makes both black.
    canvas.MoveTo(x1, t + Size);
    canvas.LineTo(x1, t);
    canvas.LineTo(x2, t);
    canvas.Pen.Color = NoShade ? clBlack : IsWhitePage(doc.Background) ? clSilver : clBtnHighlight;
    canvas.LineTo(x2, t + Size);
    canvas.LineTo(x1, t + Size);
    canvas.Pen = saved;
    return result;
}

void THorzLine::Dump(std::string& out, int depth) const {
    DumpHeader(out, depth);
    out += " size=" + std::to_string(Size) + " width=" + std::to_string(Width) +
           (Percent ? "%" : "") + " align=" + std::to_string(int(Align)) + '\n';
}

// A PRE is mostly these: each takes a 160-byte malloc chunk (a byte more, 176). A plain-text
// book's lines are lighter (TTextLine).
static_assert(sizeof(void*) != 8 || sizeof(TPreFormated) <= 152);

void TPreFormated::AppendText(std::u32string_view s) {
    if (!s.empty())
        AppendRaw(s);
}

TWidthBounds TPreFormated::WidthBounds(TCanvas&) {
    const int max = TextWidth(0, IndexCount, false) + Indent;
    return {std::min(500, max), max};
}

TArranged TPreFormated::Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart) {
    const int saved = indenter.ColumnWidth;
    // The wide column keeps TSection from wrapping the line. The indenter is shared with the
    // cell's other blocks, so the real width is put back afterwards.
    indenter.ColumnWidth = kPreformattedWidth;
    // Read before the base call, so that the width reported below rests on the plan this layout
    // started with; a negative value means no plan, and the text is measured instead.
    const int planned = FPlan;
    TArranged result = TSection::Arrange(canvas, y, indenter, cursorStart);
    indenter.ColumnWidth = saved;
    result.MaxWidth = planned >= 0 ? planned + Indent : WidthBounds(canvas).Max;
    return result;
}

TUListItem::TUListItem(int level, const TUrlTarget* urlTarget, const TMyFont& font,
                       TFontStyles activeStyle)
    : TSection(level, font, urlTarget, TJustify::Left, activeStyle) {
    ListType = TListType::Unordered;
}

TDListItem::TDListItem(int level, const TUrlTarget* urlTarget, const TMyFont& font,
                       TFontStyles activeStyle)
    : TUListItem(level, urlTarget, font, activeStyle) {
    ListType = TListType::Definition;
}

// ListFont points at the font the first run refers to, not into the run, so replacing the run
// later does not move the number's font.
TOListItem::TOListItem(int level, const TUrlTarget* urlTarget, const TMyFont& font,
                       char32_t numberStyle, int number, TFontStyles activeStyle)
    : TUListItem(level, urlTarget, font, activeStyle), Style(numberStyle), ItemNumber(number),
      ListFont(&FontRuns[0]->RunFont) {
    ListType = TListType::Ordered;
}

void TOListItem::ReapplyFonts() {
    // The number takes the document's text colour even when the item's first run is a link.
    ListFont = &TFontSet::InternWithDefaults(*ListFont, *OwnerDocument, OwnerDocument->FontColor);
    TUListItem::ReapplyFonts();
}

} // namespace lectorn
