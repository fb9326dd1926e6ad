// How a viewer reads FictionBook books: their HTML through OnBookSource and, while one is
// shown, their pictures from memory through OnImageRequest. It stands before the book source
// the viewer had (the EPUB one), which reads every other file. It knows the shown book's
// contents, for the contents panel. A child of the viewer, so it lives as long as the viewer
// does.
#pragma once

#include "app/contents_panel.h"
#include "fb2/fb2_book.h"
#include "util/memory_stream.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lectorn {

class ThtmlQuen;

class TFb2ViewerSource : public QObject {
public:
    explicit TFb2ViewerSource(ThtmlQuen& viewer);

    // The viewer shows a FictionBook book.
    bool ShowsBook() const;
    // The shown book's titled sections (and notes), nested, as headings at the cursor indexes
    // of their anchors.
    std::vector<THeading> Headings() const;

private:
    std::optional<std::string> BookSource(const std::string& path);
    void Picture(const std::string& src, TMemoryStream*& stream);
    void HandPictures(); // the viewer's pictures come from the shown book

    ThtmlQuen& FViewer;
    std::function<std::optional<std::string>(const std::string&)> FOtherBooks;
    std::string FBook; // the book shown, as an absolute name
    std::unordered_map<std::string, std::string> FPictures;
    std::vector<TFb2ContentsEntry> FContents;
    TMemoryStream FPicture; // the last picture handed out
};

} // namespace lectorn
