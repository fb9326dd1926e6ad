/*
 * Start runs one scan on FThread: it lists the files, picks those whose size or time differs from
 * what is known, and shares them among a few reader threads. Results go to the owner's thread
 * through Post as queued steps: the list first, then batches of facts, then the end. Each scan has
 * its own cancel flag, which the walk, the readers and the queued steps all check. FRunning is
 * changed only in Start, Cancel and the last step, so Start and Cancel belong on the owner's
 * thread.
 */
#include "app/library_scan.h"

#include "util/limits.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

namespace lectorn {
namespace {

constexpr auto kFactsBatchTime = std::chrono::milliseconds(100); // how often facts are handed on

// Threads reading facts: a book's head is small, so the disk is rarely what waits.
int FactsThreads() {
    // hardware_concurrency may give 0 when the number is not known; the clamp makes that 1.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// The time straight from the file system: QFileInfo's is a local time, and each conversion
// back would read the time zone, on every file of the scan.
TLibraryFile FileOf(const QFileInfo& info) {
    TLibraryFile f{info.absoluteFilePath(), info.size(), 0};
    struct stat st {};
    // Seconds and nanoseconds become milliseconds: 12 s and 345678900 ns give 12345. If stat
    // fails, the time stays 0.
    if (::stat(QFile::encodeName(f.Path).constData(), &st) == 0)
        f.Modified = std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return f;
}

// Out and Seen are shared by the whole search, so the limit and the check for repeats hold across
// the books and all the folders.
struct TWalk {
    const std::atomic<bool>& Cancel;
    std::vector<TLibraryFile>& Out;
    QSet<QString>& Seen;

    // A cancelled walk counts as full, which ends the loops at every depth.
    bool Full() const { return Cancel || int(Out.size()) >= kMaxLibraryBooks; }
    void Add(const QFileInfo& info) {
        if (!Full() && !Seen.contains(info.absoluteFilePath())) {
            Seen.insert(info.absoluteFilePath());
            Out.push_back(FileOf(info));
        }
    }
    void Folder(const QString& folder, int depth) {
        // Without QDir::Hidden, hidden files and folders are passed over.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        while (it.hasNext() && !Full()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                // Not following linked folders keeps a link to a parent from sending the walk
                // round in circles.
                if (!info.isSymLink() && depth < kMaxLibraryFolderDepth)
                    Folder(info.absoluteFilePath(), depth + 1);
            } else if (info.isFile() && IsLibraryBookName(info.fileName())) {
                Add(info);
            }
        }
    }
};

} // namespace

// The case does not matter, and something must stand before the ending: "Tale.EPUB" is a book,
// ".epub" is not. Of zip files only those ending in ".fb2.zip" count.
bool IsLibraryBookName(const QString& name) {
    static const char* const kEndings[] = {".htm",  ".html",    ".xhtml", ".xht",  ".txt",
                                           ".epub", ".mobi",    ".azw",   ".azw3", ".prc",
                                           ".fb2",  ".fb2.zip", ".cbz"};
    return std::any_of(std::begin(kEndings), std::end(kEndings), [&name](const char* ending) {
        return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive) &&
               name.size() > qsizetype(std::strlen(ending));
    });
}

std::vector<TLibraryFile> FindLibraryFiles(const QStringList& folders, const QStringList& books,
                                           const std::atomic<bool>& cancel) {
    std::vector<TLibraryFile> out;
    QSet<QString> seen;
    TWalk walk{cancel, out, seen};
    // The books go first, so that a large folder cannot use up the limit before them. They need
    // only be files; their names are not checked.
    for (const QString& book : books)
        if (const QFileInfo info(book); info.isFile())
            walk.Add(info);
    for (const QString& folder : folders)
        walk.Folder(folder, 0);
    return out;
}

TLibraryScan::TLibraryScan(QObject* owner) : FOwner(owner) {}

