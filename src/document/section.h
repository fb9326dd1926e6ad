// A paragraph: one code point per cursor index (markers 4 and 2 stand for an image and a form
// control), font runs, the images and controls placed in it, and the lines of its last
// layout. Layout breaks the text at spaces and markers within the indent manager's edges,
// flowing around floating images.
#pragma once

#include "document/font_obj.h"
#include "document/section_base.h"
#include "document/section_text.h"
#include "html/presentation.h"
#include "html/symbols.h"
#include "util/free_list.h"
#include "util/small_vector.h"

#include <vector>

namespace lectorn {

// The width a preformatted line is laid out in: wider text wraps.
constexpr int kPreformattedWidth = 32000;

struct LineRec {
    int Start = 0;       // text index of the line's first character
    int SpaceBefore = 0; // above the text band (tall images and controls)
    int SpaceAfter = 0;  // below the text band (top- and middle-aligned images)
    int BandHeight = 0;  // tallest FontHeight of the line's runs; 0 for markers only
    // A line is no longer than its paragraph (at most 536870911 characters): the flag takes
    // the top bit, so that a plain-text line's one record in its block is four bytes smaller.
    int LineLen : 31 = 0;
    bool HasFloat : 1 = false;
    int Descent = 0;    // the baseline is this far above the band's bottom
    int LineIndent = 0; // x of the line's start, in the cell's layout coordinates
    int DrawX = 0;      // window x of the line's start at the last paint
    int Top = 0;        // y of the line's top relative to the section's top
    int Total() const { return SpaceBefore + BandHeight + SpaceAfter; }
};
static_assert(kMaxParagraphLength < (1L << 30), "LineLen holds a paragraph's length");

class TSection : public TSectionBase {
public:
    // One run at 0 with a copy of font (style plus activeStyle) and, when given, its link.
    TSection(int level, const TMyFont& font, const TUrlTarget* urlTarget, TJustify justify,
             TFontStyles activeStyle = 0);
    // One run at 0 in font, an interned one, without a link.
    TSection(int level, const TRunFont& font, TJustify justify);

    virtual void AppendText(std::u32string_view s);
    // Changes the font from the current end of the text on. scriptShift: 0, 1 sub, 2 super.
    void SwitchFont(const TDocumentDefaults& list, const TMyFont& font, TFontStyles activeStyle,
                    int scriptShift);
    // symHREF starts a link copied from urlTarget; any other symbol ends it.
    void SetLinkState(Symbol symbol, const TDocumentDefaults& list, const TUrlTarget& urlTarget,
                      const TMyFont& font, TFontStyles activeStyle, int scriptShift);
    // Places an image (its Pos set to the current end) followed by its marker.
    TInlineImage* PlaceImage(std::unique_ptr<TInlineImage> image);
    // Places a visible form control and its marker.
    TInlineControl* PlaceControl(std::unique_ptr<TInlineControl> control);
    void ApplyClear(const TAttributeList& attributes);
    // An empty paragraph gets one space; returns Justify.
    TJustify Complete();

    // A finished paragraph gives back what growing its text reserved.
    void FinishBuilding() override { Chars.shrink_to_fit(); }
    TArranged Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart) override;
    TWidthBounds WidthBounds(TCanvas& canvas) override;
    void ReapplyFonts() override;

    int Draw(TCanvas& canvas, const TPaintArea& area, IndentManager& indenter, int x,
             int y) override;
    std::optional<TLinkHit> LinkAtPoint(TCanvas& canvas, int x, int y) const override;
    std::optional<TImageHit> ImageObjAtPoint(int x, int y) const override;
    std::optional<TCaretHit> IndexAtPoint(TCanvas& canvas, int x, int y) const override;
    std::optional<TPoint> IndexToPoint(TCanvas& canvas, int cursor) const override;
    std::optional<TCharHit> CharAtIndex(int pos) const override;
    std::optional<int> SearchFrom(int from, std::u32string_view toFind,
                                  bool matchCase) const override;
    void CollectLinks(std::vector<TLinkSpan>& links) const override;
    const TSectionText* Text() const override { return &Chars; }
    void CopySelection(SelTextCount& sink, int selFrom, int selTo) override;

    void Dump(std::string& out, int depth) const override;
    const char* KindName() const override { return "TSection"; }

    // Width of n characters from start; trailing spaces dropped first when trimTrailing (at
    // least one character stays).
    int TextWidth(int start, int n, bool trimTrailing) const;
    // How many of the count characters from start fit into width (floats take none).
    int CharsThatFit(int width, int start, int count) const;
    int ClearSpace(int y, const IndentManager& indenter) const;

    // Whether the lines can be planned ahead: plain text, without images and controls.
    bool CanPlanLines() const { return IndexCount > 0 && !FObjects; }
    // The width a plan assumes: the cell's width less the list indentation, as it is when
    // no float narrows it; preformatted text has its fixed width.
    int PlannedWidth(int cellWidth) const;
    // Works out the lines for width into LineList ahead of the next Arrange, which places
    // them while they get that width. Reads only what is measured already, so that planning
    // threads can share the fonts: false when a character is not measured yet.
    bool PlanLines(int width);
    // Forgets planned lines that no Arrange placed.
    void DropLinePlan();

