// A cell's record of what narrows its width, as bands of document Y: left and right floats
// (images and tables) and the indentation of open list levels. Offsets are relative to the
// edges, so bands recorded during layout (edges 0 and the cell width) serve unchanged when
// drawing (edges at the cell's window x).
#pragma once

#include "host/floating_box.h"
#include "util/free_list.h"

#include <climits>
#include <map>
#include <vector>

namespace lectorn {

struct IndentRec {
    // Left list: how far the band pushes the left edge right of LeftEdge. Right list: how far
    // it pulls the right edge left, as a negative number relative to RightEdge.
    int Offset = 0;
    int TopY = 0;     // first document Y covered
    int BottomY = 0;  // first document Y below the band
    int LevelTag = 0; // list level of an open list band; 0 for floats and closed levels
};

constexpr int kOpenBandBottom = 9999999;
constexpr int kListIndentStep = 35;

class IndentManagerBasic {
public:
    virtual ~IndentManagerBasic() = default;

    void ClearAll();
    void ResetEdges(int left, int right);
    int LeftEdgeAt(int y) const;
    int RightEdgeAt(int y) const;
    int FloatsBottom() const;
    // 1 + the lowest bottom of the left (right) floats, 0 when there are none.
    void ClearBelow(int& leftY, int& rightY) const;
    void SetListLevel(int y, int level);
    int DeeperBottom() const;
    void AddFloatBlock(int y, int width, int height, TFloatSide side);

    int ColumnWidth = 0;
    int PaintClipWidth = 0;
    // Every band of the layout (drawing asks about any Y). Changed only through the methods
    // above, which keep the summaries below.
    TFreeList<IndentRec> LeftList;
    TFreeList<IndentRec> RightList;
    int ListLevel = 0;
    int LeftEdge = 0;
    int RightEdge = 0;

protected:
    void AddBand(TFreeList<IndentRec>& list, int offset, int top, int bottom, int levelTag);

private:
    // Layout asks at a Y that only grows, and a book leaves a band behind for every list and
    // blockquote it closes: asked at a Y no smaller than any asked before, only the live
    // bands, those that may still reach there, are looked at, so that a layout stays linear.
    using TLiveBands = std::vector<IndentRec*>; // in list order; open list bands stay live
    // The best offset at y: greatest on the left, least on the right, 0 without bands.
    int BestOffset(const TFreeList<IndentRec>& list, TLiveBands& live, bool left, int y) const;
    void Retire(const IndentRec& band) const;

    mutable TLiveBands FLiveLeft, FLiveRight;
    mutable int FAskedY = INT_MIN;
    // Bands no longer live on the left: the lowest bottom per offset (for DeeperBottom).
    mutable std::map<int, int> FRetiredLeft;
    // The lowest bottom of the floats and closed lists of each side, -1 without.
    int FFloatsBottomLeft = -1;
    int FFloatsBottomRight = -1;
};

class IndentManager : public IndentManagerBasic {
public:
    // Registers a left or right float with its top at y and sets its FloatX; a box in the
    // text registers nothing.
    void AddFloatImage(int y, TFloatingBox* img);
};

} // namespace lectorn
