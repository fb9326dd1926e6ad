/*
 * Builds spacers, rules, preformatted blocks and list items and checks the sizes and settings they
 * end up with. Most blocks go into the shared fixture's document, which can then rescale them or
 * lay them out, while the list items stand alone. The tests keep plain pointers to read a block
 * after it has been added.
 */
#include "doc_helpers.h"

namespace lectorn {
namespace {

using test::DocFixture;

class BlockElements : public DocFixture {};

TEST_F(BlockElements, SpacerAndRuleHeightsScaleWithTheDefaultSize) {
    auto* p = AddBlock<TParagraphSpace>();
    // Levels 1 to 6 give 16, 12, 10, 8, 6 and 4, and level 0 gives the same 8 as level 4. The
    // expected lists follow the order used here.
    THeadingSpace* h[] = {AddBlock<THeadingSpace>(1), AddBlock<THeadingSpace>(4),
                          AddBlock<THeadingSpace>(0), AddBlock<THeadingSpace>(6),
                          AddBlock<THeadingSpace>(2), AddBlock<THeadingSpace>(3),
                          AddBlock<THeadingSpace>(5)};
    auto* hr = AddBlock<THorzLine>(nullptr);
    auto heights = [&] {
        std::vector<int> v{p->FlowHeight};
        for (auto* s : h)
            v.push_back(s->FlowHeight);
        v.push_back(hr->FlowHeight);
        return v;
    };
    EXPECT_EQ(heights(), (std::vector<int>{14, 16, 8, 8, 4, 12, 10, 6, 20}));
    // A new default size must reach blocks already added: 24 doubles each height, such as 14 to 28
    // for the paragraph space.
    Doc.SetDefaultFonts("Times New Roman", "Courier New", 24, clBlack, clBlue, clWhite);
    EXPECT_EQ(heights(), (std::vector<int>{28, 32, 16, 16, 8, 24, 20, 12, 40}));
}

TEST_F(BlockElements, RuleAttributes) {
    struct Case {
        std::vector<std::pair<Symbol, std::u32string>> attrs;
        // Flow is size plus 18, so 5 gives 23; sizes 0 and 30 are refused and leave 2. A width of
        // 150% stays at -1 yet still sets percent, and "middle" leaves the earlier left (1) in
        // place.
        int size, width, align, flow;
        bool percent, noShade, hasColor;
    } cases[] = {
        {{}, 2, -1, 2, 20, false, false, false},
        {{{symSIZE, U"5"}}, 5, -1, 2, 23, false, false, false},
        {{{symSIZE, U"30"}}, 2, -1, 2, 20, false, false, false},
        {{{symSIZE, U"0"}}, 2, -1, 2, 20, false, false, false},
        {{{symWIDTH, U"50%"}}, 2, 50, 2, 20, true, false, false},
        {{{symWIDTH, U"150%"}}, 2, -1, 2, 20, true, false, false},
        {{{symWIDTH, U"300"}, {symALIGN, U"RIGHT"}}, 2, 300, 3, 20, false, false, false},
        {{{symALIGN, U"left"}, {symALIGN, U"middle"}}, 2, -1, 1, 20, false, false, false},
        {{{symNOSHADE, U""}, {symCOLOR, U"red"}}, 2, -1, 2, 20, false, true, true},
    };
    for (const Case& c : cases) {
        TAttributeList attrs;
        for (const auto& [sym, text] : c.attrs) {
            int v = 0;
            std::u32string digits;
            // The numeric value is built from the digits alone, so "50%" gives 50 and "red" gives
            // 0, while the full text is passed beside it.
            for (char32_t ch : text)
                if (ch >= U'0' && ch <= U'9')
                    digits += ch;
            for (char32_t ch : digits)
                v = v * 10 + int(ch - U'0');
            attrs.Add(std::make_unique<TAttribute>(sym, v, text));
        }
        auto* hr = AddBlock<THorzLine>(&attrs);
        EXPECT_EQ(hr->Size, c.size);
        EXPECT_EQ(hr->Width, c.width);
        EXPECT_EQ(int(hr->Align), c.align);
        EXPECT_EQ(hr->FlowHeight, c.flow);
        EXPECT_EQ(hr->Percent, c.percent);
        EXPECT_EQ(hr->NoShade, c.noShade);
        EXPECT_EQ(hr->HasColor, c.hasColor);
    }
}

TEST_F(BlockElements, EmptyPreformattedBlockGetsASpaceAndKeepsLeadingBlanks) {
    auto* empty = AddBlock<TPreFormated>(0, BaseFont(), nullptr, TJustify::Left);
    EXPECT_EQ(empty->Chars.str(), U" ");
    auto pre = std::make_unique<TPreFormated>(0, BaseFont(), nullptr, TJustify::Left);
    pre->AppendText(U"  two  spaces");
    pre->AppendText(U" ");
    // Taken before the move, which leaves pre empty.
    TPreFormated* raw = pre.get();
    Doc.Add(std::move(pre));
    EXPECT_EQ(raw->Chars.str(), U"  two  spaces ");
    Layout();
    EXPECT_EQ(raw->LineList.size(), 1u);
}

TEST_F(BlockElements, ListItemsCarryTheirKind) {
    // 27 lies past the last letter, but only the stored number and style are checked, not a label.
    TOListItem item(1, nullptr, BaseFont(), U'A', 27);
    EXPECT_EQ(item.ListType, TListType::Ordered);
    EXPECT_EQ(item.ItemNumber, 27);
    EXPECT_EQ(item.NumberStyle(), U'A');
    TUListItem bullet(1, nullptr, BaseFont());
    bullet.NoBullet = true;
    EXPECT_FALSE(bullet.ShowsBullet());
    EXPECT_EQ(TDListItem(1, nullptr, BaseFont()).ListType, TListType::Definition);
}

} // namespace
} // namespace lectorn
