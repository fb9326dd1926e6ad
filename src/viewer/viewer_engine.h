// What the viewer keeps to itself: its document and the document's anchors. Only the viewer's
// own files (and the tests' probe) include this.
#pragma once

#include "builder/builder.h"
#include "document/section_list.h"
#include "document/section_text.h"
#include "platform/text_fold.h"
#include "viewer/html_viewer.h"

#include <QScrollBar>

namespace lectorn {

// The document's text as a search reads it: gathered at the first search of a document,
// folded once for each set of options in turn (viewer_search.cpp).
struct TSearchText {
    // Each block's text in text order, copied in the units it is held in (a re-layout may
    // drop a block it cannot lay out).
    struct TPiece {
        int Cursor = 0;
        std::unique_ptr<TSectionText> Text;
    };
    std::optional<unsigned> Document; // the viewer's document serial it was gathered from
    std::vector<TPiece> Pieces;
    std::size_t Chars = 0; // in all the pieces
    std::optional<TFoldOptions> FoldedWith;
    TFoldedText Folded;
};

struct ThtmlQuen::TEngine {
    TSectionList Document;
    TAnchorList Anchors;
    TSearchText Search;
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
