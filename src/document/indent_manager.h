// A cell's record of what narrows its width, as bands of document Y: left and right floats
// (images and tables) and the indentation of open list levels. Offsets are relative to the
// edges, so bands recorded during layout (edges 0 and the cell width) serve unchanged when
// drawing (edges at the cell's window x).
#pragma once

#include "util/free_list.h"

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

// What a floating box tells the manager about itself (inline images implement it).
class TFloatingBox {
public:
    virtual ~TFloatingBox() = default;
    virtual int BoxWidth() const = 0;
    virtual int BoxHeight() const = 0;
    virtual int SideSpace() const = 0;
    // 0 top, 1 middle, 2 bottom, 3 left float, 4 right float.
    virtual int Placement() const = 0;
    // X of the float relative to the cell's left edge, set when it is registered.
    int FloatX = 0;
};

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
    // Side 1 is left, 3 right; anything else registers nothing.
    void AddFloatBlock(int y, int width, int height, int side);

    int ColumnWidth = 0;
    int PaintClipWidth = 0;
    TFreeList<IndentRec> LeftList;
    TFreeList<IndentRec> RightList;
    int ListLevel = 0;
    int LeftEdge = 0;
    int RightEdge = 0;

protected:
    void AddBand(TFreeList<IndentRec>& list, int offset, int top, int bottom, int levelTag);
};

class IndentManager : public IndentManagerBasic {
public:
    // Registers a left (placement 3) or right (4) float with its top at y and sets its FloatX;
    // anything else registers nothing.
    void AddFloatImage(int y, TFloatingBox* img);
};

} // namespace lectorn
