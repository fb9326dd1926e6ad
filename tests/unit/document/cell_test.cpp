/*
 * Lays out and paints small documents without a window, to check how the section list copes with
 * blocks that are too tall or that throw, how a table cell reads its attributes, and when
 * scrolling resets placed form controls. Two block types override Arrange to bring about the bad
 * layouts. Each test gets a new document from the fixture and adds its blocks before laying them
 * out, since positions and the dropping of a block come from layout.
 */
#include "doc_helpers.h"
#include "recording_host.h"

#include "platform/exceptions.h"
#include "util/limits.h"

namespace lectorn {
namespace {

using test::DocFixture;

// A block that cannot be laid out, as an over-wide table is.
class TBrokenBlock : public TSectionBase {
public:
    TArranged Arrange(TCanvas&, int, IndentManager&, int) override {
        throw EProcessError("Table has too many Columns");
    }
};

// A block far taller than any screen, as a huge font makes one.
class TTallBlock : public TSectionBase {
public:
    TArranged Arrange(TCanvas&, int y, IndentManager&, int) override {
        // One such height fits an int, but four add up to 2^31, one past the largest 32-bit value.
        DocTop = y;
        FlowHeight = 1 << 29;
        return {FlowHeight, 0};
    }
};

class Cells : public DocFixture {};

// The eight heights sum to 2^32; tops added up without a cap could wrap and fall below earlier
// ones.
TEST_F(Cells, HeightsThatWouldOverflowAreCapped) {
    for (int i = 0; i < 8; ++i)
        AddBlock<TTallBlock>();
    EXPECT_EQ(Doc.ArrangeBlocks(Canvas, 0, 600, 0).Height, kMaxDocumentHeight);
    for (std::size_t i = 1; i < Doc.Count(); ++i)
        EXPECT_GE(Doc[i]->DocTop, Doc[i - 1]->DocTop) << i;
}

TEST_F(Cells, ABlockThatCannotBeLaidOutIsReportedAndDropped) {
    test::TRecordingHost host(Doc);
    const std::vector<std::string>& messages = host.LayoutErrors;
    AddText(U"before");
    AddBlock<TBrokenBlock>();
    AddText(U"after");
    Layout();
    EXPECT_EQ(messages, std::vector<std::string>{"Table has too many Columns"});
    ASSERT_EQ(Doc.Count(), 2u);
    // The second text starts right below the first one's 18-pixel line, and the 11 positions are
    // the letters of "before" (6) and "after" (5).
    EXPECT_EQ(Doc[1]->DocTop, 18);
    EXPECT_EQ(Doc.IndexCount, 11);
    Layout(); // later layouts no longer meet it
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Cells, TableCellAttributes) {
    TAttributeList attrs;
    attrs.Add(std::make_unique<TAttribute>(symBGCOLOR, 0, U"#ff0000"));
    attrs.Add(std::make_unique<TAttribute>(symCOLSPAN, 3, U"3"));
    attrs.Add(std::make_unique<TAttribute>(symROWSPAN, 0, U"0"));
    attrs.Add(std::make_unique<TAttribute>(symWIDTH, 40, U"40%"));
    attrs.Add(std::make_unique<TAttribute>(symHEIGHT, 20, U"20"));
    TCellObj cell(&Doc, &attrs, TVAlign::Middle);
    EXPECT_TRUE(cell.Cell.HasBackground);
    EXPECT_EQ(cell.Cell.BackColor, clRed | kPaletteRelative);
    EXPECT_EQ(std::make_pair(cell.ColSpan, cell.RowSpan), std::make_pair(3, 1));
    // A percentage is held in tenths, 40 * 10, and PercentWidth tells it from pixels. The 150%
    // further down is refused, leaving the 150 pixels read before it.
    EXPECT_EQ(cell.GivenWidth, 400);
    EXPECT_TRUE(cell.PercentWidth);
    EXPECT_EQ(cell.GivenHeight, 20);
    TAttributeList pixels;
    pixels.Add(std::make_unique<TAttribute>(symWIDTH, 150, U"150"));
    pixels.Add(std::make_unique<TAttribute>(symWIDTH, 150, U"150%"));
    TCellObj other(&Doc, &pixels, TVAlign::Top);
    EXPECT_EQ(other.GivenWidth, 150); // an out-of-range percentage is ignored
    EXPECT_FALSE(other.PercentWidth);
}

TEST_F(Cells, ScrollingForgetsPlacementOnlyOnChange) {
    int cleared = 0;
    struct Form : TDocumentForm {
        explicit Form(int& n) : N(n) {}
        void SizeControls(TCanvas&) override {}
        void ClearPlacedFlags() override { ++N; }
        int& N;
    };
    Doc.FormObjs.Add(std::make_unique<Form>(cleared));
    Doc.SetViewTop(0);
    EXPECT_EQ(cleared, 0);
    Doc.SetViewTop(40);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(Doc.ViewTopChanged);
    // Passes the same top of 40, so this is no new scroll, and the flag is down once the paint is
    // done.
    Paint(100, 20, 40);
    EXPECT_FALSE(Doc.ViewTopChanged);
}

} // namespace
} // namespace lectorn
