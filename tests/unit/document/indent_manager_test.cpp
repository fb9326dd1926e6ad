#include "document/indent_manager.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

struct Box : TFloatingBox {
    Box(int w, int h, int placement, int side) : W(w), H(h), P(placement), S(side) {}
    int BoxWidth() const override { return W; }
    int BoxHeight() const override { return H; }
    int SideSpace() const override { return S; }
    int Placement() const override { return P; }
    int W, H, P, S;
};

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
    m.ClearBelow(l, r);
    EXPECT_EQ(std::make_pair(l, r), std::make_pair(0, 0));
    EXPECT_EQ(m.FloatsBottom(), 0);
    EXPECT_EQ(m.DeeperBottom(), 1);
}

TEST(IndentManager, FloatsNarrowTheirBandAndStack) {
    IndentManager m;
    Init(m, 600);
    Box left(100, 50, 3, 5), second(20, 10, 3, 0), right(100, 50, 4, 5);
    m.AddFloatImage(0, &left);
    EXPECT_EQ(left.FloatX, 0);
    EXPECT_EQ(m.LeftEdgeAt(0), 105);
    EXPECT_EQ(m.LeftEdgeAt(49), 105);
    EXPECT_EQ(m.RightEdgeAt(49) - m.LeftEdgeAt(49), 495);
    EXPECT_EQ(m.LeftEdgeAt(50), 0); // the band ends
    m.AddFloatImage(0, &second);
    EXPECT_EQ(second.FloatX, 105);
    EXPECT_EQ(m.LeftEdgeAt(5), 125);
    m.AddFloatImage(0, &right);
    EXPECT_EQ(right.FloatX, 500);
    EXPECT_EQ(m.RightEdgeAt(0), 495);
    Box inline_(10, 10, 0, 0);
    m.AddFloatImage(0, &inline_); // not a float: nothing registered
    m.AddFloatImage(0, nullptr);
    EXPECT_EQ(m.LeftList.Count() + m.RightList.Count(), 3u);
    int l, r;
    m.ClearBelow(l, r);
    EXPECT_EQ(std::make_pair(l, r), std::make_pair(51, 51));
    EXPECT_EQ(m.FloatsBottom(), 50);
}

TEST(IndentManager, FloatBlocksAndEdgesWhileDrawing) {
    IndentManager m;
    Init(m, 600);
    m.AddFloatBlock(10, 206, 100, 1);
    m.AddFloatBlock(10, 106, 40, 3);
    m.AddFloatBlock(10, 50, 40, 2); // no side
    EXPECT_EQ(m.LeftEdgeAt(10), 206);
    EXPECT_EQ(m.RightEdgeAt(10), 494);
    // Drawing moves the edges; the bands keep their offsets.
    m.ResetEdges(30, 630);
    EXPECT_EQ(m.LeftEdgeAt(10), 236);
    EXPECT_EQ(m.RightEdgeAt(10), 524);
}

TEST(IndentManager, ListLevelsIndentAndClose) {
    IndentManager m;
    Init(m, 600);
    m.SetListLevel(0, 2);
    EXPECT_EQ(m.LeftEdgeAt(0), 70);
    EXPECT_EQ(m.LeftEdgeAt(5000), 70);
    m.SetListLevel(100, 1);
    EXPECT_EQ(m.LeftEdgeAt(98), 70);
    EXPECT_EQ(m.LeftEdgeAt(99), 35); // the second band closed at Y - 1
    EXPECT_EQ(m.ListLevel, 1);
    // A new level indents further than a float already covering that Y.
    Box left(100, 50, 3, 0);
    m.AddFloatImage(200, &left);
    m.SetListLevel(210, 2);
    EXPECT_EQ(m.LeftEdgeAt(210), 35 + 100 + 35);
    // DeeperBottom: left bands reaching past the current level's indentation.
    m.SetListLevel(300, 1);
    EXPECT_EQ(m.DeeperBottom(), 300);
}

} // namespace
} // namespace lectorn
