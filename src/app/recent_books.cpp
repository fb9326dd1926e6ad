/*
 * Builds the captions of recent books and keeps a submenu of them up to date. The menu is refilled
 * each time it is about to show, from the merged list in TReadingPlaces. A click goes to Choose,
 * which opens the book or, when its file is gone, offers to take it off the list.
 */
#include "app/recent_books.h"

#include "platform/exceptions.h"

#include <QFileInfo>
#include <QMenu>

#include <map>

namespace lectorn {

// Works in two passes, because a shared caption is known only when all have been counted. Two
// books titled "Poems" become "Poems (a.epub)" and "Poems (b.epub)". titles may be shorter than
// files; the books beyond its end go by file name.
std::vector<std::string> BookCaptions(const std::vector<std::string>& files,
                                      const std::vector<std::string>& titles) {
    std::vector<std::string> captions;
    std::map<std::string, int> uses;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name =
            QFileInfo(QString::fromStdString(files[i])).fileName().toStdString();
        // simplified() trims and joins runs of white space, so a title of blanks counts as none.
        const std::string title = i < titles.size()
                                      ? QString::fromStdString(titles[i]).simplified().toStdString()
                                      : std::string();
        captions.push_back(title.empty() ? name : title);
        ++uses[captions.back()];
    }
    // A caption that is already the file name gets no suffix, which would only repeat it.
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (uses[captions[i]] > 1 && i < titles.size() &&
            !QString::fromStdString(titles[i]).simplified().isEmpty())
            captions[i] +=
                " (" + QFileInfo(QString::fromStdString(files[i])).fileName().toStdString() + ")";
    return captions;
}

TRecentBooksMenu::TRecentBooksMenu(QMenu& menu, TReadingPlaces& places,
                                   std::function<void(const std::string&)> open,
                                   std::function<bool(const std::string&)> askRemove)
    : FMenu(menu), FPlaces(places), FOpen(std::move(open)), FAskRemove(std::move(askRemove)) {
    // The connection lasts as long as the menu, and the lambda uses this object, so this object
    // must not be destroyed before the menu.
    QObject::connect(&FMenu, &QMenu::aboutToShow, &FMenu, [this] { Fill(); });
    Fill();
}

void TRecentBooksMenu::Fill() {
    FMenu.clear();
    const std::vector<TRecentBook> books = FPlaces.RecentBooks();
    std::vector<std::string> files, titles;
    for (const TRecentBook& b : books) {
        files.push_back(b.File);
        titles.push_back(b.Title);
    }
    const std::vector<std::string> captions = BookCaptions(files, titles);
    for (std::size_t i = 0; i < books.size(); ++i) {
        // "&" in a title is text, not a mnemonic.
        QString caption = QString::fromStdString(captions[i]).replace("&", "&&");
        QAction* item = FMenu.addAction(caption);
        item->setToolTip(QString::fromStdString(books[i].File));
        // Captured by value, because books is gone by the time the item is clicked.
        const std::string file = books[i].File;
        QObject::connect(item, &QAction::triggered, &FMenu, [this, file] { Choose(file); });
    }
    FMenu.setEnabled(!books.empty());
}

void TRecentBooksMenu::Choose(const std::string& file) {
    if (!QFileInfo(QString::fromStdString(file)).isFile()) {
        if (FAskRemove("The book " + file + " is no longer there. Remove it from Recent Books?")) {
            // Saved at once, so that the removal reaches the file and other windows' lists.
            FPlaces.ForgetRecent(file);
            FPlaces.Save();
        }
        Fill();
        return;
    }
    FOpen(file);
}

} // namespace lectorn
