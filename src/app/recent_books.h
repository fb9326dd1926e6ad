// Books named for menus by their titles, and the "Recent Books" submenu.
#pragma once

#include "app/reading_places.h"

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace lectorn {

// A caption for each book: its title (the file name when it has none), and the file name too
// where two books share a caption.
std::vector<std::string> BookCaptions(const std::vector<std::string>& files,
                                      const std::vector<std::string>& titles);

class TRecentBooksMenu {
public:
    // Open opens a book; AskRemove asks whether a missing book leaves the list.
    TRecentBooksMenu(QMenu& menu, TReadingPlaces& places,
                     std::function<void(const std::string&)> open,
                     std::function<bool(const std::string&)> askRemove);
    // Rebuilds the items from the file (another window may have read books meanwhile).
    void Fill();
    // What clicking the item for a book does.
    void Choose(const std::string& file);

private:
    QMenu& FMenu;
    TReadingPlaces& FPlaces;
    std::function<void(const std::string&)> FOpen;
    std::function<bool(const std::string&)> FAskRemove;
};

} // namespace lectorn
