// Reading positions (block index and offset) and the history of visited documents.
#include "viewer/html_viewer.h"
#include "viewer/scroll_bar_32.h"

namespace lectorn {

// Packs a reading position into one int: the block found at the top of the view in the high 16
// bits, the pixels scrolled into it in the low 16. Block 3 scrolled by 40 gives 3 * 65536 + 40 =
// 196648. With no block there the result is 0.
int ThtmlQuen::DocPosition() {
    const int p = VerticalPos();
    if (const auto at = SectionList.BlockAtY(p))
        return (at->Index << 16) | ((p - at->Top) & 0xFFFF);
    return 0;
}

void ThtmlQuen::SetDocPosition(int value) {
    // A negative value, or below an index past the last block, leaves the view where it is.
    if (value < 0)
        return;
    const int index = value >> 16;
    if (index < int(SectionList.Count()))
        ScrollTo(SectionList.BlockTopY(index) + (value & 0xFFFF));
}

int ThtmlQuen::VerticalPos() const {
    return VertBar->BigPos;
}

void ThtmlQuen::SetVerticalPos(int value) {
    value = std::min(std::max(value, 0), FDocHeight - PanelHeight());
    if (value != VertBar->BigPos)
        ScrollTo(value);
}

void ThtmlQuen::AddHistory(const std::string& oldFile, const std::string& oldTitle,
                           TDocKind oldKind, int oldPos) {
    if (FHistoryMaxCount <= 0 || FCurrentFileName.empty())
        return;
    if (oldFile == FCurrentFileName && oldKind == FDocKind && oldPos == DocPosition())
        return;
    // The current entry takes the place being left, then everything newer is dropped, as a new
    // visit ends the way forward. With D, C, B, A and FHistoryPos 2, D and C go, and the new
    // document E makes it E, B, A.
    if (!FHistoryFiles.empty() && !oldFile.empty()) {
        const auto i = std::size_t(FHistoryPos);
        FHistoryFiles[i] = oldFile;
        FHistoryTitles[i] = oldTitle;
        FHistoryPositions[i] = {oldPos, oldKind};
        FHistoryFiles.erase(FHistoryFiles.begin(), FHistoryFiles.begin() + FHistoryPos);
        FHistoryTitles.erase(FHistoryTitles.begin(), FHistoryTitles.begin() + FHistoryPos);
        FHistoryPositions.erase(FHistoryPositions.begin(), FHistoryPositions.begin() + FHistoryPos);
    }
    FHistoryPos = 0;
    // Index 0 is the newest entry. The three lists run in parallel and must change together.
    FHistoryFiles.insert(FHistoryFiles.begin(), FCurrentFileName);
    FHistoryTitles.insert(FHistoryTitles.begin(), FTitle);
    FHistoryPositions.insert(FHistoryPositions.begin(), {DocPosition(), FDocKind});
    // One entry was added, so removing one restores the limit.
    if (int(FHistoryFiles.size()) > FHistoryMaxCount) {
        const auto n = std::size_t(FHistoryMaxCount);
        FHistoryFiles.erase(FHistoryFiles.begin() + std::ptrdiff_t(n));
        FHistoryTitles.erase(FHistoryTitles.begin() + std::ptrdiff_t(n));
        FHistoryPositions.erase(FHistoryPositions.begin() + std::ptrdiff_t(n));
    }
    if (OnHistoryChange)
        OnHistoryChange();
}

void ThtmlQuen::SetHistoryPos(int index) {
    if (index == FHistoryPos || index < 0 || index >= int(FHistoryFiles.size()) || FProcessing)
        return;
    // Saves the place being left before loading replaces the file name, title and position it is
    // made from.
    if (!FCurrentFileName.empty()) {
        const auto i = std::size_t(FHistoryPos);
        FHistoryFiles[i] = FCurrentFileName;
        FHistoryTitles[i] = FTitle;
        FHistoryPositions[i] = {DocPosition(), FDocKind};
    }
    const std::string file = FHistoryFiles[std::size_t(index)];
    const PositionObj pos = FHistoryPositions[std::size_t(index)];
    // An entry in the same document needs just the scroll below, no reload.
    if (file != FCurrentFileName || pos.DocKind != FDocKind)
        LoadDocument(file, pos.DocKind);
    SetDocPosition(pos.DocPos);
    FHistoryPos = index;
    if (OnHistoryChange)
        OnHistoryChange();
}

void ThtmlQuen::SetHistoryMaxCount(int value) {
    if (value == FHistoryMaxCount || value < 0)
        return;
    // AddHistory trims one entry at a time, so a list longer than the new limit must not remain.
    if (value < FHistoryMaxCount)
        EmptyHistory();
    FHistoryMaxCount = value;
}

void ThtmlQuen::EmptyHistory() {
    const bool had = !FHistoryFiles.empty();
    FHistoryFiles.clear();
    FHistoryTitles.clear();
    FHistoryPositions.clear();
    FHistoryPos = 0;
    if (had && OnHistoryChange)
        OnHistoryChange();
}

} // namespace lectorn
