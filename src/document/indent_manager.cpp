#include "document/indent_manager.h"

#include <algorithm>

namespace lectorn {

void IndentManagerBasic::AddBand(TFreeList<IndentRec>& list, int offset, int top, int bottom,
                                 int levelTag) {
    list.Add(std::make_unique<IndentRec>(IndentRec{offset, top, bottom, levelTag}));
}

void IndentManagerBasic::ClearAll() {
    LeftList.Clear();
    RightList.Clear();
}

void IndentManagerBasic::ResetEdges(int left, int right) {
    LeftEdge = left;
    RightEdge = right;
    ListLevel = 0;
}

int IndentManagerBasic::LeftEdgeAt(int y) const {
    int best = 0;
    for (const auto& r : LeftList)
        if (r->TopY <= y && y < r->BottomY && r->Offset > best)
            best = r->Offset;
    return LeftEdge + best;
}

int IndentManagerBasic::RightEdgeAt(int y) const {
    int best = 0;
    for (const auto& r : RightList)
        if (r->TopY <= y && y < r->BottomY && r->Offset < best)
            best = r->Offset;
    return RightEdge + best;
}

int IndentManagerBasic::FloatsBottom() const {
    int bottom = 0;
    for (const auto* list : {&LeftList, &RightList})
        for (const auto& r : *list)
            if (r->LevelTag == 0)
                bottom = std::max(bottom, r->BottomY);
    return bottom;
}

void IndentManagerBasic::ClearBelow(int& leftY, int& rightY) const {
    auto lowest = [](const TFreeList<IndentRec>& list) {
        int bottom = -1;
        for (const auto& r : list)
            if (r->LevelTag == 0)
                bottom = std::max(bottom, r->BottomY);
        return bottom < 0 ? 0 : bottom + 1;
    };
    leftY = lowest(LeftList);
    rightY = lowest(RightList);
}

void IndentManagerBasic::SetListLevel(int y, int level) {
    const int current = ListLevel;
    if (current < level) {
        for (int d = current + 1; d <= level; ++d)
            AddBand(LeftList, LeftEdgeAt(y) - LeftEdge + kListIndentStep, y, kOpenBandBottom, d);
    } else if (level < current && current > 0) {
        for (const auto& r : LeftList)
            if (r->LevelTag > level) {
                r->LevelTag = 0;
                r->BottomY = y - 1;
            }
    }
    ListLevel = level;
}

int IndentManagerBasic::DeeperBottom() const {
    int a = 0;
    for (const auto& r : LeftList)
        if (r->LevelTag == ListLevel)
            a = r->Offset;
    int bottom = 0;
    for (const auto& r : LeftList)
        if (r->Offset > a)
            bottom = std::max(bottom, r->BottomY);
    return bottom + 1;
}

void IndentManagerBasic::AddFloatBlock(int y, int width, int height, int side) {
    if (side == 1)
        AddBand(LeftList, LeftEdgeAt(y) - LeftEdge + width, y, y + height, 0);
    else if (side == 3)
        AddBand(RightList, RightEdgeAt(y) - RightEdge - width, y, y + height, 0);
}

void IndentManager::AddFloatImage(int y, TFloatingBox* img) {
    if (!img)
        return;
    const int w = img->BoxWidth() + img->SideSpace();
    const int h = img->BoxHeight();
    if (img->Placement() == 3) {
        img->FloatX = LeftEdgeAt(y) - LeftEdge;
        AddBand(LeftList, img->FloatX + w, y, y + h, 0);
    } else if (img->Placement() == 4) {
        const int offset = RightEdgeAt(y) - RightEdge - w;
        AddBand(RightList, offset, y, y + h, 0);
        img->FloatX = RightEdge + offset + img->SideSpace();
    }
}

} // namespace lectorn
