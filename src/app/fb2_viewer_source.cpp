#include "app/fb2_viewer_source.h"

#include "platform/files.h"
#include "util/url_path.h"
#include "viewer/html_viewer.h"

#include <filesystem>

namespace lectorn {

TFb2ViewerSource::TFb2ViewerSource(ThtmlQuen& viewer)
    : QObject(&viewer), FViewer(viewer), FOtherBooks(std::move(viewer.OnBookSource)) {
    viewer.OnBookSource = [this](const std::string& path) { return BookSource(path); };
}

bool TFb2ViewerSource::ShowsBook() const {
    return !FBook.empty() && FViewer.CurrentFileName() == FBook;
}

std::optional<std::string> TFb2ViewerSource::BookSource(const std::string& path) {
    // A part of another book ("book.epub!/entry") is no file; a file's name may hold "!/".
    std::error_code error;
    const bool part = SplitPartName(path) && !std::filesystem::is_regular_file(path, error);
    if (part || !IsFb2File(path)) {
        if (FBook.empty())
            return FOtherBooks ? FOtherBooks(path) : std::nullopt;
        // Other books' pictures are files beside them, or the other source's; should that book
        // fail, the one shown keeps its pictures.
        FViewer.OnImageRequest = nullptr;
        try {
            auto html = FOtherBooks ? FOtherBooks(path) : std::nullopt;
            FBook.clear();
            FPictures.clear();
            FContents.clear();
            return html;
        } catch (...) {
            HandPictures();
            throw;
        }
    }
    // Nothing changes until the new book is read: an error leaves the shown one as it was.
    const std::string file = AbsolutePath(path);
    TFb2Book book = ReadFb2File(path, file);
    FBook = file;
    FPictures = std::move(book.Pictures);
    FContents = std::move(book.Contents);
    HandPictures();
    return std::move(book.Html);
}

void TFb2ViewerSource::HandPictures() {
    FViewer.OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
        Picture(src, stream);
    };
}

void TFb2ViewerSource::Picture(const std::string& src, TMemoryStream*& stream) {
    const std::string prefix = PartName(FBook, {});
    if (src.compare(0, prefix.size(), prefix) != 0)
        return;
    const auto it = FPictures.find(src.substr(prefix.size()));
    if (it == FPictures.end())
        return;
    FPicture.Data = it->second;
    stream = &FPicture;
}

std::vector<THeading> TFb2ViewerSource::Headings() const {
    std::vector<THeading> headings;
    if (!ShowsBook())
        return headings;
    for (const TFb2ContentsEntry& e : FContents)
        if (const auto index = FViewer.AnchorIndex(e.Anchor))
            headings.push_back({e.Level + 1, e.Title, *index});
    return headings;
}

} // namespace lectorn
