// The small block kinds between and inside text: paragraph and heading spacers, horizontal
// rules, preformatted lines and list items. Spacer and rule heights scale with the document's
// default font size.
#pragma once

#include "document/section.h"

namespace lectorn {

class TParagraphSpace : public TSectionBase {
public:
    void CopySelection(SelTextCount& sink, int selFrom, int selTo) override;
    void UpdateSpacing() override;
    const char* KindName() const override { return "TParagraphSpace"; }
};

class THeadingSpace : public TSectionBase {
public:
    explicit THeadingSpace(int level) : Level(level) {}
    void CopySelection(SelTextCount& sink, int selFrom, int selTo) override;
    std::optional<int> HeadingLevel() const override { return Level; }
    void UpdateSpacing() override;
    const char* KindName() const override { return "THeadingSpace"; }
    int Level;
};

class THorzLine : public TSectionBase {
public:
    explicit THorzLine(const TAttributeList* attributes);
    void CopySelection(SelTextCount& sink, int selFrom, int selTo) override;
    int Draw(TCanvas& canvas, const TPaintArea& area, IndentManager& indenter, int x,
             int y) override;
    void UpdateSpacing() override;
    void Dump(std::string& out, int depth) const override;
    const char* KindName() const override { return "THorzLine"; }

    int Size = 2;   // thickness in pixels
    int Width = -1; // pixels or percent; -1 full width
    bool Percent = false;
    TColor Color = clBlack;
    TJustify Align = TJustify::Centre;
    bool NoShade = false;
    bool HasColor = false;
};

// A preformatted line: kept exactly as written, never wrapped.
class TPreFormated : public TSection {
public:
    using TSection::TSection;
    void AppendText(std::u32string_view s) override;
    // An empty block still takes a line.
    void FinishBuilding() override {
        if (IndexCount == 0)
            AppendText(U" ");
        TSection::FinishBuilding();
    }
    TWidthBounds WidthBounds(TCanvas& canvas) override;
    TArranged Arrange(TCanvas& canvas, int y, IndentManager& indenter, int cursorStart) override;
    bool IsPreformatted() const override { return true; }
    const char* KindName() const override { return "TPreFormated"; }
};

class TUListItem : public TSection {
public:
    TUListItem(int level, const TUrlTarget* urlTarget, const TMyFont& font,
               TFontStyles activeStyle = 0);
    bool ShowsBullet() const override { return !NoBullet; }
    const char* KindName() const override { return "TUListItem"; }
    bool NoBullet = false;

protected:
    void SetMarkerIndent(int indent) override { StartIndent = indent; }
    int MarkerIndent() const override { return StartIndent; }

private:
    int StartIndent = 0;
};

class TDListItem : public TUListItem {
public:
    TDListItem(int level, const TUrlTarget* urlTarget, const TMyFont& font,
               TFontStyles activeStyle = 0);
    const char* KindName() const override { return "TDListItem"; }
};

class TOListItem : public TUListItem {
public:
    TOListItem(int level, const TUrlTarget* urlTarget, const TMyFont& font, char32_t numberStyle,
               int number, TFontStyles activeStyle = 0);
    char32_t NumberStyle() const override { return Style; }
    int ListItemNumber() const override { return ItemNumber; }
    const TRunFont& ListNumberFont() const override { return *ListFont; }
    void ReapplyFonts() override;
    const char* KindName() const override { return "TOListItem"; }
    char32_t Style; // "1", "a", "A", "i" or "I" (others are kept and show decimals)
    int ItemNumber;
    // The first font as it was at creation, for the number: later font changes of the item's
    // text leave it as it was.
    const TRunFont* ListFont;
};

} // namespace lectorn
