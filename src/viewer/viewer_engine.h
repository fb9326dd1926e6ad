// What the viewer keeps to itself: its document and the document's anchors. Only the viewer's
// own files (and the tests' probe) include this.
#pragma once

#include "builder/builder.h"
#include "document/section_list.h"
#include "viewer/html_viewer.h"

#include <QScrollBar>

namespace lectorn {

struct ThtmlQuen::TEngine {
    TSectionList Document;
    TAnchorList Anchors;
};

inline TSectionList& ThtmlQuen::Doc() {
    return FEngine->Document;
}

inline const TSectionList& ThtmlQuen::Doc() const {
    return FEngine->Document;
}

inline int ThtmlQuen::DocY(int panelY) const {
    return panelY + Doc().ViewTop - FMarginHeight;
}

} // namespace lectorn
