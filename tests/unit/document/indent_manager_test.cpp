/*
 * Registers floats, float blocks and list levels with an IndentManager directly, with no document,
 * and checks the edges and bottoms it reports at a given Y. Init comes first in each test because
 * the edges are absolute while the bands hold offsets from them. The last test feeds one random
 * sequence both to the manager and to TPlainBands, which keeps its bands in plain lists and scans
 * them for each answer, and compares the two after every step.
 */
#include "document/indent_manager.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace lectorn {
namespace {

// A float with fixed geometry. AddFloatImage writes the X it chose into FloatX, which the tests
// read back.
struct Box : TFloatingBox {
    Box(int w, int h, TPlacement placement, int side) : W(w), H(h), P(placement), S(side) {}
    int BoxWidth() const override { return W; }
    int BoxHeight() const override { return H; }
    int SideSpace() const override { return S; }
    TPlacement Placement() const override { return P; }
    int W, H;
    TPlacement P;
    int S;
};

// The left edge is 0, so a left band's offset and the edge it produces are the same number until
// ResetEdges moves them.
void Init(IndentManager& m, int width) {
    m.ResetEdges(0, width);
    m.ColumnWidth = width;
}

TEST(IndentManager, NoBandsMeanTheCellEdges) {
    IndentManager m;
    Init(m, 600);
    for (int y : {0, 50, 100000}) {
        EXPECT_EQ(m.LeftEdgeAt(y), 0);
        EXPECT_EQ(m.RightEdgeAt(y), 600);
    }
    int l = -1, r = -1;
    // Both outputs are overwritten even when there is nothing to clear. DeeperBottom is one more
    // than the lowest bottom found, hence 1 and not 0.
    m.ClearBelow(l, r);
    EXPECT_EQ(std::make_pair(l, r), std::make_pair(0, 0));
    EXPECT_EQ(m.FloatsBottom(), 0);
    EXPECT_EQ(m.DeeperBottom(), 1);
}

TEST(IndentManager, FloatsNarrowTheirBandAndStack) {
    IndentManager m;
    Init(m, 600);
    Box left(100, 50, TPlacement::LeftFloat, 5), second(20, 10, TPlacement::LeftFloat, 0),
        right(100, 50, TPlacement::RightFloat, 5);
    m.AddFloatImage(0, &left);
    EXPECT_EQ(left.FloatX, 0);
    // The side space counts as part of the band: 100 + 5.
    EXPECT_EQ(m.LeftEdgeAt(0), 105);
    EXPECT_EQ(m.LeftEdgeAt(49), 105);
    EXPECT_EQ(m.RightEdgeAt(49) - m.LeftEdgeAt(49), 495);
    EXPECT_EQ(m.LeftEdgeAt(50), 0); // the band ends
    m.AddFloatImage(0, &second);
    // The second float starts where the first one's band ends, at 105, and moves the edge to 125
    // over its own 10 rows only.
    EXPECT_EQ(second.FloatX, 105);
    EXPECT_EQ(m.LeftEdgeAt(5), 125);
    m.AddFloatImage(0, &right);
    // FloatX is the box's own left side, 600 - 100. The side space lies between the text and the
    // box, so the text edge is at 495.
    EXPECT_EQ(right.FloatX, 500);
    EXPECT_EQ(m.RightEdgeAt(0), 495);
    Box inline_(10, 10, TPlacement::Top, 0);
    m.AddFloatImage(0, &inline_); // not a float: nothing registered
    m.AddFloatImage(0, nullptr);
    EXPECT_EQ(m.LeftList.Count() + m.RightList.Count(), 3u);
    int l, r;
    m.ClearBelow(l, r);
    // ClearBelow answers one past the bottom of each side's floats, while FloatsBottom just below
    // gives the bottom itself, 50.
    EXPECT_EQ(std::make_pair(l, r), std::make_pair(51, 51));
    EXPECT_EQ(m.FloatsBottom(), 50);
}

TEST(IndentManager, FloatBlocksAndEdgesWhileDrawing) {
    IndentManager m;
    Init(m, 600);
    // The width passed for a float block is used as it stands, with no side space added: 206 from
    // the left, and 600 - 106 = 494 on the right.
    m.AddFloatBlock(10, 206, 100, TFloatSide::Left);
    m.AddFloatBlock(10, 106, 40, TFloatSide::Right);
    EXPECT_EQ(m.LeftEdgeAt(10), 206);
    EXPECT_EQ(m.RightEdgeAt(10), 494);
    // Drawing moves the edges; the bands keep their offsets.
    m.ResetEdges(30, 630);
    // The same offsets against the moved edges: 30 + 206 and 630 - 106.
    EXPECT_EQ(m.LeftEdgeAt(10), 236);
    EXPECT_EQ(m.RightEdgeAt(10), 524);
}

TEST(IndentManager, ListLevelsIndentAndClose) {
    IndentManager m;
    Init(m, 600);
    m.SetListLevel(0, 2);
    // Going from level 0 to 2 opens two bands, the second measured from the first: 35, then 70.
    // They have no bottom until the level drops.
    EXPECT_EQ(m.LeftEdgeAt(0), 70);
    EXPECT_EQ(m.LeftEdgeAt(5000), 70);
    m.SetListLevel(100, 1);
    EXPECT_EQ(m.LeftEdgeAt(98), 70);
    EXPECT_EQ(m.LeftEdgeAt(99), 35); // the second band closed at Y - 1
    EXPECT_EQ(m.ListLevel, 1);
    // A new level indents further than a float already covering that Y.
    Box left(100, 50, TPlacement::LeftFloat, 0);
    m.AddFloatImage(200, &left);
    m.SetListLevel(210, 2);
    // The level 1 band gives 35, the float covering Y 200 to 249 adds 100, and the new level adds
    // its own 35 on top of both.
    EXPECT_EQ(m.LeftEdgeAt(210), 35 + 100 + 35);
    // DeeperBottom: left bands reaching past the current level's indentation.
    m.SetListLevel(300, 1);
    // The level 2 band, at offset 170, closes at 299, lower than the float's 250, and the answer
    // is one more than that.
    EXPECT_EQ(m.DeeperBottom(), 300);
}

// The bands kept and searched whole, as the manager must answer.
struct TPlainBands {
    // Offsets are relative to the edges: positive in Left, negative in Right. LevelTag is the list
    // level of an open band, and 0 for floats and closed list bands.
    std::vector<IndentRec> Left, Right;
    int LeftEdge = 0, RightEdge = 600, ListLevel = 0;

