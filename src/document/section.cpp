/*
 * Holds the text of one paragraph, list item or preformatted block, breaks it into lines and
 * measures it. While a block is built, text goes into Chars, fonts and links into FontRuns, and an
 * image or control stands in the text as one marker character whose index is the object's Pos.
 * PlanLines may then break lines from widths already measured; Arrange keeps those that still hold
 * and works out the rest through LineLength, FitText and DoLine, with floats passing through the
 * IndentManager. FlowHeight, CoverHeight and LineList are valid for the y and the edges of the
 * latest Arrange.
 */
#include "document/section.h"

#include "document/line_text.h"
#include "document/section_list.h"
#include "platform/encoding.h"
#include "platform/muldiv.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace lectorn {
namespace {

// An available width no text reaches.
constexpr int kUnboundedWidth = 1 << 24;
bool IsMarker(char32_t c) {
    return c == kImageMarker || c == kControlMarker;
}

// A binary search, so the list must be in order of Pos. PlaceImage and PlaceControl keep that
// order by adding at the end of the text.
template <class List> auto FirstAtOrAfter(const List& list, int pos) {
    return std::lower_bound(list.begin(), list.end(), pos,
                            [](const auto& obj, int p) { return obj->Pos < p; });
}

} // namespace

// Both constructors put a run at position 0, so there is a run before any text arrives and
// SwitchFont can rely on FontRuns.Last().
TSection::TSection(int level, const TMyFont& font, const TUrlTarget* urlTarget, TJustify justify,
                   TFontStyles activeStyle)
    : Level(level), Indent(level * kListIndentStep), Justify(justify) {
    TMyFont runFont(font);
    runFont.SetStyle(runFont.Style() | activeStyle);
    TFontObj* run = FontRuns.Add(TFontObj(runFont, 0));
    if (urlTarget)
        run->SetLink(*urlTarget);
}

TSection::TSection(int level, const TRunFont& font, TJustify justify)
    : Level(level), Indent(level * kListIndentStep), Justify(justify) {
    FontRuns.Add(TFontObj(font, 0));
}

void TSection::AppendRaw(std::u32string_view s) {
    // Paragraphs arrive a hundred characters at a time: once a second piece comes, make
    // room for a few more rather than doubling up from there (FinishBuilding gives the rest
    // back). A one-piece text (a preformatted line) gets its exact size.
    if (Chars.capacity() < Chars.size() + s.size())
        Chars.reserve(std::max({Chars.size() + s.size(), 2 * Chars.capacity(),
                                Chars.empty() ? std::size_t(0) : std::size_t(384)}));
    Chars.append(s);
    // IndexCount mirrors the length of Chars, and new runs, images and controls take their
    // position from it. Text added to Chars by another way would leave it behind.
    IndexCount = int(Chars.size());
}

// Joins pieces of text so that a blank ending one and a blank starting the next become one: "one "
// and " two" give "one two". A blank at the very start of the block goes too. Just the joint is
// looked at; blanks inside s are left as they come.
void TSection::AppendText(std::u32string_view s) {
    if (s.empty())
        return;
    if ((Chars.empty() || Chars.back() == U' ') && s.front() == U' ')
        s.remove_prefix(1);
    if (!s.empty() && s.front() == U' ' && !Chars.empty()) {
        // Blanks after floating images only: the images take no place in the text.
        bool onlyMarkers = true;
        // A single control marker or letter ends the search, so the blank after it is kept. An
        // image set in the line also keeps it, since that image does take up room.
        for (std::size_t i = 0; i < Chars.size() && onlyMarkers; ++i)
            onlyMarkers = Chars[i] == kImageMarker;
        const bool onlyFloats =
            onlyMarkers && std::all_of(InlineImages().begin(), InlineImages().end(),
                                       [](const auto& img) { return img->Floats(); });
        if (onlyFloats)
            s.remove_prefix(1);
    }
    AppendRaw(s);
}

void TSection::SwitchFont(const TDocumentDefaults& list, const TMyFont& font,
                          TFontStyles activeStyle, int scriptShift) {
    TMyFont runFont(font);
    runFont.SetStyle(runFont.Style() | activeStyle);
    // Subscripts and superscripts are set at three quarters of the base size: a BaseSize of 4
    // becomes 3. The copy is changed, so the caller's font keeps its size.
    if (scriptShift != 0)
        runFont.SetBaseSize(list, MulDiv(runFont.BaseSize, 3, 4));
    const TFontObj* last = FontRuns.Last();
    // The last run has no characters yet when it starts at IndexCount. It is replaced, as a second
    // run at the same position would leave one of length zero; otherwise a new run starts here and
    // carries the link on.
    if (last->Pos == IndexCount) {
        TFontObj run = last->WithFont(runFont);
        run.RunScriptShift = scriptShift;
        FontRuns.Replace(FontRuns.Count() - 1, std::move(run));
    } else {
        TFontObj run(runFont, IndexCount);
        run.SetLink(last->Link());
        run.RunScriptShift = scriptShift;
        FontRuns.Add(std::move(run));
    }
}

