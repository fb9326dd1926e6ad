/*
 * Two copies of the contents do the work here: FView, the file with this window's changes laid
 * over it, answers the queries, and FOwn holds those changes alone until a save succeeds. The
 * methods that change something stamp the entry from FClock and put it in both. Load reads the
 * file again and lays FOwn over it by those stamps. Save does the same under the file lock, writes
 * the merged FView and then empties FOwn. Changes reach the disk only through Save, so a caller
 * has to follow them with it.
 */
#include "app/library_data.h"

#include "app/data_file.h"
#include "app/json_data_file.h"
#include "app/settings.h"
#include "util/limits.h"

#include <QByteArray>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace lectorn {
namespace {

// A missing value or one that is not a number gives 0. JSON numbers are doubles, exact for whole
// numbers up to 2^53, which leaves ample room for milliseconds since the epoch.
std::int64_t Integer(const QJsonObject& o, const char* key) {
    return std::int64_t(o.value(key).toDouble(0));
}

} // namespace

bool IsReadersBook(const std::string& file) {
    static const std::string welcome = ProgramDataFile("license.html");
    return file != welcome;
}

// Only the folder of the given path is used: "/a/b/places" gives "/a/b/library".
std::string LibraryFileName(const std::string& positionsFileName) {
    return (QFileInfo(QString::fromStdString(positionsFileName)).absolutePath() + "/library")
        .toStdString();
}

// FOwn is still empty here, so this first Load gives just what the file holds.
TLibraryData::TLibraryData(std::string fileName) : FFileName(std::move(fileName)) {
    Load();
}

// Values that are missing or of the wrong type fall back to defaults, so one odd entry does not
// lose the rest. When a path is listed twice, the later entry replaces the earlier.
TLibraryData::TContents TLibraryData::ReadFile() const {
    TContents c;
    const TJsonDataFile file = ReadJsonDataFile(FFileName, kMaxLibraryFileSize);
    c.State = file.State;
    const QJsonObject& root = file.Root;
    for (const QJsonValue v : root.value("folders").toArray()) {
        const QJsonObject o = v.toObject();
        const std::string folder = o.value("folder").toString().toStdString();
        if (!folder.empty() && int(c.Folders.size()) < kMaxLibraryBooks)
            c.Folders[folder] = {o.value("gone").toBool(), Integer(o, "added"), Integer(o, "time")};
    }
    const QJsonObject view = root.value("view").toObject();
    c.View = {std::clamp(view.value("sort").toInt(0), 0, 3), view.value("list").toBool(),
              Integer(view, "time")};
    for (const QJsonValue v : root.value("books").toArray()) {
        if (int(c.Books.size()) >= kMaxLibraryBooks)
            break;
        const QJsonObject o = v.toObject();
        const std::string book = o.value("book").toString().toStdString();
        if (book.empty())
            continue;
        TLibraryBook b;
        // Save writes a title, even an empty one, whenever there are facts, so its presence tells
        // "facts read" from "facts not read yet".
        if (o.contains("title")) {
            TBookFacts f;
            f.Title = o.value("title").toString().left(kMaxBookDetailBytes);
            for (const QJsonValue a : o.value("authors").toArray())
                f.Authors << a.toString().left(kMaxBookDetailBytes);
            f.Format = o.value("format").toString().left(16);
            b.Facts = f;
        }
        b.Size = Integer(o, "size");
        b.Modified = Integer(o, "modified");
        // An absent percent reads as -1, not begun; 150 becomes 100.
        b.Percent = std::clamp(o.value("percent").toInt(-1), -1, 100);
        b.ReadTime = Integer(o, "read");
        b.Removed = Integer(o, "removed");
        b.Time = Integer(o, "time");
        c.Books[book] = b;
    }
    return c;
}

void TLibraryData::Load() {
    TContents c = ReadFile();
    // On equal times this window's entry wins. An entry is taken whole, not field by field: an own
    // change stamped 20 replaces the file's entry stamped 15 with all it holds.
    for (const auto& [folder, f] : FOwn.Folders)
        if (auto it = c.Folders.find(folder); it == c.Folders.end() || it->second.Time <= f.Time)
            c.Folders[folder] = f;
    for (const auto& [book, b] : FOwn.Books)
        if (auto it = c.Books.find(book); it == c.Books.end() || it->second.Time <= b.Time)
            c.Books[book] = b;
    // Two views never set both have time 0, and then the file's stays.
    if (FOwn.View.Time > c.View.Time)
        c.View = FOwn.View;
    // This replaces the maps, so a pointer got from Find before a Load or Save must not be used
    // after it.
    FView = std::move(c);
}

// Folders added at the same time come in order of name, as the pairs compare the time first.
std::vector<std::string> TLibraryData::Folders() const {
    std::vector<std::pair<std::int64_t, std::string>> added;
    for (const auto& [folder, f] : FView.Folders)
        if (!f.Gone)
            added.push_back({f.Added, folder});
    std::sort(added.begin(), added.end());
    std::vector<std::string> out;
    out.reserve(added.size());
    for (auto& [time, folder] : added)
        out.push_back(std::move(folder));
    return out;
}