    int LeftEdgeAt(int y) const {
        int best = 0;
        for (const IndentRec& r : Left)
            if (r.TopY <= y && y < r.BottomY && r.Offset > best)
                best = r.Offset;
        return LeftEdge + best;
    }
    // Right offsets are negative, so the smallest one narrows the line most, and 0 stands for no
    // band.
    int RightEdgeAt(int y) const {
        int best = 0;
        for (const IndentRec& r : Right)
            if (r.TopY <= y && y < r.BottomY && r.Offset < best)
                best = r.Offset;
        return RightEdge + best;
    }
    // Open list bands are left out, as their bottom is only a placeholder. The result is -1 when
    // no band counts, which the caller turns into 0 instead of adding one.
    static int Lowest(const std::vector<IndentRec>& list) {
        int bottom = -1;
        for (const IndentRec& r : list)
            if (r.LevelTag == 0)
                bottom = std::max(bottom, r.BottomY);
        return bottom;
    }
    int FloatsBottom() const { return std::max({0, Lowest(Left), Lowest(Right)}); }
    void SetListLevel(int y, int level) {
        if (ListLevel < level) {
            // Each pass sees the band pushed by the pass before it, so jumping several levels at
            // once stacks one step per level.
            for (int d = ListLevel + 1; d <= level; ++d)
                Left.push_back({LeftEdgeAt(y) - LeftEdge + kListIndentStep, y, kOpenBandBottom, d});
        } else if (level < ListLevel) {
            for (IndentRec& r : Left)
                if (r.LevelTag > level) {
                    // Clearing the tag makes the closed band count like a float from now on, in
                    // Lowest and so in FloatsBottom.
                    r.LevelTag = 0;
                    r.BottomY = y - 1;
                }
        }
        ListLevel = level;
    }
    // The last band tagged with the current level sets the depth, and only bands reaching strictly
    // further in count towards the bottom.
    int DeeperBottom() const {
        int a = 0, bottom = 0;
        for (const IndentRec& r : Left)
            if (r.LevelTag == ListLevel)
                a = r.Offset;
        for (const IndentRec& r : Left)
            if (r.Offset > a)
                bottom = std::max(bottom, r.BottomY);
        return bottom + 1;
    }
};

TEST(IndentManager, ManyBandsAnswerAsSearchingThemAllWould) {
    // A long layout: lists and quotes opened and closed, floats of both sides, each asked
    // about at the layout's Y as it grows and, as drawing does, at Y already passed.
    std::mt19937 random(7);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    IndentManager m;
    Init(m, 600);
    TPlainBands plain;
    // Each box has its own allocation, so the pointers handed to the manager stay valid while the
    // vector grows.
    std::vector<std::unique_ptr<Box>> boxes;
    int y = 0;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        // About a third of the steps leave Y where it is, so several bands can start at the same
        // Y.
        y += pick(3) == 0 ? 0 : pick(40);
        switch (pick(4)) {
        case 0: {
            const int level = pick(4);
            m.SetListLevel(y, level);
            plain.SetListLevel(y, level);
            break;
        }
        case 1: {
            // The height is at least 1, so a float's band covers at least one row, while its width
            // may be 0.
            auto& box = boxes.emplace_back(
                std::make_unique<Box>(pick(120), 1 + pick(300), TPlacement(3 + pick(2)), pick(6)));
            const int w = box->W + box->S;
            if (box->P == TPlacement::LeftFloat)
                plain.Left.push_back({plain.LeftEdgeAt(y) - plain.LeftEdge + w, y, y + box->H, 0});
            else
                plain.Right.push_back(
                    {plain.RightEdgeAt(y) - plain.RightEdge - w, y, y + box->H, 0});
            m.AddFloatImage(y, box.get());
            break;
        }
        default:
            break;
        }
        // Asks at the current Y, up to 49 below it, and anywhere from 0 to it.
        for (const int at : {y, y + pick(50), pick(y + 1)}) {
            ASSERT_EQ(m.LeftEdgeAt(at), plain.LeftEdgeAt(at)) << at;
            ASSERT_EQ(m.RightEdgeAt(at), plain.RightEdgeAt(at)) << at;
        }
        int l, r;
        m.ClearBelow(l, r);
        const int pl = TPlainBands::Lowest(plain.Left), pr = TPlainBands::Lowest(plain.Right);
        ASSERT_EQ(std::make_pair(l, r), std::make_pair(pl < 0 ? 0 : pl + 1, pr < 0 ? 0 : pr + 1));
        ASSERT_EQ(m.FloatsBottom(), plain.FloatsBottom());
        ASSERT_EQ(m.DeeperBottom(), plain.DeeperBottom());
    }
    // The manager keeps its closed bands as well, since drawing asks about Y values already
    // passed.
    EXPECT_EQ(m.LeftList.Count(), plain.Left.size());
}

} // namespace
} // namespace lectorn