void TSection::SetLinkState(Symbol symbol, const TDocumentDefaults& list,
                            const TUrlTarget& urlTarget, const TMyFont& font,
                            TFontStyles activeStyle, int scriptShift) {
    // After SwitchFont the last run starts at IndexCount, so changing its link does not touch text
    // already placed. A symbol other than symHREF leaves the run without a link, which is how a
    // link ends.
    SwitchFont(list, font, activeStyle, scriptShift);
    TFontObj* last = FontRuns.Last();
    last->ClearLink();
    if (symbol == symHREF)
        last->SetLink(urlTarget);
}

TInlineImage* TSection::PlaceImage(std::unique_ptr<TInlineImage> image) {
    // Pos is taken before AppendRaw moves IndexCount, so that it is the index of the marker itself
    // and ImageAt finds the image there. The section owns the image; the pointer returned is a
    // borrowed one.
    image->Pos = IndexCount;
    TInlineImage* result = Objects().Images.Add(std::move(image));
    AppendRaw(std::u32string(1, kImageMarker));
    return result;
}

TInlineControl* TSection::PlaceControl(std::unique_ptr<TInlineControl> control) {
    control->Pos = IndexCount;
    TInlineControl* result = Objects().Controls.Add(std::move(control));
    AppendRaw(std::u32string(1, kControlMarker));
    return result;
}

void TSection::ApplyClear(const TAttributeList& attributes) {
    const TAttribute* clear = attributes.Find(symCLEAR);
    if (!clear)
        return;
    // The comparison ignores ASCII case and reads at most 15 characters. A value other than left
    // or right, an empty one included, clears both sides; without the attribute ClearSide stays as
    // it was.
    const std::u32string v = LowerAscii(std::u32string_view(clear->Text).substr(0, 15));
    ClearSide = v == U"left"    ? TClearSide::Left
                : v == U"right" ? TClearSide::Right
                                : TClearSide::All;
}

TJustify TSection::Complete() {
    const TJustify result = Justify;
    // An empty block gets one blank so that it has a line and thus a height; with IndexCount at 0
    // Arrange would return before making a line.
    if (IndexCount == 0)
        AppendRaw(U" ");
    return result;
}

namespace {

// One shared empty list per type lets blocks without images or controls be searched and iterated
// while FObjects stays null.
template <class T> const TFreeList<T>& NoObjects() {
    static const TFreeList<T> none;
    return none;
}

} // namespace

const TFreeList<TInlineImage>& TSection::InlineImages() const {
    return FObjects ? FObjects->Images : NoObjects<TInlineImage>();
}

const TFreeList<TInlineControl>& TSection::InlineControls() const {
    return FObjects ? FObjects->Controls : NoObjects<TInlineControl>();
}

TSection::TInlineObjects& TSection::Objects() {
    if (!FObjects)
        FObjects = std::make_unique<TInlineObjects>();
    return *FObjects;
}

// Null when no image stands at exactly pos. Callers need this for a marker character without an
// object behind it, which they then measure as ordinary text.
TInlineImage* TSection::ImageAt(int pos) const {
    auto it = FirstAtOrAfter(InlineImages(), pos);
    return (it != InlineImages().end() && (*it)->Pos == pos) ? it->get() : nullptr;
}

TInlineControl* TSection::ControlAt(int pos) const {
    auto it = FirstAtOrAfter(InlineControls(), pos);
    return (it != InlineControls().end() && (*it)->Pos == pos) ? it->get() : nullptr;
}

// IndexCount stands for "none", so the result can go straight into the minimum StretchAt takes.
int TSection::NextImagePos(int pos) const {
    auto it = FirstAtOrAfter(InlineImages(), pos);
    return it == InlineImages().end() ? IndexCount : (*it)->Pos;
}

int TSection::NextControlPos(int pos) const {
    auto it = FirstAtOrAfter(InlineControls(), pos);
    return it == InlineControls().end() ? IndexCount : (*it)->Pos;
}

// The characters from pos that share one font and have no object among them, and so can be
// measured in one call. With 20 characters left in the run at pos 10 and an image at 17 it gives
// 7. It is 0 when an object stands at pos, so callers raise it to 1 to be sure to move on.
int TSection::StretchAt(int pos) const {
    const int runLength = FontRuns.RunLengthAt(pos, IndexCount);
    const int end = std::min({pos + runLength, NextImagePos(pos), NextControlPos(pos)});
    return std::max(end - pos, 0);
}