    virtual bool IsPreformatted() const { return false; }
    int FirstIndent() const {
        return Justify == TJustify::Left && !IsPreformatted() ? FirstLineIndent : 0;
    }
    virtual bool ShowsBullet() const { return true; }
    virtual char32_t NumberStyle() const { return U'1'; }
    // An ordered item's number and the font it is drawn in; 0 and the first run's font for
    // all other blocks.
    virtual int ListItemNumber() const { return 0; }
    virtual const TRunFont& ListNumberFont() const { return FontRuns[0]->RunFont; }

    // In text order; empty for most paragraphs.
    const TFreeList<TInlineImage>& InlineImages() const;
    const TFreeList<TInlineControl>& InlineControls() const;
    // The image at a text index, if one is.
    TInlineImage* ImageAt(int pos) const;

    int Level; // first: it fills the block header's last word
    TSectionText Chars;
    // The line records start in the run list's tail padding.
    [[no_unique_address]] TFontList FontRuns;
    // Its one line is held in place: most blocks of a plain-text book have one.
    TSmallVector<LineRec> LineList;
    int Indent;
    TListType ListType = TListType::Paragraph;
    TJustify Justify;
    TClearSide ClearSide = TClearSide::None;
    // Pixels the first line of a left-aligned paragraph starts further in (text-indent).
    int FirstLineIndent = 0;
    // Of Level, the levels a style sheet's margins gave (16 at most): they indent, but copied
    // text keeps only a list's indent.
    std::int16_t StyleLevels = 0;
    // The height of its lines (line-height); two bytes beside the levels.
    TLineHeight LineHeight;

protected:
    void AppendRaw(std::u32string_view s);
    // Where a list item's marker goes: the left edge at its top when it was laid out. Only
    // list items draw one, so only they keep it.
    virtual void SetMarkerIndent(int) {}
    virtual int MarkerIndent() const { return 0; }

    // The plan of the lines held in LineList, or -1: the width they were planned for; for
    // preformatted text, whose planned width is always its fixed one, the width of the whole
    // text (it depends on no width).
    int FPlan = -1;

    // The images and controls, made with the first of them: a pointer for the many
    // paragraphs that have neither.
    struct TInlineObjects {
        TFreeList<TInlineImage> Images;
        TFreeList<TInlineControl> Controls;
    };
    TInlineObjects& Objects();
    std::unique_ptr<TInlineObjects> FObjects;

private:
    TInlineControl* ControlAt(int pos) const;
    // Text index of the first image (control) at or after pos, or the end of the text.
    int NextImagePos(int pos) const;
    int NextControlPos(int pos) const;
    // Characters of plain text from pos: up to the next run start, image or control.
    int StretchAt(int pos) const;
    // Characters of text from start (at most m) whose width minus hang fits into avail, and
    // their width.
    // While planning, nothing is measured: these give -1 when a character is not measured.
    template <bool kPlanning> int FitStretch(int start, int m, int avail, int& width) const;
    int StretchWidth(int start, int n) const;
    template <bool kPlanning> int TextWidthOf(int start, int n, bool trimTrailing) const;
    template <bool kPlanning>
    int FitText(int width, int p, int remaining, int y, IndentManager& indenter, int& floatHt,
                std::vector<TInlineImage*>& deferred);
    // The length of the line starting at p: what fits, ended at a space or marker.
    template <bool kPlanning>
    int LineLength(int width, int p, int y, IndentManager& indenter,
                   std::vector<TInlineImage*>& deferred);
    void DoLine(int& p, int n, int& y, IndentManager& indenter,
                std::vector<TInlineImage*>& deferred);
    // What of the line of n characters at p does not depend on where it goes; descent is
    // that of its last run.
    LineRec LineBands(int p, int n, int& descent) const;
    // Places the line at y (textWidth: without trailing spaces, unless left-aligned) and
    // moves y below it.
    void PlaceLine(LineRec& line, int textWidth, int& y, const IndentManager& indenter);
    int LineAtY(int y) const;
    void DrawLine(TCanvas& canvas, LineRec& line, int index, IndentManager& indenter, int x, int y,
                  int selStart, int selEnd);
    void DrawListMarker(TCanvas& canvas, const LineRec& line, int x, int y);
    // Draws the line's text and images and places its controls; without paint, only places
    // the controls and marks the animations (a line in view but outside the clip).
    void DrawTheText(TCanvas& canvas, LineRec& line, IndentManager& indenter, int x, int y,
                     int selStart, int selEnd, bool paint);
    // Whether an image or a control is in the line.
    bool HoldsObjects(const LineRec& line) const;
};

} // namespace lectorn
