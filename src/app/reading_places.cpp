/*
 * Keeps the reading places and recent books of several windows in one JSON file. The setters
 * change only this window's maps and stamp each entry with a time; nothing reaches the disk until
 * Save. Queries go through Merged, which reads the file afresh and lays this window's entries over
 * it, the later time winning. Save writes that same merged result while holding a lock on the
 * file.
 */
#include "app/reading_places.h"

#include "app/data_file.h"
#include "app/json_data_file.h"
#include "util/limits.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace lectorn {
namespace {

constexpr int kMaxOffset = 10000;

// The newest entries, at most max of them.
template <class Map> void KeepNewest(Map& entries, int max) {
    if (int(entries.size()) <= max)
        return;
    std::vector<std::pair<std::int64_t, std::string>> byTime;
    byTime.reserve(entries.size());
    for (const auto& [book, e] : entries)
        byTime.push_back({e.Time, book});
    std::sort(byTime.begin(), byTime.end(), std::greater<>());
    for (std::size_t i = std::size_t(max); i < byTime.size(); ++i)
        entries.erase(byTime[i].second);
}

} // namespace

// A relative settings name is resolved against the current directory. "/home/u/app.ini" gives
// "/home/u/positions".
std::string PositionsFileName(const std::string& iniFileName) {
    return (QFileInfo(QString::fromStdString(iniFileName)).absolutePath() + "/positions")
        .toStdString();
}

TReadingPlaces::TReadingPlaces(std::string fileName) : FFileName(std::move(fileName)) {}

// Missing or mistyped fields fall back to defaults instead of failing the read. Only an entry
// without a book name is skipped, and of two entries for one book in a list the last stays.
TReadingPlaces::TContents TReadingPlaces::ReadFile() const {
    TContents c;
    const TJsonDataFile file = ReadJsonDataFile(FFileName, kMaxPositionsFileSize);
    c.State = file.State;
    const QJsonObject& root = file.Root;
    auto read = [](const QJsonValue& list, TEntries& into) {
        for (const QJsonValue v : list.toArray()) {
            const QJsonObject o = v.toObject();
            const std::string book = o.value("book").toString().toStdString();
            if (book.empty())
                continue;
            TEntry e;
            // A missing index becomes -1, not 0, which would pass for the start of the book.
            // SavedPlaceOf checks Valid() before it gives a place out.
            e.Place.Index = o.value("index").toInt(-1);
            // An offset is a part of a line: anything larger is no place of ours.
            e.Place.LineOffset = std::clamp(o.value("offset").toInt(0), -kMaxOffset, kMaxOffset);
            // Written beside the whole book's index, which older files and programs keep to.
            if (const QString item = o.value("item").toString(); !item.isEmpty())
                e.Spine = TSpinePlace{item.toStdString(), std::max(o.value("char").toInt(0), 0)};
            e.Title = o.value("title").toString().toStdString();
            // JSON numbers are doubles, exact for whole numbers up to 2^53, far more than
            // milliseconds since the epoch need.
            e.Time = std::int64_t(o.value("time").toDouble(0));
            into[book] = e;
        }
    };
    read(root.value("places"), c.Places);
    read(root.value("recent"), c.Recent);
    return c;
}

TReadingPlaces::TContents TReadingPlaces::Merged() const {
    TContents c = ReadFile();
    for (const TEntries* own : {&FPlaces, &FRecent}) {
        TEntries& into = own == &FPlaces ? c.Places : c.Recent;
        for (const auto& [book, e] : *own) {
            auto it = into.find(book);
            // On equal times this window's entry wins. If the file has a book at 500 and this
            // window at 400, the file's entry stays, since another window read on later.
            if (it == into.end() || it->second.Time <= e.Time)
                into[book] = e;
        }
    }
    // Only an entry no later than the forgetting goes: forgotten at 500, a book that another
    // window opened at 600 stays in the list.
    for (const auto& [book, time] : FForgotten)
        if (auto it = c.Recent.find(book); it != c.Recent.end() && it->second.Time <= time)
            c.Recent.erase(it);
    // Trimmed last, so that a forgotten book does not take up one of the kept entries.
    KeepNewest(c.Places, kMaxPlaces);
    KeepNewest(c.Recent, kMaxRecent);
    return c;
}

