// Reading positions (block index and offset) and the history of visited documents.
#include "viewer/html_viewer.h"
#include "viewer/scroll_bar_32.h"
#include "viewer/viewer_engine.h"

namespace lectorn {

// Packs the block's index into the upper 16 bits and the pixels scrolled into it into the lower:
// block 3, 20 pixels down, is 3 * 65536 + 20 = 196628.
int ThtmlQuen::DocPosition() {
    const int p = VerticalPos();
    if (const auto at = Doc().BlockAtY(p))
        return (at->Index << 16) | ((p - at->Top) & 0xFFFF);
    return 0;
}

// Counts from the block's present top, so a saved position still finds its block after a re-layout
// has moved it. Negative values and blocks the document doesn't have are ignored.
void ThtmlQuen::SetDocPosition(int value) {
    if (value < 0)
        return;
    const int index = value >> 16;
    if (index < int(Doc().Count()))
        ScrollTo(Doc().BlockTopY(index) + (value & 0xFFFF));
}

int ThtmlQuen::VerticalPos() const {
    return VertBar->BigPos;
}

void ThtmlQuen::SetVerticalPos(int value) {
    value = std::min(std::max(value, 0), FDocHeight - PanelHeight());
    if (value != VertBar->BigPos)
        ScrollTo(value);
}

// To be called once the new place is showing: the arguments describe the place left, while the new
// entry is read from the viewer. Entry 0 is the newest.
void ThtmlQuen::AddHistory(const std::string& oldFile, const std::string& oldTitle,
                           TDocKind oldKind, int oldPos) {
    if (FHistoryMaxCount <= 0 || FCurrentFileName.empty())
        return;
    if (oldFile == FCurrentFileName && oldKind == FDocKind && oldPos == DocPosition())
        return;
    if (!FHistory.empty() && !oldFile.empty()) {
        // The entries ahead of the one left go; that one keeps where the reader left it.
        FHistory[std::size_t(FHistoryPos)] = {oldFile, oldTitle, oldPos, oldKind};
        // With entries D, C, B, A and FHistoryPos 2, D and C go, and the new entry is put before
        // B.
        FHistory.erase(FHistory.begin(), FHistory.begin() + FHistoryPos);
    }
    FHistoryPos = 0;
    FHistory.insert(FHistory.begin(), {FCurrentFileName, FTitle, DocPosition(), FDocKind});
    // One entry is added per call and lowering the limit empties the list, so dropping the oldest
    // is enough.
    if (int(FHistory.size()) > FHistoryMaxCount)
        FHistory.erase(FHistory.begin() + FHistoryMaxCount);
    if (OnHistoryChange)
        OnHistoryChange();
}

void ThtmlQuen::SetHistoryPos(int index) {
    if (index == FHistoryPos || index < 0 || index >= int(FHistory.size()) || FProcessing)
        return;
    // The entry being left takes the current scroll position, so coming back to it returns there.
    if (!FCurrentFileName.empty())
        FHistory[std::size_t(FHistoryPos)] = {FCurrentFileName, FTitle, DocPosition(), FDocKind};
    // A copy, which stays valid whatever loading does to the list.
    const THistoryEntry entry = FHistory[std::size_t(index)];
    if (entry.File != FCurrentFileName || entry.DocKind != FDocKind)
        LoadDocument(entry.File, entry.DocKind);
    // Only after the load, as the position refers to that document's blocks.
    SetDocPosition(entry.DocPos);
    FHistoryPos = index;
    if (OnHistoryChange)
        OnHistoryChange();
}

void ThtmlQuen::SetHistoryMaxCount(int value) {
    if (value == FHistoryMaxCount || value < 0)
        return;
    if (value < FHistoryMaxCount)
        EmptyHistory();
    FHistoryMaxCount = value;
}

void ThtmlQuen::EmptyHistory() {
    const bool had = !FHistory.empty();
    FHistory.clear();
    FHistoryPos = 0;
    if (had && OnHistoryChange)
        OnHistoryChange();
}

} // namespace lectorn
