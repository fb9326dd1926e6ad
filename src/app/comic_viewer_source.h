// How a viewer reads comic books (.cbz): their HTML of one picture a page through
// OnBookSource and, while one is shown, their pages from the container through OnImageRequest,
// each read again whenever it is decoded so that only the pages near the view are held
// decoded. It turns pages (Page Down and Space, Page Up and Shift+Space), tells the page shown
// and keeps the place as a page. Every other file goes on to the book source the viewer had
// before. A child of the viewer, so it lives as long as the viewer does.
#pragma once

#include "app/reading_places.h"
#include "epub/epub_container.h"
#include "util/memory_stream.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lectorn {

class ThtmlQuen;

class TComicViewerSource : public QObject {
public:
    explicit TComicViewerSource(ThtmlQuen& viewer);

    // The viewer shows a comic book.
    bool ShowsBook() const;
    // The shown book's pages; 0 when none is shown.
    int PageCount() const;
    // The page at the top of the view (from 1), the last one once the view has reached the
    // book's end; 0 when no comic book is shown.
    int ShownPage();
    // The top of page n to the top of the view; false when it is no page of the shown book.
    bool TurnTo(int page);
    // "Page 3 of 20", for the status line; empty when no comic book is shown.
    std::string PageText();
    // The place to keep for the shown book: the shown page's top, and the page's entry name.
    std::optional<TSavedPlace> ShownPlace();
    // The cursor index of a kept page of the shown book; none for an entry it lacks.
    std::optional<int> IndexOf(const TSpinePlace& place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::string> BookSource(const std::string& path);
    void Picture(const std::string& src, TMemoryStream*& stream);
    void HandPictures();
    void Forget();
    // The cursor index of each page's start, in order (found once a document).
    const std::vector<int>& Starts();

    ThtmlQuen& FViewer;
    std::function<std::optional<std::string>(const std::string&)> FNext;
    // The book shown; shared with the pictures in the cache, which read their pages from it.
    std::shared_ptr<const TEpubContainer> FContainer;
    std::string FBook; // as an absolute name; empty for none
    std::vector<std::string> FPages;
    std::vector<int> FStarts;
    TMemoryStream FPicture; // the last page handed out
};

} // namespace lectorn
