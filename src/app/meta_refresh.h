// META refresh: after a load whose META asked for it, the target is loaded once the delay
// has passed, unless the reader has moved to another file meanwhile.
#pragma once

#include <string>

class QTimer;

namespace lectorn {

class ThtmlQuen;

class TMetaRefresh {
public:
    // timer is the window's single-shot refresh timer; its timeout is to call MetaTimerTimer.
    TMetaRefresh(ThtmlQuen& viewer, QTimer& timer);

    // The viewer's refresh event: URL is resolved as a link of the shown document; an existing
    // target (re)starts the timer, anything else is ignored.
    void MetaRefreshEvent(int Delay, const std::string& URL);
    // Loads the target when the viewer still shows the file that asked; true when it did.
    // A target gone meanwhile raises the viewer's "Can't locate file: ".
    bool MetaTimerTimer();

    const std::string& RefreshFileName() const { return FRefreshFileName; }
    const std::string& RefreshFromFile() const { return FRefreshFromFile; }

private:
    ThtmlQuen& FViewer;
    QTimer& FTimer;
    std::string FRefreshFileName;
    std::string FRefreshFromFile;
};

} // namespace lectorn
