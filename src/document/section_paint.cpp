// Painting and point, caret, find and copy queries of a text section, on the lines of its
// last layout, and those a plain-text line shares with it (line_text.h).
#include "document/section.h"

#include "document/line_text.h"
#include "document/section_list.h"
#include "platform/text_case.h"
#include "util/draw_helpers.h"

#include <algorithm>

namespace lectorn {
namespace {

// Pages on which bullets are filled in the colours of their level.
bool IsLightPage(TColor background) {
    // A system colour is ruled out before the low 24 bits are compared with clSilver, because
    // those bits of a system colour are an index and not a colour of their own.
    return background == clBtnFace || IsWhitePage(background) ||
           (!IsSystemColor(background) && (background & 0x00FFFFFF) == clSilver);
}

// The table ends at twenty, so a higher number repeats its last entry: 35 is clamped to 20 and
// gives xx.
std::u32string RomanNumeral(int n, bool upper) {
    static const char32_t* const kRoman[20] = {
        U"i",  U"ii",  U"iii",  U"iv",  U"v",  U"vi",  U"vii",  U"viii",  U"ix",  U"x",
        U"xi", U"xii", U"xiii", U"xiv", U"xv", U"xvi", U"xvii", U"xviii", U"xix", U"xx"};
    // Numbers below 1 have no numeral; they show as the first one.
    std::u32string s = kRoman[std::clamp(n, 1, 20) - 1];
    if (upper)
        for (char32_t& c : s)
            c -= 32;
    return s;
}

// Letters stop at the 26th, so item 30 gets k 25 and shows as Z, the same as item 26. Numerals
// stop at twenty in the same way, while plain digits go on counting.
std::u32string ListLabel(int number, char32_t style) {
    const int k = std::min(number - 1, 25);
    std::u32string label;
    switch (style) {
    case U'A':
        label = std::u32string(1, char32_t(U'A' + k));
        break;
    case U'a':
        label = std::u32string(1, char32_t(U'a' + k));
        break;
    case U'I':
        label = RomanNumeral(std::min(number, 20), true);
        break;
    case U'i':
        label = RomanNumeral(std::min(number, 20), false);
        break;
    default: {
        const std::string digits = std::to_string(number);
        label.assign(digits.begin(), digits.end());
    }
    }
    label += U'.';
    // The cut counts the full stop too: the longest numeral, xviii with its stop, takes six places
    // and stays whole, but 1234567 fills all seven and loses its stop.
    return label.substr(0, 7);
}

} // namespace

int TSection::LineAtY(int y) const {
    // The first line whose bottom lies below y.
    auto it = std::upper_bound(LineList.begin(), LineList.end(), y,
                               [](int v, const LineRec& l) { return v < l.Top + l.Total(); });
    return it == LineList.end() ? -1 : int(it - LineList.begin());
}

int TSection::Draw(TCanvas& canvas, const TPaintArea& paint, IndentManager& indenter, int x,
                   int y) {
    // Worked out before the loop, which moves y down line by line. The caller gets the same value
    // whether the section is painted or skipped.
    const int result = y + FlowHeight;
    const int viewTop = OwnerDocument->ViewTop;
    const TRect& clip = paint.Clip;
    const TRect covered = paint.Covered();
    // CoverHeight, not FlowHeight, decides whether the section is out of sight. Both tests use
    // window coordinates, which are document coordinates less ViewTop. A skipped section keeps the
    // DrawX values of an earlier paint.
    if (y - viewTop + CoverHeight < covered.Top || y - viewTop >= covered.Bottom)
        return result;
    canvas.SetTextAlign(TA_BASELINE);
    // Selection bounds become positions in this section and may fall outside it: a selection of
    // 120 to 130 in a section starting at 125 becomes -5 to 5. DrawStretch copes with bounds
    // beyond the text.
    const int selStart = OwnerDocument->SelFrom - CursorStart;
    const int selEnd = OwnerDocument->SelTo - CursorStart;
    for (std::size_t i = 0; i < LineList.size(); ++i) {
        LineRec& line = LineList[i];
        const int bandBottom = y + line.SpaceBefore + line.BandHeight;
        // Lines outside the painted band are skipped, unless a float drawn from them may hang
        // into it. Those still in view place their controls and keep their animations going
        // (a line scroll paints only the uncovered strip).
        const int top = y - viewTop, bottom = y + line.Total() - viewTop;
        // Each line takes one of three ways: full drawing, a walk that places objects without
        // drawing, or nothing but recording DrawX. DrawX is set in all three because LinkAtPoint
        // measures from it.
        if (line.HasFloat || (bottom >= clip.Top && top < clip.Bottom))
            DrawLine(canvas, line, int(i), indenter, x, bandBottom, selStart, selEnd);
        else if (bottom >= covered.Top && top < covered.Bottom && HoldsObjects(line))
            DrawTheText(canvas, line, indenter, x, bandBottom, selStart, selEnd, false);
        else
            line.DrawX = x + line.LineIndent;
        y += line.Total();
    }
    return result;
}

// The nearer of the next image and the next control settles it: for a line at 40 of length 10, an
// image at 45 and a control at 70 give 45, which is below 50.
bool TSection::HoldsObjects(const LineRec& line) const {
    return std::min(NextImagePos(line.Start), NextControlPos(line.Start)) <
           line.Start + line.LineLen;
}

void TSection::DrawLine(TCanvas& canvas, LineRec& line, int index, IndentManager& indenter, int x,
                        int y, int selStart, int selEnd) {
    // The marker belongs to the section's first line alone. It goes first because it changes the
    // font, pen and brush, and DrawStretch then assigns its own font for the text.
    if (index == 0)
        DrawListMarker(canvas, line, x, y);
    DrawTheText(canvas, line, indenter, x, y, selStart, selEnd, true);
}

void TSection::DrawListMarker(TCanvas& canvas, const LineRec& line, int x, int y) {
    const TSectionList& doc = *OwnerDocument;
    const int xl = MarkerIndent() + x;
    const int wy = y - doc.ViewTop;
    if (ListType == TListType::Ordered) {
        const std::u32string label = ListLabel(ListItemNumber(), NumberStyle());
        canvas.Font.Assign(ListNumberFont());
        canvas.SetBkMode(TRANSPARENT);
        // Right alignment lines up the full stops of 9 and 10 at the same x. It must go back to
        // left afterwards, since the text that follows is positioned by its left edge.
        canvas.SetTextAlign(TA_RIGHT | TA_BASELINE);
        canvas.TextOut(xl - 5, wy - line.Descent, label);
        canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    } else if (ListType == TListType::Unordered && ShowsBullet()) {
        // The bullet is centred on the band: with wy 200 and a band of 20, m is 190 and the
        // ellipse spans 188 to 193.
        const int m = wy - line.BandHeight / 2;
        if (IsLightPage(doc.Background)) {
            static constexpr TColor kLevelColors[] = {RGB(255, 0, 0), RGB(0, 0, 128),
                                                      RGB(128, 0, 0)};
            // The colours repeat every three levels: level 1 takes the second entry, level 2 the
            // third and level 3 the first. Beyond level 5 the pen and brush keep the colours they
            // already have.
            if (Level <= 5) {
                canvas.Pen.Color = kLevelColors[Level % 3];
                canvas.Brush.Color = kLevelColors[Level % 3];
            }
            canvas.Brush.Style = TBrushStyle::Solid;
        } else {
            // On other pages the bullet is only an outline in the document's font colour, so it
            // does not depend on the level.
            canvas.Brush.Style = TBrushStyle::Clear;
            canvas.Pen.Color = doc.FontColor;
        }
        canvas.Ellipse(xl - 10, m - 2, xl - 5, m + 3);
        // The brush and pen go back to the page's colours, so that what is drawn next does not
        // inherit the bullet's.
        canvas.Brush.Color = doc.Background;
        canvas.Brush.Style = TBrushStyle::Solid;
        canvas.Pen.Color = doc.FontColor;
    }
}

// Walks the line from left to right, with xx as the pen position and y as the bottom of the band
// in document coordinates; the baseline is y less Descent. With paint false it still advances xx,
// marks animations and places controls, but draws nothing.
void TSection::DrawTheText(TCanvas& canvas, LineRec& line, IndentManager& indenter, int x, int y,
                           int selStart, int selEnd, bool paint) {
    const TSectionList& doc = *OwnerDocument;
    const int viewTop = doc.ViewTop;
    int xx = x + line.LineIndent;
    line.DrawX = xx;
    bool first = true;
    const int end = line.Start + line.LineLen;
    int p = line.Start;
    // Undoes the sum Draw made for the bottom of the band, which gives back the top of the line
    // including its space before.
    const int lineTop = y - line.BandHeight - line.SpaceBefore;
    const bool preformatted = IsPreformatted();
    const TLinePaint text(canvas, {x, lineTop - viewTop, x + indenter.PaintClipWidth, y - viewTop},
                          preformatted, paint, selStart, selEnd, end, doc.Background);
    while (p < end) {
        const char32_t c = Chars[std::size_t(p)];
        int index;
        const TFontObj* run = FontRuns.RunAtIndex(p, index);
        if (c == kImageMarker) {
            if (TInlineImage* img = ImageAt(p)) {
                // Marked even when nothing is painted, so an animation on a line that is in view
                // but outside the clip still counts as drawn.
                if (TAnimatedPicture* animation = img->Animation())
                    animation->DrawnThisPaint = true;
                if (!img->Floats()) {
                    if (paint)
                        img->Draw(canvas, xx, run->Context(), y - line.Descent - viewTop,
                                  y - line.BandHeight - viewTop);
                    // Advances without painting too; otherwise a control after the image would be
                    // placed too far left.
                    xx += img->BoxWidth();
                } else if (paint) {
                    // A float that opens the line hangs from the line's top; one that comes after
                    // anything else hangs from its bottom. It leaves xx alone, as its x comes from
                    // the indenter's left edge and not from the text.
                    const int top = (first ? lineTop : y) - viewTop;
                    img->Draw(canvas, indenter.LeftEdge + img->FloatX, run->Context(), top, top);
                }
                first = false;
                ++p;
                continue;
            }
        } else if (c == kControlMarker) {
            if (TInlineControl* ctl = ControlAt(p)) {
                // A control without a window takes no width and is not recorded as shown; the walk
                // just steps over its marker.
                if (ctl->HasWindow()) {
                    ctl->Placed = true;
                    const int h = ctl->Height();
                    // With y 100, height 20 and Descent 4, a control on the baseline has its top
                    // at 76 and any other at 80, before ViewTop is taken off.
                    ctl->Place(xx, (ctl->OnBaseline() ? y - h - line.Descent : y - h) - viewTop);
                    OwnerDocument->ControlShown(*ctl);
                    xx += ctl->Width();
                }
                first = false;
                ++p;
                continue;
            }
        }
        // The longest stretch with one run and no marker.
        const int n = std::min(std::max(StretchAt(p), 1), end - p);
        // A preformatted line keeps its baseline.
        int shift = 0;
        // y grows downwards, so a negative shift raises the text: a font height of 15 gives -5,
        // while the other case with a Descent of 4 lowers it by 3.
        if (!preformatted && run->RunScriptShift == 2)
            shift = -(run->FontHeight() / 3);
        else if (!preformatted && run->RunScriptShift == 1)
            shift = run->Descent() / 2 + 1;
        xx = TOneFontText{Chars, run->RunFont}.DrawStretch(canvas, text, p, n, xx,
                                                           y - line.Descent + shift - viewTop);
        first = false;
        p += n;
    }
}

TLinePaint::TLinePaint(TCanvas& canvas, const TRect& band, bool preformatted, bool paint,
                       int selStart, int selEnd, int end, TColor background)
    : SelStart(selStart), SelEnd(selEnd), End(end), Background(background), Paint(paint),
      Clipped(preformatted), Clip(band) {
    // What can show of a piece is drawn where drawing it whole puts it.
    if (paint)
        Shown = canvas.ShownRect();
    // Only preformatted text is held to the band's left and right edges; other text may show
    // wherever the canvas does. Without paint, Shown is not taken from the canvas, and DrawStretch
    // does not read it then.
    if (preformatted) {
        Shown.Left = std::max(Shown.Left, band.Left);
        Shown.Right = std::min(Shown.Right, band.Right);
    }
}

int TOneFontText::TextWidth(int start, int n, bool trimTrailing) const {
    // Trimming can leave nothing, and a stretch of blanks alone then measures 0.
    if (trimTrailing)
        n = WithoutTrailingSpaces(Chars, start, n);
    return n > 0 ? CharsWidth(Chars, Font, start, n) : 0;
}

int TOneFontText::CharsThatFit(int width, int start, int count) const {
    int ext;
    return FitChars<false>(Chars, Font, start, count, width, ext);
}

int TOneFontText::DrawStretch(TCanvas& canvas, const TLinePaint& line, int start, int m, int x,
                              int y) const {
    const int stop = start + m;
    for (int p = start; p < stop;) {
        // The longest piece in one selection state.
        int n = stop - p;
        const bool selected = line.SelStart < line.SelEnd && p >= line.SelStart && p < line.SelEnd;
        // Cuts the stretch at the selection's edges, into at most three pieces: 10 to 30 with a
        // selection of 15 to 22 is drawn as 10 to 15, 15 to 22 and 22 to 30. An empty selection
        // cuts nothing.
        if (line.SelStart < line.SelEnd) {
            if (selected)
                n = std::min(n, line.SelEnd - p);
            else if (p < line.SelStart)
                n = std::min(n, line.SelStart - p);
        }
        // Assigned again for every piece, because a selected piece changes the canvas font's
        // colour to the page background.
        canvas.Font.Assign(Font);
        if (line.Paint) {
            if (selected) {
                // Selected text is shown inverted: the font's colour fills the ground behind it
                // and the letters take the page background.
                canvas.SetBkMode(OPAQUE);
                canvas.Brush.Color = Font.Color();
                canvas.Font.SetColor(line.Background);
            } else {
                canvas.SetBkMode(TRANSPARENT);
            }
            const int penX = x - Font.Overhang / 2;
            const TTextPart part =
                ShownChars(Chars, Font, p, n, penX, line.Shown.Left, line.Shown.Right);
            // part.First counts from the start of the piece, so p is added to reach the character
            // in Chars.
            const std::u32string piece = Chars.substr(std::size_t(p) + part.First, part.Count);
            if (line.Clipped)
                canvas.TextRectPart(line.Clip, penX, part.UnitsBefore, y, piece);
            else
                canvas.TextOutPart(penX, part.UnitsBefore, y, piece);
            if (selected) {
                canvas.SetBkMode(TRANSPARENT);
                canvas.Brush.Color = line.Background;
            }
        }
        // Where the next piece starts; after the line's last one, nothing needs it.
        if (p + n < line.End)
            x += CharsWidth(Chars, Font, p, n);
        p += n;
    }
    // When the stretch reaches the line's end, the last piece's width is not included, so this is
    // not the right edge of the line.
    return x;
}

// The y given counts from the section's top, hence DocTop is added. The first image hit wins, and
// the hit carries the point HitAt returned, which LinkAtPoint passes on to the image's link.
std::optional<TImageHit> TSection::ImageObjAtPoint(int x, int y) const {
    // Images record where they were drawn in document coordinates.
    for (const auto& img : InlineImages())
        if (const std::optional<TPoint> at = img->HitAt(x, y + DocTop))
            return TImageHit{img.get(), at->X, at->Y};
    return std::nullopt;
}

std::optional<TLinkHit> TSection::LinkAtPoint(TCanvas&, int x, int y) const {
    // An image under the point decides: its map, its run's link, or no link at all.
    if (const std::optional<TImageHit> image = ImageObjAtPoint(x, y)) {
        // A submit control tied to the image comes before any link the image may have.
        if (TInlineControl* submit = image->Image->SubmitControl) {
            return TLinkHit{std::nullopt, submit, image->X, image->Y};
        }
        int index;
        const TFontObj* run = FontRuns.RunAtIndex(image->Image->Pos, index);
        if (std::optional<TUrlTarget> link =
                image->Image->LinkAt(run->Context(), image->X, image->Y))
            return TLinkHit{std::move(link), nullptr, 0, 0, CursorStart + image->Image->Pos};
        return std::nullopt;
    }
    const int li = LineAtY(y);
    if (li < 0)
        return std::nullopt;
    const LineRec& line = LineList[std::size_t(li)];
    // DrawX comes from the last Draw, so the answer holds for the text as it was last painted or
    // placed.
    if (x < line.DrawX)
        return std::nullopt;
    // The number of characters that fit left of the point is also the offset of the one under it.
    // If the whole line fits, the point lies past its text and there is no link.
    const int n = CharsThatFit(x - line.DrawX, line.Start, line.LineLen);
    if (n >= line.LineLen)
        return std::nullopt;
    int index;
    const TFontObj* run = FontRuns.RunAtIndex(line.Start + n, index);
    if (!run->IsLink())
        return std::nullopt;
    return TLinkHit{run->Link(), nullptr, 0, 0, CursorStart + line.Start + n};
}

void TSection::CollectLinks(std::vector<TLinkSpan>& links) const {
    for (std::size_t i = 0; i < FontRuns.Count(); ++i) {
        const TFontObj& run = *FontRuns[i];
        if (!run.IsLink())
            continue;
        const int from = CursorStart + run.Pos;
        // A run reaches to the start of the next one, and the last to the end of the section. With
        // CursorStart 100 and runs at 0, 12 and 20, a link in the second gives 112 to 120. Empty
        // runs are dropped, and neighbouring link runs stay separate spans.
        const int to = CursorStart + (i + 1 < FontRuns.Count() ? FontRuns[i + 1]->Pos : IndexCount);
        if (to > from)
            links.push_back({from, to, run.Link()});
    }
}

std::optional<TCaretHit> TSection::IndexAtPoint(TCanvas&, int x, int y) const {
    const int li = LineAtY(y);
    if (li < 0)
        return std::nullopt;
    return CaretInLine(*this, LineList[std::size_t(li)], CursorStart, x);
}

std::optional<TPoint> TSection::IndexToPoint(TCanvas&, int cursor) const {
    if (IndexCount == 0 || cursor > CursorStart + IndexCount)
        return std::nullopt;
    const int rel = cursor - CursorStart;
    // A cursor at a line's end belongs to the next line.
    auto it = std::upper_bound(LineList.begin(), LineList.end(), rel,
                               [](int v, const LineRec& l) { return v < l.Start + l.LineLen; });
    // A cursor before the section still finds the first line in the search, so the second test is
    // what rejects it: cursor 95 with CursorStart 100 gives -5, below a line start of 0.
    if (it == LineList.end() || rel < it->Start)
        return std::nullopt;
    return TPoint{XInLine(*this, *it, rel), DocTop + it->Top};
}

std::optional<TCharHit> TSection::CharAtIndex(int pos) const {
    return CharInText(Chars, CursorStart, pos, *this);
}

std::optional<int> TSection::SearchFrom(int from, std::u32string_view toFind,
                                        bool matchCase) const {
    return FindInText(Chars, CursorStart, from, toFind, matchCase);
}

// The range excludes its end: a section of 10 characters at 100 answers for 100 to 109. The hit
// keeps the address of block, so it must not outlive it.
std::optional<TCharHit> CharInText(const TSectionText& chars, int cursorStart, int pos,
                                   const TSectionBase& block) {
    if (pos < cursorStart || pos >= cursorStart + int(chars.size()))
        return std::nullopt;
    return TCharHit{chars[std::size_t(pos - cursorStart)], &block};
}

std::optional<int> FindInText(const TSectionText& chars, int cursorStart, int from,
                              std::u32string_view toFind, bool matchCase) {
    const int count = int(chars.size());
    if (count == 0 || from >= cursorStart + count || toFind.empty())
        return std::nullopt;
    // A start before this text searches it from its beginning, so one document-wide position can
    // be handed to block after block: with cursorStart 100, from 90 gives 0 and from 105 gives 5.
    const std::size_t start = std::size_t(std::max(from - cursorStart, 0));
    if (matchCase) {
        const std::size_t at = chars.find(toFind, start);
        if (at == std::u32string::npos)
            return std::nullopt;
        return cursorStart + int(at);
    }
    // Without matching case only the first 255 characters are compared, so a longer text is found
    // by its beginning. The exact search above compares all of it.
    const std::size_t l = std::min<std::size_t>(toFind.size(), 255);
    std::u32string folded(toFind.substr(0, l));
    for (char32_t& c : folded)
        c = FoldCase(c);
    // One walk over the units as they are held: a find reads the whole book.
    const std::size_t n = chars.size();
    const std::size_t at = chars.Visit([&](const auto* units) {
        for (std::size_t i = start; i < n; ++i) {
            if (FoldCase(units[i]) != folded[0])
                continue;
            // Later positions have even less room, so the walk ends here: with 10 units and a text
            // of 4, position 6 is the last that can match.
            if (i + l > n)
                break;
            std::size_t k = 1;
            while (k < l && FoldCase(units[i + k]) == folded[k])
                ++k;
            if (k == l)
                return i;
        }
        return std::u32string::npos;
    });
    if (at == std::u32string::npos)
        return std::nullopt;
    return cursorStart + int(at);
}

void CopyLines(SelTextCount& sink, const TSectionText& chars, std::span<const LineRec> lines,
               int indentLevels, int selFrom, int selTo) {
    // A section is one paragraph: its wrapped lines join with the blanks they have, and the
    // text breaks only at its end. The indent is the list's, never an alignment's.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const LineRec& line = lines[n];
        // A line that ends exactly at selFrom is not skipped. It yields empty text, and if it is
        // the last line it still adds the paragraph's line end.
        if (line.Start >= selTo || line.Start + line.LineLen < selFrom)
            continue;
        const int f = std::max(selFrom - line.Start, 0);
        const int e = std::min(line.LineLen, selTo - line.Start);
        // The indent goes in only when the copy includes the section's beginning; a selection that
        // starts further on gets none.
        if (f == 0 && n == 0)
            for (int i = 0; i < indentLevels; ++i)
                sink.AppendText(U"   ");
        const std::u32string text = chars.substr(std::size_t(line.Start + f), std::size_t(e - f));
        // The line end is added only if the last line is copied to its end, so a selection that
        // stops one character short leaves the text open.
        if (e == line.LineLen && n + 1 == lines.size())
            sink.AppendTextLine(text);
        else
            sink.AppendText(text);
    }
}

void TSection::CopySelection(SelTextCount& sink, int from, int to) {
    // Takes off the levels that StyleLevels counts: Level 3 with StyleLevels 1 indents by two
    // steps, six blanks. The document positions become section positions, which may be negative
    // when the selection starts earlier.
    CopyLines(sink, Chars, LineList, Level - StyleLevels, from - CursorStart, to - CursorStart);
}

} // namespace lectorn
