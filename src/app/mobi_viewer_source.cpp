/*
 * Puts a Kindle reader in front of the viewer's existing book source. BookSource either reads the
 * book and keeps its contents and pictures, or passes the path on and forgets them. Picture and
 * Headings then answer from what was kept.
 */
#include "app/mobi_viewer_source.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "util/string_helpers.h"
#include "util/url_path.h"
#include "viewer/html_viewer.h"

namespace lectorn {

// The earlier source is moved into FNext before the body replaces it; the other way round, FNext
// would call this object again.
TMobiViewerSource::TMobiViewerSource(ThtmlQuen& viewer)
    : QObject(&viewer), FViewer(viewer), FNext(std::move(viewer.OnBookSource)) {
    viewer.OnBookSource = [this](const std::string& path) { return BookSource(path); };
}

bool TMobiViewerSource::ShowsBook() const {
    return !FBook.empty() && FViewer.CurrentFileName() == FBook;
}

std::optional<std::string> TMobiViewerSource::BookSource(const std::string& path) {
    const std::string file = AbsolutePath(path);
    if (SplitPartName(path) || !IsMobiFile(file)) {
        // Forgotten only once the other source has read its book: an error there leaves the
        // shown one as it was.
        auto html = FNext ? FNext(path) : std::nullopt;
        FBook.clear();
        FContents.clear();
        FPictures.clear();
        return html;
    }
    // Read into a local first: if this throws, the fields still describe the book shown.
    TMobiBook book = ReadMobiBook(file);
    FBook = file;
    FContents = std::move(book.Contents);
    FPictures = std::move(book.Pictures);
    FViewer.OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
        Picture(src, stream);
    };
    return std::move(book.Html);
}

void TMobiViewerSource::Picture(const std::string& src, TMemoryStream*& stream) {
    // Every SRC the book's HTML has names one of its pictures, or nothing.
    const auto it = FPictures.find(src);
    if (it == FPictures.end())
        return;
    // The viewer gets a pointer, so the data lives in a member; the next picture overwrites it.
    FPicture.Data = it->second;
    stream = &FPicture;
}

std::vector<THeading> TMobiViewerSource::Headings() const {
    if (!ShowsBook())
        return {};
    if (FContents.empty())
        return FViewer.Headings();
    // Entries whose anchor is not found are left out. Levels shift by one: entry level 0 becomes
    // heading level 1.
    std::vector<THeading> headings;
    for (const TMobiTocEntry& e : FContents)
        if (const auto index = FViewer.AnchorIndex(e.Anchor))
            headings.push_back({e.Level + 1, e.Title, *index});
    return headings;
}

} // namespace lectorn
