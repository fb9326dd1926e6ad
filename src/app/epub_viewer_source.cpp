#include "app/epub_viewer_source.h"

#include "epub/epub_book.h"
#include "platform/files.h"
#include "util/string_helpers.h"
#include "util/url_path.h"
#include "viewer/html_viewer.h"

#include <QFileInfo>

namespace lectorn {
namespace {

// The book and entry of a part's name; none for the name of a file (which may hold "!/").
std::optional<TPartName> PartOf(const std::string& name) {
    if (QFileInfo(QString::fromStdString(name)).isFile())
        return std::nullopt;
    return SplitPartName(name);
}

} // namespace

TEpubViewerSource::TEpubViewerSource(ThtmlQuen& viewer) : QObject(&viewer), FViewer(viewer) {
    viewer.OnBookSource = [this](const std::string& path) { return BookSource(path); };
}

bool TEpubViewerSource::ShowsBook() const {
    return FContainer && FPart.empty() && FViewer.CurrentFileName() == FBook;
}

bool TEpubViewerSource::ShowsPart() const {
    return FContainer && !FPart.empty() && FViewer.CurrentFileName() == PartName(FBook, FPart);
}

std::optional<std::string> TEpubViewerSource::BookSource(const std::string& path) {
    const auto part = PartOf(path);
    const std::string file = AbsolutePath(part ? part->Book : path);
    if (!IsEpubFile(file)) {
        // Other books' pictures are files beside them.
        FViewer.OnImageRequest = nullptr;
        FContainer.reset();
        FBook.clear();
        FPart.clear();
        return std::nullopt;
    }
    // Nothing changes until the new document is read: an error leaves the shown one as it was.
    std::unique_ptr<TEpubContainer> opened;
    if (!FContainer || file != FBook)
        opened = TEpubContainer::OpenFile(file);
    const TEpubContainer& container = opened ? *opened : *FContainer;
    std::string html;
    TEpubBook book;
    if (part) {
        auto item = ReadEpubItem(container, file, part->Entry);
        if (!item)
            return std::nullopt; // no item outside the flow: the viewer says it is missing
        html = std::move(*item);
    } else {
        book = ReadEpubBook(container, file);
        html = std::move(book.Html);
    }
    if (opened) {
        FContainer = std::move(opened);
        FItems.clear();
        FContents.clear();
    }
    FBook = file;
    FPart = part ? part->Entry : std::string();
    if (!part) {
        FItems = std::move(book.Items);
        FContents = std::move(book.Contents);
    }
    FViewer.OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
        Picture(src, stream);
    };
    return html;
}

void TEpubViewerSource::Picture(const std::string& src, TMemoryStream*& stream) {
    // SVG is not drawn: the missing-picture placeholder stands for it, as for any entry the
    // container lacks.
    const std::string prefix = PartName(FBook, {});
    if (!FContainer || src.compare(0, prefix.size(), prefix) != 0 || UpperExtension(src) == ".SVG")
        return;
    if (auto bytes = FContainer->Read(src.substr(prefix.size()))) {
        FPicture.Data = std::move(*bytes);
        stream = &FPicture;
    }
}

std::optional<int> TEpubViewerSource::AnchorIndex(const std::string& name) const {
    return FViewer.AnchorIndex(name);
}

std::vector<THeading> TEpubViewerSource::Headings() const {
    std::vector<THeading> headings;
    if (!ShowsBook())
        return headings;
    for (const TEpubTocEntry& e : FContents)
        if (const auto index = AnchorIndex(EpubAnchorName(e.Path, e.Fragment)))
            headings.push_back({e.Level + 1, e.Title, *index});
    return headings;
}

std::optional<TSpinePlace> TEpubViewerSource::SpinePlaceOf(int index) const {
    if (!ShowsBook() || index < 0)
        return std::nullopt;
    // Item starts rise through the book: the last one at or before the index holds it.
    std::optional<TSpinePlace> place;
    for (const std::string& item : FItems) {
        const auto start = AnchorIndex(EpubAnchorName(item, {}));
        if (!start)
            continue;
        if (*start > index)
            break;
        place = TSpinePlace{item, index - *start};
    }
    return place;
}

std::optional<int> TEpubViewerSource::IndexOf(const TSpinePlace& place) const {
    if (!ShowsBook() || place.Char < 0)
        return std::nullopt;
    for (const std::string& item : FItems)
        if (item == place.Item)
            if (const auto start = AnchorIndex(EpubAnchorName(item, {})))
                return *start + place.Char;
    return std::nullopt;
}

bool TEpubViewerSource::IsBookLink(const std::string& src) const {
    // Only the links the shown book's own items were given: its parts, and the book from them.
    const std::string name = SplitAnchor(src).File;
    const std::string parts = PartName(FBook, {});
    return FContainer && (name == FBook || name.compare(0, parts.size(), parts) == 0);
}

} // namespace lectorn
