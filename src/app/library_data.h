// What the library keeps of its own, in a file beside the reading places ("library"): the
// folders the reader added, the books taken off it, how far the reader is in each book and the
// facts read of each book file (kept with its size and modification time, so a rescan reads
// only the files that changed). Like the places, each window writes only what it changed
// itself, merged into what is on disk.
#pragma once

#include "app/book_facts.h"
#include "app/data_file.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lectorn {

// How the reader last had the library shown.
struct TLibraryView {
    int Sort = 0; // TLibraryWindow::TSortKey
    bool List = false;
    std::int64_t Time = 0; // 0: never set
};

// What the library knows of one book file.
struct TLibraryBook {
    std::optional<TBookFacts> Facts; // as read of the file of Size bytes modified at Modified
    std::int64_t Size = 0;
    std::int64_t Modified = 0; // ms since the epoch
    int Percent = -1;          // how far the reader is, 0-100; -1 before the first place
    std::int64_t ReadTime = 0; // when that place was noted (ms since the epoch)
    std::int64_t Removed = 0;  // when the reader took it off the library; 0 while it is on
    std::int64_t Time = 0;     // when the entry last changed: the later of two windows' wins
};

class TLibraryData {
public:
    explicit TLibraryData(std::string fileName);

    // Reads the file again, keeping this window's changes over it.
    void Load();

    // The folders the reader added, in the order added.
    std::vector<std::string> Folders() const;
    void AddFolder(const std::string& folder);
    void RemoveFolder(const std::string& folder);

    // The entry of a book (a full path), if the library has one.
    const TLibraryBook* Find(const std::string& book) const;
    const std::map<std::string, TLibraryBook>& Books() const { return FView.Books; }
    void SetFacts(const std::string& book, const TBookFacts& facts, std::int64_t size,
                  std::int64_t modified);
    // Notes how far the reader is; true when that changed what is kept.
    bool NotePercent(const std::string& book, int percent);
    const TLibraryView& View() const { return FView.View; }
    void SetView(int sort, bool list);
    // Takes a book off the library (its file stays); it comes back when it is read again.
    void Remove(const std::string& book);
    // Whether the book is off the library, read last at lastRead (ms since the epoch; the
    // places' time or the library's own, whichever is later).
    bool IsRemoved(const std::string& book, std::int64_t lastRead) const;

    // Writes the merged contents whole, or not at all. A damaged file is kept aside first as
    // "library.damaged". False when it could not be written, after telling OnSaveFailed: once,
    // until a save succeeds again.
    bool Save();
    std::function<void(const std::string& message)> OnSaveFailed;

    const std::string& FileName() const { return FFileName; }

private:
    struct TFolder {
        bool Gone = false;
        std::int64_t Added = 0; // the order the reader added them in
        std::int64_t Time = 0;
    };
    struct TContents {
        std::map<std::string, TFolder> Folders;
        std::map<std::string, TLibraryBook> Books;
        TLibraryView View;
        TDataFileState State;
    };
    TContents ReadFile() const;
    // The entry of a book in both this window's changes and the view, to change.
    TLibraryBook& Change(const std::string& book);

    std::string FFileName;
    TContents FView; // the file as last read, with this window's changes laid over it
    TContents FOwn;  // this window's changes since its last save
    TChangeClock FClock;
    bool FFailureTold = false;
};

// Whether the library keeps a file the reader opened: the welcome page shown at the first
// start is the program's, not a book of the reader's.
bool IsReadersBook(const std::string& file);

// "library" beside the reading places file.
std::string LibraryFileName(const std::string& positionsFileName);

} // namespace lectorn
