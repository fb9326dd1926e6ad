// What the viewer keeps to itself: its document and the document's anchors. Only the viewer's
// own files (and the tests' probe) include this.
#pragma once

#include "builder/builder.h"
#include "document/section_list.h"
#include "platform/text_fold.h"
#include "viewer/html_viewer.h"

#include <QScrollBar>

namespace lectorn {

// The document's text as a search reads it: gathered at the first search of a document,
// folded once for each set of options in turn (viewer_search.cpp).
struct TSearchText {
    // Each block's text in text order, where it stands in Chars.
    struct TPiece {
        int Cursor = 0;
        std::size_t Offset = 0, Length = 0;
    };
    std::optional<unsigned> Document; // the viewer's document serial it was gathered from
    std::u32string Chars;
    std::vector<TPiece> Pieces;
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
