/*
 * Turns a refresh request into one delayed load: MetaRefreshEvent keeps the target and the file
 * that asked and starts the timer, and MetaTimerTimer loads the target if that file is still the
 * current one.
 */
#include "app/meta_refresh.h"

#include "platform/files.h"
#include "viewer/html_viewer.h"

#include <QTimer>

#include <algorithm>
#include <climits>

namespace lectorn {

TMetaRefresh::TMetaRefresh(ThtmlQuen& viewer, QTimer& timer) : FViewer(viewer), FTimer(timer) {
    FTimer.setSingleShot(true);
}

void TMetaRefresh::MetaRefreshEvent(int Delay, const std::string& URL) {
    // Like a link of the document: beside the book, ignoring letter case, "#anchor" kept.
    std::string file = URL, anchor;
    if (const std::size_t hash = file.find('#'); hash != std::string::npos) {
        anchor = file.substr(hash);
        file.erase(hash);
    }
    const std::string target = FViewer.ExpandSourceName(file);
    if (file.empty() || !BookFileExists(target))
        return;
    FRefreshFileName = target + anchor;
    FRefreshFromFile = FViewer.CurrentFileName();
    // The delay is multiplied as long long and capped at INT_MAX: 3000000 seconds are 3000000000
    // milliseconds, more than the timer's int holds.
    FTimer.start(int(std::min<long long>(Delay * 1000LL, INT_MAX)));
}

bool TMetaRefresh::MetaTimerTimer() {
    FTimer.stop();
    if (FViewer.CurrentFileName() != FRefreshFromFile)
        return false;
    FViewer.LoadHtmlFile(FRefreshFileName);
    return true;
}

} // namespace lectorn
