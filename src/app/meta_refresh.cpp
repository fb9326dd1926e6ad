/*
 * Loads a follow-up file after a delay. MetaRefreshEvent resolves the target, notes it with the
 * file that asked and starts the timer; MetaTimerTimer loads it if that file is still shown.
 */
#include "app/meta_refresh.h"

#include "platform/files.h"
#include "util/url_path.h"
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
    const TAnchoredName named = SplitAnchor(URL);
    const std::string target = FViewer.ExpandSourceName(named.File);
    if (named.File.empty() || !BookFileExists(target))
        return;
    FRefreshFileName = AnchoredName(target, named.Anchor);
    FRefreshFromFile = FViewer.CurrentFileName();
    // Worked out in long long and capped: 3,000,000 seconds would be 3,000,000,000 ms, more than
    // an int holds.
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
