// How a viewer reads EPUB books: their joined HTML through OnBookSource, and, while one is
// shown, their pictures from its container through OnImageRequest. A child of the viewer, so
// it lives as long as the viewer does.
#pragma once

#include "epub/epub_container.h"
#include "util/memory_stream.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace lectorn {

class ThtmlQuen;

class TEpubViewerSource : public QObject {
public:
    explicit TEpubViewerSource(ThtmlQuen& viewer);

private:
    std::optional<std::string> BookSource(const std::string& path);
    void Picture(const std::string& src, TMemoryStream*& stream);

    ThtmlQuen& FViewer;
    std::unique_ptr<TEpubContainer> FContainer; // the EPUB shown
    std::string FPrefix;                        // before its pictures' entry names
    TMemoryStream FPicture;                     // the last picture handed out
};

} // namespace lectorn
