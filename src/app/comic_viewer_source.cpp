#include "app/comic_viewer_source.h"

#include "comic/comic_book.h"
#include "platform/files.h"
#include "util/url_path.h"
#include "viewer/html_viewer.h"

#include <QKeyEvent>

#include <algorithm>

namespace lectorn {
TComicViewerSource::TComicViewerSource(ThtmlQuen& viewer)
    : QObject(&viewer), FViewer(viewer), FNext(std::move(viewer.OnBookSource)) {
    viewer.OnBookSource = [this](const std::string& path) { return BookSource(path); };
    viewer.installEventFilter(this);
}

bool TComicViewerSource::ShowsBook() const {
    return !FBook.empty() && FViewer.CurrentFileName() == FBook;
}

int TComicViewerSource::PageCount() const {
    return ShowsBook() ? int(FPages.size()) : 0;
}

void TComicViewerSource::Forget() {
    FContainer.reset();
    FBook.clear();
    FPages.clear();
    FStarts.clear();
}

std::optional<std::string> TComicViewerSource::BookSource(const std::string& path) {
    const std::string file = AbsolutePath(path);
    if (SplitPartName(path) || !IsComicFile(file)) {
        if (FBook.empty())
            return FNext ? FNext(path) : std::nullopt;
        // Other books' pictures are files beside them, or another source's; should that book
        // fail, the one shown keeps its pages.
        FViewer.OnImageRequest = nullptr;
        try {
            auto html = FNext ? FNext(path) : std::nullopt;
            Forget();
            return html;
        } catch (...) {
            HandPictures();
            throw;
        }
    }
    // Nothing changes until the new book is read: an error leaves the shown one as it was.
    std::shared_ptr<const TEpubContainer> container =
        TEpubContainer::OpenFile(file, ComicContainerRules());
    TComicBook book = ReadComicBook(*container, file);
    FContainer = std::move(container);
    FBook = file;
    FPages = std::move(book.Pages);
    FStarts.clear();
    HandPictures();
    return std::move(book.Html);
}

void TComicViewerSource::HandPictures() {
    FViewer.OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
        Picture(src, stream);
    };
}

void TComicViewerSource::Picture(const std::string& src, TMemoryStream*& stream) {
    const auto page = ComicPageOfSource(FBook, src);
    if (!FContainer || !page || *page > int(FPages.size()))
        return;
    if (ComicPageStream(FContainer, FPages[std::size_t(*page - 1)], FPicture))
        stream = &FPicture;
}

const std::vector<int>& TComicViewerSource::Starts() {
    if (FStarts.empty() && ShowsBook())
        for (std::size_t i = 0; i < FPages.size(); ++i)
            if (const auto index = FViewer.AnchorIndex(ComicPageAnchor(int(i) + 1)))
                FStarts.push_back(*index);
    return FStarts;
}

int TComicViewerSource::ShownPage() {
    const std::vector<int>& starts = Starts();
    if (starts.empty())
        return 0;
    // A last page shorter than the view never reaches its top.
    const int top = FViewer.VerticalPos();
    if (top > 0 && top + FViewer.PanelHeight() >= FViewer.DocHeight())
        return int(starts.size());
    const int index = FViewer.ReadingPlace().Index;
    const auto after = std::upper_bound(starts.begin(), starts.end(), index);
    return std::max(1, int(after - starts.begin()));
}

bool TComicViewerSource::TurnTo(int page) {
    const std::vector<int>& starts = Starts();
    if (page < 1 || page > int(starts.size()))
        return false;
    FViewer.SetReadingPlace({starts[std::size_t(page - 1)], 0});
    return true;
}

std::string TComicViewerSource::PageText() {
    const int shown = ShownPage();
    if (shown == 0)
        return {};
    return "Page " + std::to_string(shown) + " of " + std::to_string(Starts().size());
}

std::optional<TSavedPlace> TComicViewerSource::ShownPlace() {
    const int shown = ShownPage();
    if (shown == 0)
        return std::nullopt;
    const std::size_t i = std::size_t(shown - 1);
    return TSavedPlace{{Starts()[i], 0}, TSpinePlace{FPages[i], 0}};
}

std::optional<int> TComicViewerSource::IndexOf(const TSpinePlace& place) {
    const std::vector<int>& starts = Starts();
    const auto it = std::find(FPages.begin(), FPages.end(), place.Item);
    const std::size_t i = std::size_t(it - FPages.begin());
    if (it == FPages.end() || i >= starts.size())
        return std::nullopt;
    return starts[i];
}

bool TComicViewerSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &FViewer || event->type() != QEvent::KeyPress || !ShowsBook())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int k = key->key();
    const bool plain = mods == Qt::NoModifier;
    const bool forward = (k == Qt::Key_PageDown || k == Qt::Key_Space) && plain;
    const bool back =
        (k == Qt::Key_PageUp && plain) || (k == Qt::Key_Space && mods == Qt::ShiftModifier);
    if (!forward && !back)
        return QObject::eventFilter(watched, event);
    const int shown = ShownPage();
    if (shown == 0)
        return QObject::eventFilter(watched, event);
    if (forward)
        // Past the last page the view scrolls on as it would, down to the book's end.
        return TurnTo(shown + 1);
    // Back to the top of the page shown when the view is inside it, else to the one before;
    // a view a few pixels below a page's top (the book's end may stop it there) is at it.
    int top = 0;
    const bool inside = FViewer.LineTopOfIndex(Starts()[std::size_t(shown - 1)], top) &&
                        FViewer.VerticalPos() > top + FViewer.PanelHeight() / 16;
    TurnTo(inside ? shown : std::max(1, shown - 1));
    return true;
}

} // namespace lectorn