// Stops the scan without calling OnDone. Steps still queued hold the flag by shared pointer, so
// they find it set and do not touch the scan that is gone.
TLibraryScan::~TLibraryScan() {
    if (FCancel)
        *FCancel = true;
    if (FThread.joinable())
        FThread.join();
}

void TLibraryScan::Start(QStringList folders, QStringList books, TKnown known) {
    Cancel();
    // A scan that ended by itself leaves its thread joinable, and assigning over a joinable
    // std::thread ends the program.
    if (FThread.joinable())
        FThread.join();
    // A new flag, not the old one reset: steps still queued from a cancelled scan must go on
    // finding theirs set.
    FCancel = std::make_shared<std::atomic<bool>>(false);
    FRunning = true;
    FThread = std::thread([this, folders = std::move(folders), books = std::move(books),
                           known = std::move(known)] { Run(folders, books, known); });
}

void TLibraryScan::Cancel() {
    if (!FRunning)
        return;
    *FCancel = true;
    // Returns once the files being read at this moment are finished, as the readers look at the
    // flag between files.
    FThread.join();
    FRunning = false;
    if (OnDone)
        OnDone(true);
}

void TLibraryScan::Post(std::function<void()> step) {
    QMetaObject::invokeMethod(
        FOwner,
        [cancel = FCancel, step = std::move(step)] {
            // Checked when the step is delivered, not when it is posted, so nothing queued before
            // a Cancel runs after it.
            if (!*cancel)
                step();
        },
        Qt::QueuedConnection);
}

void TLibraryScan::Run(const QStringList& folders, const QStringList& books, const TKnown& known) {
    const std::atomic<bool>& cancel = *FCancel;
    std::vector<TLibraryFile> files = FindLibraryFiles(folders, books, cancel);
    if (cancel)
        return;
    std::vector<TLibraryFile> toRead;
    for (const TLibraryFile& f : files) {
        const auto it = known.find(f.Path);
        // Known as 1000 bytes at time 5000 and found as 1000 bytes at 6000, a file is read again.
        if (it == known.end() || it->second != std::pair(f.Size, f.Modified))
            toRead.push_back(f);
    }
    Post([this, files = std::move(files)] {
        if (OnListed)
            OnListed(files);
    });

    const int total = int(toRead.size());
    std::mutex lock;
    TFacts batch;
    std::atomic<int> next = 0, done = 0;
    std::vector<std::thread> readers;
    for (int i = 0, n = std::min(FactsThreads(), total); i < n; ++i)
        readers.emplace_back([&] {
            // Each thread takes the next index in one atomic step, so no file is read twice.
            for (int k; !cancel && (k = next++) < total;) {
                TBookFacts facts = ReadBookFacts(toRead[std::size_t(k)].Path);
                const std::lock_guard guard(lock);
                batch.push_back({toRead[std::size_t(k)], std::move(facts)});
                // Counted under the lock after the facts are added, so once done reaches total the
                // batch lacks none.
                ++done;
            }
        });
    auto flush = [&] {
        TFacts ready;
        {
            const std::lock_guard guard(lock);
            ready.swap(batch);
        }
        // The count is taken after the swap and may already include facts that come with the next
        // batch.
        if (!ready.empty())
            Post([this, ready = std::move(ready), d = int(done), total] {
                if (OnFacts)
                    OnFacts(ready, d, total);
            });
    };
    while (!cancel && done < total) {
        std::this_thread::sleep_for(kFactsBatchTime);
        flush();
    }
    // The readers use this function's locals by reference, so they must end before it returns.
    for (std::thread& t : readers)
        t.join();
    // Hands on facts that came in between the loop's last flush and its end.
    flush();
    // Queued last, so OnDone comes after all the facts, and FRunning is cleared on the owner's
    // thread.
    Post([this] {
        FRunning = false;
        if (OnDone)
            OnDone(false);
    });
}

} // namespace lectorn