// A folder already there keeps its place in the order; one taken off earlier gets a new Added time
// and so goes to the end.
void TLibraryData::AddFolder(const std::string& folder) {
    if (folder.empty())
        return;
    const auto it = FView.Folders.find(folder);
    if (it != FView.Folders.end() && !it->second.Gone)
        return;
    const std::int64_t now = FClock.Now();
    FOwn.Folders[folder] = FView.Folders[folder] = {false, now, now};
}

// The entry stays, marked Gone. If it were erased, the next Load would bring the folder back from
// the file.
void TLibraryData::RemoveFolder(const std::string& folder) {
    const auto it = FView.Folders.find(folder);
    if (it == FView.Folders.end() || it->second.Gone)
        return;
    it->second.Gone = true;
    it->second.Time = FClock.Now();
    FOwn.Folders[folder] = it->second;
}

const TLibraryBook* TLibraryData::Find(const std::string& book) const {
    const auto it = FView.Books.find(book);
    return it == FView.Books.end() ? nullptr : &it->second;
}

// Makes the entry if there is none and stamps it, in FView only. The caller must copy it to
// FOwn.Books once its fields are set, or the next Load drops the change.
TLibraryBook& TLibraryData::Change(const std::string& book) {
    TLibraryBook& b = FView.Books[book];
    b.Time = FClock.Now();
    return b;
}

// Size and modification time are set along with the facts, since they tell which state of the file
// the facts were read from.
void TLibraryData::SetFacts(const std::string& book, const TBookFacts& facts, std::int64_t size,
                            std::int64_t modified) {
    TLibraryBook& b = Change(book);
    b.Facts = facts;
    b.Size = size;
    b.Modified = modified;
    FOwn.Books[book] = b;
}

bool TLibraryData::NotePercent(const std::string& book, int percent) {
    percent = std::clamp(percent, 0, 100);
    if (book.empty())
        return false;
    // The same percent again changes nothing, not even ReadTime, and spares a save. A book taken
    // off goes on even at the same percent, so that reading it brings it back.
    if (const TLibraryBook* b = Find(book); b && b->Percent == percent && !b->Removed)
        return false;
    TLibraryBook& b = Change(book);
    b.Percent = percent;
    b.ReadTime = b.Time;
    b.Removed = 0;
    FOwn.Books[book] = b;
    return true;
}

// Setting the view it already has leaves the time alone, so it cannot override a later choice from
// another window.
void TLibraryData::SetView(int sort, bool list) {
    if (sort == FView.View.Sort && list == FView.View.List)
        return;
    FOwn.View = FView.View = {sort, list, FClock.Now()};
}

void TLibraryData::Remove(const std::string& book) {
    TLibraryBook& b = Change(book);
    b.Removed = b.Time;
    FOwn.Books[book] = b;
}

// Taken off at 500 and last read at 400, a book is off; read again at 600, it is back. On equal
// times it stays off.
bool TLibraryData::IsRemoved(const std::string& book, std::int64_t lastRead) const {
    const TLibraryBook* b = Find(book);
    return b && b->Removed && b->Removed >= std::max(lastRead, b->ReadTime);
}

bool TLibraryData::Save() {
    // Two windows saving at once take turns; the lock is let go before a failure is told.
    auto lock = std::make_optional<TDataFileLock>(FFileName);
    // Loading under the lock takes in what other windows saved since, which the write below would
    // otherwise lose.
    Load();
    if (FView.State.Damaged)
        KeepDamagedCopy(FFileName, kMaxDamagedCopies);
    QJsonArray folders;
    for (const auto& [folder, f] : FView.Folders)
        folders.append(QJsonObject{{"folder", QString::fromStdString(folder)},
                                   {"gone", f.Gone},
                                   {"added", double(f.Added)},
                                   {"time", double(f.Time)}});
    QJsonArray books;
    for (const auto& [book, b] : FView.Books) {
        QJsonObject o{{"book", QString::fromStdString(book)}, {"time", double(b.Time)}};
        if (b.Facts) {
            o["title"] = b.Facts->Title;
            o["authors"] = QJsonArray::fromStringList(b.Facts->Authors);
            o["format"] = b.Facts->Format;
            o["size"] = double(b.Size);
            o["modified"] = double(b.Modified);
        }
        if (b.Percent >= 0) {
            o["percent"] = b.Percent;
            o["read"] = double(b.ReadTime);
        }
        if (b.Removed)
            o["removed"] = double(b.Removed);
        books.append(o);
    }
    // This reason stands when the write is not tried at all, as && stops at NotRegular; otherwise
    // WriteDataFile is handed it to fill in.
    std::string reason = "it is not a regular file";
    const QByteArray json =
        QJsonDocument(QJsonObject{{"folders", folders},
                                  {"books", books},
                                  {"view", QJsonObject{{"sort", FView.View.Sort},
                                                       {"list", FView.View.List},
                                                       {"time", double(FView.View.Time)}}}})
            .toJson();
    const bool ok = !FView.State.NotRegular &&
                    WriteDataFile(FFileName, std::string_view(json.data(), json.size()), &reason);
    lock.reset();
    // After a failure FOwn keeps the changes, so the next Save tries them again.
    if (ok) {
        FOwn = {};
        FView.State.Damaged = false;
    }
    if (!ok && !FFailureTold && OnSaveFailed)
        OnSaveFailed("Could not save the library to " + FFileName + ": " + reason);
    FFailureTold = !ok;
    return ok;
}

} // namespace lectorn