// Counts how many of m characters from start fit in avail and gives their width. When planning it
// uses just the advances already measured and returns kUnmeasured at the first one lacking, in
// which case width means nothing; otherwise it asks the font for what the Latin table lacks.
template <bool kPlanning>
int FitChars(const TSectionText& chars, const TRunFont& font, int start, int m, int avail,
             int& width) {
    const int hang = font.Overhang;
    const std::int32_t* latin = kPlanning ? font.MeasuredLatinAdvances() : font.LatinAdvances();
    if (kPlanning && !latin)
        return kUnmeasured;
    // Advances are summed in exact units and rounded once, so the width of every prefix is
    // what measuring it whole would give; the longest fitting prefix is found in one walk. A
    // prefix fits while its rounded width minus hang is at most avail, that is while the sum
    // stays below avail + hang + 0.5 pixels.
    const std::int64_t limit =
        (std::int64_t(avail) + hang) * kAdvanceUnitsPerPixel + kAdvanceUnitsPerPixel / 2;
    std::int64_t sum = 0;
    const int n = chars.Visit([&](const auto* units) {
        const auto* text = units + start;
        std::int64_t total = 0;
        int k = 0;
        for (; k < m; ++k) {
            const char32_t c = text[k];
            std::int32_t advance = c < 256 ? latin[c] : -1;
            // Negative means that the table has no advance for this character, or that the
            // character lies beyond its 256 entries.
            if (advance < 0) {
                if constexpr (kPlanning) {
                    advance = font.MeasuredAdvanceUnitsOf(c);
                    if (advance < 0)
                        return kUnmeasured;
                } else {
                    advance = font.AdvanceUnitsOf(c);
                }
            }
            const std::int64_t next = total + advance;
            // With avail 100 and hang 2 the limit is 102.5 pixels. A sum of 102.4 rounds to 102
            // and gives width 100, which fits; 102.5 would round up and give 101. The total stays
            // at the last sum that fitted.
            if (next >= limit)
                break;
            total = next;
        }
        sum = total;
        return k;
    });
    width = RoundUnits(sum) - hang;
    return n;
}
// The template's body is in this source file, so both forms are instantiated here for code that
// sees just a declaration.
template int FitChars<true>(const TSectionText&, const TRunFont&, int, int, int, int&);
template int FitChars<false>(const TSectionText&, const TRunFont&, int, int, int, int&);

int CharsWidth(const TSectionText& chars, const TRunFont& font, int start, int n) {
    const int width = chars.Visit([&](const auto* units) {
        using Unit = std::remove_cv_t<std::remove_pointer_t<decltype(units)>>;
        if constexpr (std::is_same_v<Unit, unsigned char>)
            return font.TextWidth(units + start, std::size_t(n));
        else
            return font.TextWidth(std::basic_string_view<Unit>(units + start, std::size_t(n)));
    });
    // Overhang is taken off here as in FitChars, so that a stretch has the same width whether it
    // was fitted or measured whole.
    return width - font.Overhang;
}

TTextPart ShownChars(const TSectionText& chars, const TRunFont& font, int start, int n, int x,
                     int left, int right) {
    return chars.Visit([&](const auto* units) {
        return font.ShownPart(units + start, std::size_t(n), x, left, right, kMaxShownChars);
    });
}

// The font is that of the run at start, so the m characters must not reach past that run; callers
// limit m with StretchAt.
template <bool kPlanning> int TSection::FitStretch(int start, int m, int avail, int& width) const {
    int index;
    return FitChars<kPlanning>(Chars, FontRuns.RunAtIndex(start, index)->RunFont, start, m, avail,
                               width);
}

int TSection::StretchWidth(int start, int n) const {
    int index;
    return CharsWidth(Chars, FontRuns.RunAtIndex(start, index)->RunFont, start, n);
}

