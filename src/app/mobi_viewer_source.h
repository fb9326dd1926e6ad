// How a viewer reads Kindle books (MOBI, AZW, AZW3, PRC): their HTML through OnBookSource and,
// while one is shown, their pictures from memory through OnImageRequest. It knows the shown
// book's table of contents for the contents panel. Every other file goes on to the book source
// the viewer had before (the EPUB one), so that each kind of book keeps its own reader. A
// child of the viewer, so it lives as long as the viewer does.
#pragma once

#include "app/contents_panel.h"
#include "mobi/mobi_book.h"
#include "util/memory_stream.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lectorn {

class ThtmlQuen;

class TMobiViewerSource : public QObject {
public:
    explicit TMobiViewerSource(ThtmlQuen& viewer);

    // The viewer shows a Kindle book.
    bool ShowsBook() const;
    // The shown book's table of contents as headings at the cursor indexes of their targets;
    // for a book without one, its headings.
    std::vector<THeading> Headings() const;

private:
    std::optional<std::string> BookSource(const std::string& path);
    void Picture(const std::string& src, TMemoryStream*& stream);

    ThtmlQuen& FViewer;
    std::function<std::optional<std::string>(const std::string&)> FNext;
    std::string FBook; // the book shown, as an absolute name; empty for none
    std::vector<TMobiTocEntry> FContents;
    std::unordered_map<std::string, std::string> FPictures;
    TMemoryStream FPicture; // the last picture handed out
};

} // namespace lectorn