std::optional<TReadingPlace> TReadingPlaces::PlaceOf(const std::string& book) {
    const auto saved = SavedPlaceOf(book);
    return saved ? std::optional(saved->Place) : std::nullopt;
}

std::optional<TSavedPlace> TReadingPlaces::SavedPlaceOf(const std::string& book) {
    const TContents c = Merged();
    const auto it = c.Places.find(book);
    if (it == c.Places.end() || !it->second.Place.Valid())
        return std::nullopt;
    return TSavedPlace{it->second.Place, it->second.Spine};
}

void TReadingPlaces::SetPlace(const std::string& book, const TReadingPlace& place,
                              const std::optional<TSpinePlace>& spine) {
    if (book.empty() || !place.Valid())
        return;
    // Replaces the whole entry, so a call without a spine place also drops the one set before.
    FPlaces[book] = {place, spine, {}, FClock.Now()};
}

void TReadingPlaces::NoteOpened(const std::string& book, const std::string& title) {
    if (book.empty())
        return;
    FRecent[book] = {{}, {}, title, FClock.Now()};
}

// Erasing this window's entry is not enough, as the file may still list the book. The time noted
// here lets Merged drop that entry too.
void TReadingPlaces::ForgetRecent(const std::string& book) {
    FRecent.erase(book);
    FForgotten[book] = FClock.Now();
}

std::vector<TRecentBook> TReadingPlaces::RecentBooks() {
    const TContents c = Merged();
    std::vector<std::pair<std::int64_t, TRecentBook>> list;
    for (const auto& [book, e] : c.Recent)
        list.push_back({e.Time, {book, e.Title}});
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<TRecentBook> out;
    out.reserve(list.size());
    for (auto& [time, b] : list)
        out.push_back(std::move(b));
    return out;
}

std::vector<TPlacedBook> TReadingPlaces::Books() {
    const TContents c = Merged();
    // A book new to the map starts at time 0, so std::max takes its first real time. Found at 300
    // in Places and 700 in Recent, it is given 700.
    std::map<std::string, std::int64_t> times;
    for (const TEntries* entries : {&c.Places, &c.Recent})
        for (const auto& [book, e] : *entries)
            times[book] = std::max(times[book], e.Time);
    std::vector<TPlacedBook> out;
    out.reserve(times.size());
    for (const auto& [book, time] : times)
        out.push_back({book, time});
    return out;
}

bool TReadingPlaces::Save() {
    // Two windows saving at once take turns; the lock is let go before a failure is told.
    auto lock = std::make_optional<TDataFileLock>(FFileName);
    // Read only once the lock is held, so that no other window's save falls between this read and
    // the write. This window's maps are not cleared afterwards; later merges compare times again.
    const TContents c = Merged();
    // The copy must be made before the write below replaces the damaged file.
    if (c.State.Damaged)
        KeepDamagedCopy(FFileName, kMaxDamagedCopies);
    auto write = [](const TEntries& entries, bool places) {
        QJsonArray list;
        for (const auto& [book, e] : entries) {
            QJsonObject o;
            o["book"] = QString::fromStdString(book);
            if (places) {
                o["index"] = e.Place.Index;
                o["offset"] = e.Place.LineOffset;
                if (e.Spine) {
                    o["item"] = QString::fromStdString(e.Spine->Item);
                    o["char"] = e.Spine->Char;
                }
            } else {
                o["title"] = QString::fromStdString(e.Title);
            }
            o["time"] = double(e.Time);
            list.append(o);
        }
        return list;
    };
    QJsonObject root;
    root["places"] = write(c.Places, true);
    root["recent"] = write(c.Recent, false);
    // Stands as the reason when NotRegular stops the condition below before WriteDataFile is
    // called.
    std::string reason = "it is not a regular file";
    const bool ok =
        !c.State.NotRegular &&
        WriteDataFile(FFileName, QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString(),
                      &reason);
    lock.reset();
    if (!ok && !FFailureTold && OnSaveFailed)
        OnSaveFailed("Could not save reading places to " + FFileName + ": " + reason);
    FFailureTold = !ok;
    return ok;
}

} // namespace lectorn