// Adds up stretches of text and the boxes of objects between them. Floats count as zero, since
// they stand beside the text rather than in it. When planning, one unmeasured stretch makes the
// whole result kUnmeasured.
template <bool kPlanning> int TSection::TextWidthOf(int start, int n, bool trimTrailing) const {
    if (trimTrailing)
        n = WithoutTrailingSpaces(Chars, start, n);
    int width = 0;
    const int end = start + n;
    int p = start;
    while (p < end) {
        const char32_t c = Chars[std::size_t(p)];
        if (c == kImageMarker) {
            if (const TInlineImage* img = ImageAt(p)) {
                if (!img->Floats())
                    width += img->BoxWidth();
                ++p;
                continue;
            }
        } else if (c == kControlMarker) {
            if (const TInlineControl* ctl = ControlAt(p)) {
                width += ctl->Width();
                ++p;
                continue;
            }
        }
        // At least 1, so that the loop ends, and no more than what is left of the range, which may
        // stop in the middle of a run.
        const int m = std::min(std::max(StretchAt(p), 1), end - p);
        if constexpr (kPlanning) {
            // The width of the whole stretch, as StretchWidth gives it; one wider than the
            // unbounded width is left to the layout.
            int w;
            if (FitStretch<true>(p, m, kUnboundedWidth, w) != m)
                return kUnmeasured;
            width += w;
        } else {
            width += StretchWidth(p, m);
        }
        p += m;
    }
    return width;
}

int TSection::TextWidth(int start, int n, bool trimTrailing) const {
    return TextWidthOf<false>(start, n, trimTrailing);
}

// How many of count characters from start lie within width. An object counts whole or not at all:
// with width 100, 60 pixels of text and then an image of 50, the answer stops before the image.
// The range must lie inside the text, as Chars is read without a check.
int TSection::CharsThatFit(int width, int start, int count) const {
    int x = 0;
    int done = 0;
    int p = start;
    while (done < count) {
        const char32_t c = Chars[std::size_t(p)];
        if (c == kImageMarker || c == kControlMarker) {
            // Stays -1 for a marker that has no object, which then falls through to be measured as
            // text; 0 is a real width, that of a float.
            int w = -1;
            if (c == kImageMarker) {
                if (const TInlineImage* img = ImageAt(p))
                    w = img->Floats() ? 0 : img->BoxWidth();
            } else if (const TInlineControl* ctl = ControlAt(p)) {
                w = ctl->Width();
            }
            if (w >= 0) {
                x += w;
                if (x > width)
                    return done;
                ++done;
                ++p;
                continue;
            }
        }
        const int m = std::min(std::max(StretchAt(p), 1), count - done);
        int ext;
        const int fit = FitStretch<false>(p, m, width - x, ext);
        done += fit;
        if (fit < m)
            return done;
        x += ext;
        p += fit;
    }
    return done;
}

// The height to leave free before the first line so that it starts below the floats on the side to
// be cleared. With y 100, cl 150 and cr 180, Left gives 49, Right 79 and All the larger, 79. It is
// 0 when those floats already end above y.
int TSection::ClearSpace(int y, const IndentManager& indenter) const {
    int cl, cr;
    indenter.ClearBelow(cl, cr);
    switch (ClearSide) {
    case TClearSide::Left:
        return std::max(0, cl - y - 1);
    case TClearSide::Right:
        return std::max(0, cr - y - 1);
    case TClearSide::All:
        return std::max({0, cl - y - 1, cr - y - 1});
    case TClearSide::None:
        break;
    }
    return 0;
}

// Counts the characters from p that fit on a line, without regard to words; LineLength moves the
// break to a blank. It has side effects: floats met on the way go into the indenter or into
// deferred.
template <bool kPlanning>
int TSection::FitText(int width, int p, int remaining, int y, IndentManager& indenter, int& floatHt,
                      std::vector<TInlineImage*>& deferred) {
    int x = 0;
    int count = 0;
    bool first = true;
    floatHt = 0;
    for (;;) {
        const char32_t c = Chars[std::size_t(p)];
        TInlineImage* img = c == kImageMarker ? ImageAt(p) : nullptr;
        TInlineControl* ctl = c == kControlMarker ? ControlAt(p) : nullptr;
        if (img) {
            const int w = img->BoxWidth();
            if (!img->Floats()) {
                x += w;
                first = false;
            } else if (first) {
                // Before any text or in-line object, a float takes its place beside this very
                // line. The width passed in was read before it was added, so its box and side
                // space are counted in x. The flag first stays true, so several floats in a row
                // are treated alike.
                indenter.AddFloatImage(y, img);
                x += w + img->SideSpace();
                floatHt = std::max(floatHt, img->BoxHeight());
            } else {
                // Text of this line already stands, so the float must not narrow it: it adds
                // nothing to x and waits until DoLine has moved y below the line.
                deferred.push_back(img);
            }
            if (x > width)
                return count;
        } else if (ctl) {
            x += ctl->Width();
            first = false;
            if (x > width)
                return count;
        }
        int fit = 1;
        int m = 1;
        int ext = 0;
        if (!img && !ctl) {
            m = std::min(std::max(StretchAt(p), 1), remaining - count);
            fit = FitStretch<kPlanning>(p, m, width - x, ext);
            if (kPlanning && fit == kUnmeasured)
                return kUnmeasured;
        }
        // Reaching the end returns before p moves, so Chars is not read past its last character on
        // the next round.
        if (count + fit >= remaining)
            return remaining;
        count += fit;
        if (!img && !ctl) {
            // The stretch broke inside, so the line is full. Had all of it fitted, the loop would
            // go on with the next run or object.
            if (fit < m)
                return count;
            x += ext;
            first = false;
        }
        p += fit;
    }
}

