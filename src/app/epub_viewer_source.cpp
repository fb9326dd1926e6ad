#include "app/epub_viewer_source.h"

#include "epub/epub_book.h"
#include "util/string_helpers.h"
#include "viewer/html_viewer.h"

namespace lectorn {

TEpubViewerSource::TEpubViewerSource(ThtmlQuen& viewer) : QObject(&viewer), FViewer(viewer) {
    viewer.OnBookSource = [this](const std::string& path) { return BookSource(path); };
}

std::optional<std::string> TEpubViewerSource::BookSource(const std::string& path) {
    if (!IsEpubFile(path)) {
        // Other books' pictures are files beside them.
        FViewer.OnImageRequest = nullptr;
        FContainer.reset();
        return std::nullopt;
    }
    auto container = TEpubContainer::OpenFile(path);
    const std::string prefix = path + "!/";
    std::string html = ReadEpubBook(*container, prefix).Html;
    FContainer = std::move(container);
    FPrefix = prefix;
    FViewer.OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
        Picture(src, stream);
    };
    return html;
}

void TEpubViewerSource::Picture(const std::string& src, TMemoryStream*& stream) {
    // SVG is not drawn: the missing-picture placeholder stands for it, as for any entry the
    // container lacks.
    if (!FContainer || src.compare(0, FPrefix.size(), FPrefix) != 0 ||
        UpperExtension(src) == ".SVG")
        return;
    if (auto bytes = FContainer->Read(src.substr(FPrefix.size()))) {
        FPicture.Data = std::move(*bytes);
        stream = &FPicture;
    }
}

} // namespace lectorn
