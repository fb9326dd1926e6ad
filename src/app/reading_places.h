// Every book's reading place and the books read lately, kept in a file of their own beside
// the settings ("positions"). Each window writes only what it changed itself, merged into what
// is on disk, so two windows never overwrite each other's books.
#pragma once

#include "app/data_file.h"
#include "viewer/html_viewer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lectorn {

// A place in a book of parts (an EPUB's spine items): the item and the cursor index within
// it, which a change of styles in the other items leaves where it was.
struct TSpinePlace {
    std::string Item; // its entry name
    int Char = 0;
    bool operator==(const TSpinePlace&) const = default;
};

// A book's saved place: the place in the whole book, and for a book of parts the same place as
// spine item and character, which is the one to go to when the book still has that item.
struct TSavedPlace {
    TReadingPlace Place;
    std::optional<TSpinePlace> Spine;
};

struct TRecentBook {
    std::string File;
    std::string Title;
};

// A book with a place or among the recent ones, and when it was last read (ms since the epoch).
struct TPlacedBook {
    std::string File;
    std::int64_t Time = 0;
};

class TReadingPlaces {
public:
    static constexpr int kMaxPlaces = 500;
    static constexpr int kMaxRecent = 10;

    explicit TReadingPlaces(std::string fileName);

    // The saved place of a book (a full path), as the file now holds it or this window set it.
    std::optional<TReadingPlace> PlaceOf(const std::string& book);
    std::optional<TSavedPlace> SavedPlaceOf(const std::string& book);
    void SetPlace(const std::string& book, const TReadingPlace& place,
                  const std::optional<TSpinePlace>& spine = std::nullopt);
    // A book was opened: it heads the recent books.
    void NoteOpened(const std::string& book, const std::string& title);
    // Takes a book off the recent books.
    void ForgetRecent(const std::string& book);
    // The recent books, the latest first.
    std::vector<TRecentBook> RecentBooks();
    // Every book the file and this window know, in the order of their names.
    std::vector<TPlacedBook> Books();
    // Merges this window's changes into the file and writes it whole through a temporary
    // file, flushed to disk before it is renamed into place. A damaged file is kept aside
    // first as "positions.damaged", the copies kept before it moving on to ".damaged.1" and
    // ".damaged.2". False when the file could not be written (the old one is then as it was),
    // after telling OnSaveFailed: once, until a save succeeds again.
    bool Save();
    std::function<void(const std::string& message)> OnSaveFailed;

    const std::string& FileName() const { return FFileName; }

private:
    struct TEntry {
        TReadingPlace Place;
        std::optional<TSpinePlace> Spine;
        std::string Title;
        std::int64_t Time = 0;
    };
    using TEntries = std::map<std::string, TEntry>;
    struct TContents {
        TEntries Places;
        TEntries Recent;
        TDataFileState State;
    };
    TContents ReadFile() const;
    // The file's contents with this window's changes laid over them (the later one wins).
    TContents Merged() const;

    std::string FFileName;
    TEntries FPlaces;                               // set by this window
    TEntries FRecent;                               // opened by this window
    std::map<std::string, std::int64_t> FForgotten; // taken off by this window, and when
    TChangeClock FClock;
    bool FFailureTold = false;
};

// "positions" in the directory of the settings file.
std::string PositionsFileName(const std::string& iniFileName);

} // namespace lectorn