// Needs n of at least 1, as the last character is looked up at p + n - 1. A line of markers alone
// gets no text band, so its height comes from its objects. line.Descent is the largest of the
// runs', while descent ends as that of the last run.
LineRec TSection::LineBands(int p, int n, int& descent) const {
    LineRec line;
    line.Start = p;
    line.LineLen = n;
    bool onlyMarkers = true;
    for (int i = p; i < p + n && onlyMarkers; ++i)
        onlyMarkers = IsMarker(Chars[std::size_t(i)]);
    descent = 0;
    if (!onlyMarkers) {
        int first, last;
        FontRuns.RunAtIndex(p, first);
        FontRuns.RunAtIndex(p + n - 1, last);
        for (int i = first; i <= last; ++i) {
            const TTextBand band = TextBand(FontRuns[std::size_t(i)]->RunFont, LineHeight);
            line.BandHeight = std::max(line.BandHeight, band.Height);
            line.Descent = std::max(line.Descent, band.Descent);
            descent = band.Descent;
        }
    }
    return line;
}

// Sets a line at y and moves y below it; Top is kept relative to DocTop. With edges at 20 and 420
// and text 100 wide, centred text starts at (420 + 20 - 100) / 2 = 170 and right-set text at 319.
// Centred text wider than the room starts at the left edge. Left-set text does not use textWidth.
void TSection::PlaceLine(LineRec& line, int textWidth, int& y, const IndentManager& indenter) {
    line.Top = y - DocTop;
    const int x0 = indenter.LeftEdgeAt(y);
    if (Justify == TJustify::Left)
        line.LineIndent = x0;
    else if (Justify == TJustify::Centre)
        line.LineIndent = std::max(x0, (indenter.RightEdgeAt(y) + x0 - textWidth) / 2);
    else
        line.LineIndent = indenter.RightEdgeAt(y) - textWidth - 1;
    FlowHeight += line.Total();
    y += line.Total();
}

void TSection::DoLine(int& p, int n, int& y, IndentManager& indenter,
                      std::vector<TInlineImage*>& deferred) {
    int d;
    LineRec line = LineBands(p, n, d);
    const int l = line.BandHeight;
    for (auto it = FirstAtOrAfter(InlineImages(), p);
         it != InlineImages().end() && (*it)->Pos < p + n; ++it) {
        const TInlineImage* img = it->get();
        const int h = img->BoxHeight();
        switch (img->Placement()) {
        case TPlacement::Top:
            line.SpaceAfter = std::max(line.SpaceAfter, h - l);
            break;
        case TPlacement::Middle: {
            // An odd remainder goes above: an image of 51 on a band of 20 leaves 31, of which 15
            // go below and 16 above.
            const int half = (h - l) / 2;
            line.SpaceAfter = std::max(line.SpaceAfter, half);
            line.SpaceBefore = std::max(line.SpaceBefore, h - l - half);
            break;
        }
        case TPlacement::Bottom:
            // The image stands on the baseline, so just the part of the band above it, l - d,
            // helps to hold it. Height 50 on a band of 20 with descent 4 needs 50 - 16 = 34 above.
            line.SpaceBefore = std::max(line.SpaceBefore, h - (l - d));
            break;
        default:
            line.HasFloat = true;
            break;
        }
    }
    for (auto it = FirstAtOrAfter(InlineControls(), p);
         it != InlineControls().end() && (*it)->Pos < p + n; ++it) {
        TInlineControl* ctl = it->get();
        const int h = ctl->Height();
        line.SpaceBefore = std::max(line.SpaceBefore, ctl->OnBaseline() ? h - (l - d) : h - l);
        // Taken before PlaceLine moves y, so it is the top of the whole line, with the space
        // before the band included.
        ctl->YValue = y;
    }
    PlaceLine(line, Justify == TJustify::Left ? 0 : TextWidth(p, n, true), y, indenter);
    LineList.push_back(line);
    p += n;
    // y is now below the line, so the deferred floats start there and narrow the lines that
    // follow. The list is emptied since Arrange uses the same one for its next line.
    for (TInlineImage* img : deferred)
        indenter.AddFloatImage(y, img);
    deferred.clear();
}

