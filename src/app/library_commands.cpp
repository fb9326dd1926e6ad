// The main window's side of the library: Books ▸ Library (Ctrl+L), the books it opens, and how
// far the reader is in each book, noted with each place kept.
#include "app/library_data.h"
#include "app/library_window.h"
#include "app/main_window.h"
#include "app/reading_places.h"
#include "viewer/html_viewer.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace lectorn {

int ReadPercent(ThtmlQuen& viewer, const TReadingPlace& place) {
    const int count = viewer.IndexCount();
    if (count <= 0)
        return 0;
    // At the end of the book the top line is not its last: the bottom reached is all of it.
    if (viewer.VerticalPos() >= viewer.DocHeight() - viewer.PanelHeight())
        return 100;
    return int(std::int64_t(std::clamp(place.Index, 0, count)) * 100 / count);
}

void TForm1::BuildLibrary() {
    LibraryData = std::make_unique<TLibraryData>(LibraryFileName(Places->FileName()));
    LibraryData->OnSaveFailed = [this](const std::string& message) { ShowError(message); };
    LibraryItem = new QAction("&Library", this);
    LibraryItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    File1->insertAction(RecentBooksMenu->menuAction(), LibraryItem);
    connect(LibraryItem, &QAction::triggered, this, [this] { Guard([this] { ShowLibrary(); }); });
}

void TForm1::ShowLibrary() {
    if (!Library) {
        Library = new TLibraryWindow(*LibraryData, *Places, this);
        Library->OnOpen = [this](const std::string& book) {
            activateWindow();
            raise();
            Guard([this, book] { OpenAsWhatItIs(book); });
        };
    }
    Library->show();
    Library->raise();
    Library->activateWindow();
    // Typing narrows the books at once.
    Library->Filter->setFocus();
    Library->Filter->selectAll();
    Library->Rescan();
}

void TForm1::NoteLibraryProgress(const std::string& file, const TReadingPlace& place) {
    if (!IsReadersBook(file))
        return;
    const int percent = ReadPercent(*Viewer, place);
    if (LibraryData->NotePercent(file, percent))
        LibraryData->Save();
    if (Library)
        Library->NoteRead(file, percent, QDateTime::currentMSecsSinceEpoch());
}

} // namespace lectorn
