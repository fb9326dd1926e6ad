/*
 * Keeps the bands that floats and lists take from either side of the text, and gives the edges
 * left for text at a height y. AddBand puts each band in a full list and a live list; as the
 * heights asked move down, BestOffset drops ended bands from the live one, so these const queries
 * change shared state. ClearAll drops the bands, ResetEdges sets the edges and list level, and
 * neither does the other's part.
 */
#include "document/indent_manager.h"

#include <algorithm>

namespace lectorn {

void IndentManagerBasic::AddBand(TFreeList<IndentRec>& list, int offset, int top, int bottom,
                                 int levelTag) {
    // The list owns the record and the live list only points at it, so both must be cleared
    // together. The side is told by address: list has to be LeftList or RightList itself.
    IndentRec* band =
        list.Add(std::make_unique<IndentRec>(IndentRec{offset, top, bottom, levelTag}));
    const bool left = &list == &LeftList;
    (left ? FLiveLeft : FLiveRight).push_back(band);
    if (levelTag == 0) {
        int& lowest = left ? FFloatsBottomLeft : FFloatsBottomRight;
        lowest = std::max(lowest, bottom);
    }
}

void IndentManagerBasic::ClearAll() {
    LeftList.Clear();
    RightList.Clear();
    FLiveLeft.clear();
    FLiveRight.clear();
    FRetiredLeft.clear();
    FAskedY = INT_MIN;
    FFloatsBottomLeft = FFloatsBottomRight = -1;
}

void IndentManagerBasic::ResetEdges(int left, int right) {
    LeftEdge = left;
    RightEdge = right;
    ListLevel = 0;
}

void IndentManagerBasic::Retire(const IndentRec& band) const {
    // One entry per offset is enough: bands at offset 30 ending at 100 and 140 leave 30 with 140.
    auto [it, added] = FRetiredLeft.emplace(band.Offset, band.BottomY);
    if (!added)
        it->second = std::max(it->second, band.BottomY);
}

int IndentManagerBasic::BestOffset(const TFreeList<IndentRec>& list, TLiveBands& live, bool left,
                                   int y) const {
    int best = 0;
    // The bottom is exclusive: a band from 10 to 30 counts at 29 but not at 30. Left offsets grow
    // inwards from 0, right ones fall below it.
    auto better = [&](const IndentRec& r) {
        return r.TopY <= y && y < r.BottomY && (left ? r.Offset > best : r.Offset < best);
    };
    if (y < FAskedY) {
        // Drawing, or a look back: every band.
        for (const auto& r : list)
            if (better(*r))
                best = r->Offset;
        return best;
    }
    FAskedY = y;
    // A float or closed list ending at or above y reaches no Y asked from now on.
    std::size_t kept = 0;
    for (IndentRec* r : live) {
        // Open lists stay live whatever their bottom, because SetListLevel and DeeperBottom look
        // for them there. Only left bands are retired, as DeeperBottom asks about no others.
        if (r->LevelTag == 0 && r->BottomY <= y) {
            if (left)
                Retire(*r);
            continue;
        }
        if (better(*r))
            best = r->Offset;
        live[kept++] = r;
    }
    live.resize(kept);
    return best;
}

int IndentManagerBasic::LeftEdgeAt(int y) const {
    return LeftEdge + BestOffset(LeftList, FLiveLeft, true, y);
}

int IndentManagerBasic::RightEdgeAt(int y) const {
    return RightEdge + BestOffset(RightList, FLiveRight, false, y);
}

int IndentManagerBasic::FloatsBottom() const {
    return std::max({0, FFloatsBottomLeft, FFloatsBottomRight});
}

void IndentManagerBasic::ClearBelow(int& leftY, int& rightY) const {
    leftY = FFloatsBottomLeft < 0 ? 0 : FFloatsBottomLeft + 1;
    rightY = FFloatsBottomRight < 0 ? 0 : FFloatsBottomRight + 1;
}

void IndentManagerBasic::SetListLevel(int y, int level) {
    const int current = ListLevel;
    if (current < level) {
        // The edge is asked again for each level and so takes in the band just added, which nests
        // each level one step further than the last.
        for (int d = current + 1; d <= level; ++d)
            AddBand(LeftList, LeftEdgeAt(y) - LeftEdge + kListIndentStep, y, kOpenBandBottom, d);
    } else if (level < current && current > 0) {
        // Open list bands are all live.
        for (IndentRec* r : FLiveLeft)
            if (r->LevelTag > level) {
                // Tag 0 makes the closed list count as a float from here on, so the next query at
                // y or below drops it.
                r->LevelTag = 0;
                r->BottomY = y - 1;
                FFloatsBottomLeft = std::max(FFloatsBottomLeft, r->BottomY);
            }
    }
    ListLevel = level;
}

int IndentManagerBasic::DeeperBottom() const {
    int a = 0;
    int bottom = 0;
    if (ListLevel == 0) {
        // The current level's band is a float or closed list: any band may be it.
        for (const auto& r : LeftList)
            if (r->LevelTag == ListLevel)
                a = r->Offset;
        for (const auto& r : LeftList)
            if (r->Offset > a)
                bottom = std::max(bottom, r->BottomY);
        return bottom + 1;
    }
    // Open list bands are all live, in list order.
    for (const IndentRec* r : FLiveLeft)
        if (r->LevelTag == ListLevel)
            a = r->Offset;
    for (const IndentRec* r : FLiveLeft)
        if (r->Offset > a)
            bottom = std::max(bottom, r->BottomY);
    // Bands dropped from the live list still count. With a at 30 and entries 30 to 200 and 60 to
    // 140, only the 140 is taken, as upper_bound skips offset 30 itself.
    for (auto it = FRetiredLeft.upper_bound(a); it != FRetiredLeft.end(); ++it)
        bottom = std::max(bottom, it->second);
    return bottom + 1;
}

void IndentManagerBasic::AddFloatBlock(int y, int width, int height, TFloatSide side) {
    if (side == TFloatSide::Left)
        AddBand(LeftList, LeftEdgeAt(y) - LeftEdge + width, y, y + height, 0);
    else
        AddBand(RightList, RightEdgeAt(y) - RightEdge - width, y, y + height, 0);
}

void IndentManager::AddFloatImage(int y, TFloatingBox* img) {
    if (!img)
        return;
    const int w = img->BoxWidth() + img->SideSpace();
    const int h = img->BoxHeight();
    if (img->Placement() == TPlacement::LeftFloat) {
        img->FloatX = LeftEdgeAt(y) - LeftEdge;
        AddBand(LeftList, img->FloatX + w, y, y + h, 0);
    } else if (img->Placement() == TPlacement::RightFloat) {
        // The edge is asked before the band is added, or the image would be pushed in by itself.
        // With a free right edge at 600, a width of 100 and a side space of 10, offset is -110 and
        // FloatX 500.
        const int offset = RightEdgeAt(y) - RightEdge - w;
        AddBand(RightList, offset, y, y + h, 0);
        img->FloatX = RightEdge + offset + img->SideSpace();
    }
}

} // namespace lectorn