// Turns what fits into a line that ends at a blank or beside an object. With "one two" and room
// for five characters, the walk back from "t" finds the blank at 3 and the line is "one ", 4 long.
template <bool kPlanning>
int TSection::LineLength(int width, int p, int y, IndentManager& indenter,
                         std::vector<TInlineImage*>& deferred) {
    const int remaining = IndexCount - p;
    int floatHt;
    const int fit = FitText<kPlanning>(width, p, remaining, y, indenter, floatHt, deferred);
    if (kPlanning && fit == kUnmeasured)
        return kUnmeasured;
    // At least one character is taken even when nothing fits; otherwise the loops in Arrange and
    // PlanLines would stand still.
    int n = std::max(1, fit);
    auto at = [&](int i) { return Chars[std::size_t(p + i)]; };
    if (n < remaining) {
        if (at(n - 1) == U' ') {
            // Blanks at the break belong to this line, so that the next one starts with a word.
            while (n < remaining && at(n) == U' ')
                ++n;
        } else if (!IsMarker(at(n))) {
            int q = n - 1;
            // The walk back also stops at a marker: an object FitText has already placed or
            // deferred must stay on this line, or the next line would handle it again.
            while (q >= 1 && at(q) != U' ' && !IsMarker(at(q)))
                --q;
            if (q >= 1) {
                n = q + 1;
            } else {
                // The first word alone does not fit: it overflows the line whole.
                while (n < remaining && at(n) != U' ' && !IsMarker(at(n)))
                    ++n;
                while (n < remaining && at(n) == U' ')
                    ++n;
            }
        }
    }
    return n;
}

// The width lines get with no float beside them. Preformatted text ignores the argument, which is
// why callers may pass 0 for it.
int TSection::PlannedWidth(int cellWidth) const {
    return IsPreformatted() ? kPreformattedWidth : cellWidth - Level * kListIndentStep;
}

bool TSection::PlanLines(int width) {
    // Preformatted text is planned only for its fixed width, which FPlan then leaves implied.
    if (IsPreformatted() && width != PlannedWidth(0))
        return false;
    // Without images and controls, nothing here reads or changes the indenter or the list.
    IndentManager unused;
    std::vector<TInlineImage*> none;
    LineList.clear();
    LineList.reserve(std::size_t(IndexCount / 100 + 1));
    for (int p = 0; p < IndexCount;) {
        const int n = LineLength<true>(p == 0 ? width - FirstIndent() : width, p, 0, unused, none);
        // Failing midway may leave some lines in the list. FPlan has not been set by then, so
        // Arrange does not take them for a plan and clears them.
        if (n == kUnmeasured)
            return false;
        int descent;
        LineRec& line = LineList.emplace_back(LineBands(p, n, descent));
        if (Justify != TJustify::Left) {
            // Until Arrange places the line, LineIndent of centred and right-set text holds the
            // text's width, without trailing blanks. Arrange hands it to PlaceLine, which puts the
            // real indent over it.
            line.LineIndent = TextWidthOf<true>(p, n, true);
            if (line.LineIndent == kUnmeasured)
                return false;
        }
        p += n;
    }
    if (IsPreformatted()) {
        // For preformatted text FPlan carries the width of the whole text instead of the planned
        // width. In both cases a value from 0 up says that LineList holds a plan.
        const int whole = TextWidthOf<true>(0, IndexCount, false);
        if (whole == kUnmeasured)
            return false;
        FPlan = whole;
    } else {
        FPlan = width;
    }
    return true;
}

void TSection::DropLinePlan() {
    // Arrange resets FPlan to -1, so lines it has placed are not dropped here, just those still
    // waiting as a plan.
    if (FPlan >= 0)
        LineList.clear();
    FPlan = -1;
}

