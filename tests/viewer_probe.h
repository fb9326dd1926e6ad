// For tests and benchmarks only: what the viewer keeps to itself (its document and anchors,
// its panel and bars, itself as its document's host), reached as the viewer's own files do.
// The application has the viewer's public interface alone.
#pragma once

#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/scroll_bar_32.h"
#include "viewer/viewer_engine.h"

namespace lectorn {

struct TViewerProbe {
    static TSectionList& Document(ThtmlQuen& viewer) { return viewer.Doc(); }
    static const TAnchorList& Anchors(ThtmlQuen& viewer) { return viewer.FEngine->Anchors; }
    static TDocumentHost& Host(ThtmlQuen& viewer) { return viewer; }
    // The panel the document is painted on and the mouse is read from.
    static QWidget* Panel(ThtmlQuen& viewer) { return viewer.ViewPanel; }
    static T32ScrollBar* VertBar(ThtmlQuen& viewer) { return viewer.VertBar; }
    static QScrollBar* HorzBar(ThtmlQuen& viewer) { return viewer.HorzBar; }
};

} // namespace lectorn
