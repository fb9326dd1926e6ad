// How a viewer reads EPUB books: their joined HTML through OnBookSource, and, while one is
// shown, their pictures from its container through OnImageRequest. It knows the shown book's
// spine and table of contents, so that the application can list the contents, keep places as
// spine item and character, and open the items outside the flow ("book.epub!/entry") when
// linked. A child of the viewer, so it lives as long as the viewer does.
#pragma once

#include "app/contents_panel.h"
#include "app/reading_places.h"
#include "epub/epub_container.h"
#include "epub/epub_package.h"
#include "util/memory_stream.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lectorn {

class ThtmlQuen;

class TEpubViewerSource : public QObject {
public:
    explicit TEpubViewerSource(ThtmlQuen& viewer);

    // The viewer shows an EPUB book's flow; or one of its items outside the flow on its own.
    bool ShowsBook() const;
    bool ShowsPart() const;
    // The book file of what is shown, a book or a part of one ("" for anything else).
    const std::string& Book() const { return FBook; }
    // The shown book's table of contents, nested, as headings at the cursor indexes of their
    // targets; entries whose targets are not in the flow are left out.
    std::vector<THeading> Headings() const;
    // The spine item holding a cursor index of the shown book, and the index within it.
    std::optional<TSpinePlace> SpinePlaceOf(int index) const;
    // The cursor index of a spine place in the shown book; none for an item it lacks.
    std::optional<int> IndexOf(const TSpinePlace& place) const;
    // A link the viewer does not follow itself: from the shown EPUB book to one of its parts,
    // or back (which loads with LoadHtmlFile).
    bool IsBookLink(const std::string& src) const;

private:
    std::optional<std::string> BookSource(const std::string& path);
    void Picture(const std::string& src, TMemoryStream*& stream);
    // The cursor index of an anchor of the shown document.
    std::optional<int> AnchorIndex(const std::string& name) const;

    ThtmlQuen& FViewer;
    std::unique_ptr<TEpubContainer> FContainer; // the EPUB shown
    std::string FBook;                          // its file, as an absolute name
    std::string FPart;                          // the entry shown on its own, if any
    std::vector<std::string> FItems;            // its linear spine items, in order
    std::vector<TEpubTocEntry> FContents;
    TMemoryStream FPicture; // the last picture handed out
};

} // namespace lectorn