TArranged TSection::Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart) {
    DocTop = y;
    CursorStart = cursorStart;
    FlowHeight = 0;
    // LineList may hold planned lines.
    const int plan = std::exchange(FPlan, -1);
    // A plan serves once: FPlan has just been reset, so a later Arrange breaks the lines afresh
    // unless PlanLines has run again.
    bool planned = plan >= 0;
    const int plannedWidth = IsPreformatted() ? PlannedWidth(0) : plan;
    if (!planned)
        LineList.clear();
    // A reading width takes about a hundred characters a line: start from that guess rather
    // than growing the list from nothing.
    LineList.reserve(std::size_t(IndexCount / 100 + 1));
    indenter.SetListLevel(y, Level);
    if (IndexCount == 0) {
        FlowHeight = CoverHeight = ClearSpace(y, indenter);
        return {FlowHeight, 0};
    }
    if (ListType != TListType::Paragraph)
        SetMarkerIndent(indenter.LeftEdgeAt(y));
    int maxWidth = indenter.ColumnWidth;
    // Images are arranged before any line is broken, because FitText and DoLine read their box
    // sizes. One wider than the column, its indent included, widens the block's reported width.
    for (const auto& img : InlineImages()) {
        int index;
        img->Arrange(OwnerDocument->Host(), canvas,
                     indenter.RightEdgeAt(y) - indenter.LeftEdgeAt(y),
                     FontRuns.RunAtIndex(img->Pos, index)->Context());
        maxWidth = std::max(maxWidth, img->BoxWidth() + Indent);
    }
    for (const auto& ctl : InlineControls())
        if (ctl->HasWindow())
            maxWidth = std::max(maxWidth, ctl->Width() + Indent);

    std::vector<TInlineImage*> deferred;
    // Asked anew for each line broken here, as floats change the edges from one y to another.
    // Preformatted text keeps its fixed width and does not wrap at the column.
    auto widthAt = [&](int at) {
        return IsPreformatted() ? kPreformattedWidth
                                : indenter.RightEdgeAt(at) - indenter.LeftEdgeAt(at);
    };
    int p = 0;
    bool firstLine = true;
    while (p < IndexCount) {
        if (firstLine) {
            firstLine = false;
            if (const int space = ClearSpace(y, indenter); space > 0) {
                // The blank line has to come first in the list, so the plan is given up and the
                // text is broken from below the cleared floats.
                if (planned) {
                    LineList.clear();
                    planned = false;
                }
                LineRec blank;
                blank.Start = p;
                blank.BandHeight = space;
                blank.Top = y - DocTop;
                LineList.push_back(blank);
                y += space;
                FlowHeight += space;
            }
        }
        const int width = widthAt(y);
        if (planned) {
            // Each planned line was worked out from the same start for the same width: it
            // holds while the width does.
            planned = false;
            std::size_t k = 0;
            // If a float narrows the fourth line, the first three planned lines are kept, the list
            // is cut to three, and the outer loop goes on from p by the usual way. A different
            // width at the start keeps none.
            if (width == plannedWidth)
                for (; k < LineList.size() && (k == 0 || widthAt(y) == width); ++k) {
                    LineRec& line = LineList[k];
                    PlaceLine(line, line.LineIndent, y, indenter);
                    // The first line was broken for a width less FirstIndent and is now shifted by
                    // it. The test has to come before p moves on.
                    if (p == 0)
                        line.LineIndent += FirstIndent();
                    p += line.LineLen;
                }
            LineList.resize(k);
            continue;
        }
        // Remembered here because DoLine advances p by reference.
        const bool first = p == 0;
        const int n =
            LineLength<false>(first ? width - FirstIndent() : width, p, y, indenter, deferred);
        DoLine(p, n, y, indenter, deferred);
        if (first)
            LineList.back().LineIndent += FirstIndent();
    }
    // FlowHeight is what the block returns to its caller; CoverHeight also takes in floats that
    // hang below the last line, so it is at least as large.
    if (Level > 0)
        FlowHeight = std::max(FlowHeight, indenter.DeeperBottom() - DocTop);
    CoverHeight = std::max(FlowHeight, indenter.FloatsBottom() - DocTop);
    return {FlowHeight, maxWidth};
}

// The narrowest and the widest the block can use. The minimum is its longest word or in-line
// image, the maximum all its text on one line, both with floats and indent added. Words of 40 and
// 70 with a float of 50 and side space 10 give a minimum of 70 + 60 = 130 at no indent.
TWidthBounds TSection::WidthBounds(TCanvas& canvas) {
    if (Chars.empty())
        return {};
    int min = 0, max = 0;
    for (const auto& img : InlineImages()) {
        int index;
        img->Arrange(OwnerDocument->Host(), canvas, 0,
                     FontRuns.RunAtIndex(img->Pos, index)->Context());
        if (img->WidthIsPercent())
            continue;
        // In-line images raise just the minimum here, as TextWidth adds them to the maximum below.
        // Floats have no width there and are summed by hand.
        if (!img->Floats())
            min = std::max(min, img->BoxWidth());
        else
            max += img->BoxWidth() + img->SideSpace();
    }
    const int floats = max;
    max += TextWidth(0, IndexCount, false) + Indent;
    int start = 0;
    // Runs one step past the text so that a last word with no blank after it is measured too; the
    // test for the end comes first and keeps Chars from being read there.
    for (int i = 0; i <= IndexCount; ++i) {
        const bool end = i == IndexCount || Chars[std::size_t(i)] == U' ' ||
                         Chars[std::size_t(i)] == kImageMarker;
        if (!end)
            continue;
        if (i > start)
            min = std::max(min, TextWidth(start, i - start, false));
        start = i + 1;
    }
    return {min + floats + Indent, max};
}

