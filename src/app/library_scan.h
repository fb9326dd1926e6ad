// The library's scan, run on threads of its own: the book files under the reader's folders
// and the books read, listed first (names, sizes and times only, which a folder of a thousand
// books gives at once), then the facts of the files the library has none for, read a few
// files at a time on several threads. Each step reaches the owner on its own thread.
#pragma once

#include "app/book_facts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lectorn {

// A book file as the scan found it.
struct TLibraryFile {
    QString Path; // absolute
    std::int64_t Size = 0;
    std::int64_t Modified = 0; // ms since the epoch
};

// By its name: a book file the reader opens (HTML, text, EPUB, Kindle, FictionBook, comic).
bool IsLibraryBookName(const QString& name);

// The book files under the folders (walked depth-first, at most kMaxLibraryFolderDepth
// deep, links not followed) and those of `books` that are there, each once, at most
// kMaxLibraryBooks; stops early when `cancel` is set.
std::vector<TLibraryFile> FindLibraryFiles(const QStringList& folders, const QStringList& books,
                                           const std::atomic<bool>& cancel);

class TLibraryScan {
public:
    // The size and time of each file whose facts the library holds: those are not read again.
    using TKnown = std::unordered_map<QString, std::pair<std::int64_t, std::int64_t>>;
    using TFacts = std::vector<std::pair<TLibraryFile, TBookFacts>>;

    // The callbacks run on `owner`'s thread, and not once it is gone.
    explicit TLibraryScan(QObject* owner);
    // Cancels a scan under way and waits for its threads.
    ~TLibraryScan();

    // Scans the folders and the books (a scan under way is cancelled first).
    void Start(QStringList folders, QStringList books, TKnown known);
    // Stops a scan under way, waits for its threads and tells OnDone(true) at once; what it
    // had not handed on yet is dropped.
    void Cancel();
    bool Running() const { return FRunning; }

    std::function<void(const std::vector<TLibraryFile>&)> OnListed;
    // Facts of some of the listed files, and how many of those to read are done.
    std::function<void(const TFacts&, int done, int total)> OnFacts;
    std::function<void(bool cancelled)> OnDone;

private:
    void Run(const QStringList& folders, const QStringList& books, const TKnown& known);
    // Hands `step` to the owner's thread, unless this scan was cancelled meanwhile.
    void Post(std::function<void()> step);

    QObject* FOwner;
    std::shared_ptr<std::atomic<bool>> FCancel;
    std::thread FThread;
    bool FRunning = false;
};

} // namespace lectorn