// LineList is not touched, so lines measured with the former fonts stay until they are broken
// anew.
void TSection::ReapplyFonts() {
    FontRuns.ReapplyFonts(*OwnerDocument);
    UpdateSpacing();
}

} // namespace lectorn

namespace lectorn {

namespace {

// Text in double quotes, with markers named and quotes and backslashes escaped.
void AppendQuoted(std::string& out, std::u32string_view text) {
    out += '"';
    for (const char32_t c : text) {
        if (c == kImageMarker)
            out += "[img]";
        else if (c == kControlMarker)
            out += "[ctl]";
        else if (c == U'"' || c == U'\\')
            out += std::string("\\") + char(c);
        else
            out += ToUtf8(c);
    }
    out += '"';
}

} // namespace

// Font runs: where each starts, its face, size in points, styles, colour value and link.
void DumpRun(std::string& out, int depth, int pos, const TRunFont& f, int scriptShift,
             const TUrlTarget* link) {
    out.append(std::size_t(depth) * 2 + 2, ' ');
    out += "run pos=" + std::to_string(pos) + " font=\"" + f.Name() +
           "\" size=" + std::to_string(f.Size()) + " style=";
    const TFontStyles style = f.Style();
    // A run without styles shows "-"; bold and italic together show "bi".
    out += style == 0 ? "-" : "";
    for (const auto& [flag, letter] : {std::pair{fsBold, 'b'}, std::pair{fsItalic, 'i'},
                                       std::pair{fsUnderline, 'u'}, std::pair{fsStrikeOut, 's'}})
        if (style & flag)
            out += letter;
    char color[16];
    std::snprintf(color, sizeof color, "%08X", unsigned(f.Color()));
    out += std::string(" color=") + color;
    if (scriptShift != 0)
        out += scriptShift == 1 ? " sub" : " sup";
    if (link) {
        out += " link=";
        AppendQuoted(out, link->Url);
        if (!link->Target.empty()) {
            out += " target=";
            AppendQuoted(out, link->Target);
        }
    }
    out += '\n';
}

void DumpLines(std::string& out, int depth, int docTop, const TSectionText& chars,
               std::span<const LineRec> lines) {
    for (const LineRec& line : lines) {
        out.append(std::size_t(depth) * 2 + 2, ' ');
        // Top is relative to the block, so docTop is added to give a position in the document. The
        // three parts of h are the space before, the text band and the space after.
        out += "line y=" + std::to_string(docTop + line.Top) +
               " x=" + std::to_string(line.LineIndent) + " h=" + std::to_string(line.SpaceBefore) +
               "+" + std::to_string(line.BandHeight) + "+" + std::to_string(line.SpaceAfter) +
               " d=" + std::to_string(line.Descent) + " len=" + std::to_string(line.LineLen) + " ";
        AppendQuoted(out, chars.substr(std::size_t(line.Start), std::size_t(line.LineLen)));
        out += '\n';
    }
}

void DumpBlockStyle(std::string& out, int level, TJustify justify, TLineHeight lineHeight) {
    out += " level=" + std::to_string(level) + " justify=" + std::to_string(int(justify));
    if (!lineHeight.IsNormal())
        out.append(" line-height=").append(lineHeight.Text());
}

void TSection::Dump(std::string& out, int depth) const {
    DumpHeader(out, depth);
    DumpBlockStyle(out, Level, Justify, LineHeight);
    if (ListType != TListType::Paragraph)
        out +=
            " list=" + std::to_string(int(ListType)) + " item=" + std::to_string(ListItemNumber());
    out += '\n';
    for (const auto& run : FontRuns)
        DumpRun(out, depth, run->Pos, run->RunFont, run->RunScriptShift,
                run->IsLink() ? &run->Link() : nullptr);
    // While lines are merely planned, x shows the text width PlanLines stored for centred and
    // right-set text.
    DumpLines(out, depth, DocTop, Chars, LineList);
    // Images: their box, where they stand, and a float's X in the cell.
    for (const auto& img : InlineImages()) {
        out.append(std::size_t(depth) * 2 + 2, ' ');
        out += "image pos=" + std::to_string(img->Pos) + " box=" + std::to_string(img->BoxWidth()) +
               "x" + std::to_string(img->BoxHeight()) +
               " placement=" + std::to_string(int(img->Placement()));
        if (img->Floats())
            out += " floatx=" + std::to_string(img->FloatX);
        out += '\n';
    }
}

} // namespace lectorn
