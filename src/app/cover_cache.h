// Cover thumbnails kept on disk ($XDG_CACHE_HOME/lectorn/covers/), keyed by the book's path,
// the thumbnail's size and the book's modification time, so a changed book gets a new one.
// The folder is held under a byte budget, the least lately used files going first.
#pragma once

#include "app/book_facts.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <mutex>

namespace lectorn {

class TCoverCache {
public:
    static constexpr std::int64_t kDefaultBudget = 200LL * 1024 * 1024;

    // `folder` empty: $XDG_CACHE_HOME/lectorn/covers (or ~/.cache/lectorn/covers).
    explicit TCoverCache(QString folder = {}, std::int64_t budget = kDefaultBudget);

    // The thumbnail of the book at `path`: from the cache when it holds one for this path,
    // size and modification time, else read (the book's cover, or a drawn card from `facts`)
    // and stored. Never null. Safe to call from several threads at once.
    QImage Cover(const QString& path, QSize size, const TBookFacts& facts);

    const QString& Folder() const { return FFolder; }

private:
    // Counts a thumbnail just written and trims the folder when the budget is passed.
    void Counted(std::int64_t bytes);
    // Removes the least lately used thumbnails until the folder is within the budget (with
    // FTrimLock held).
    void Trim();

    QString FFolder;
    std::int64_t FBudget;
    std::mutex FTrimLock;
    std::int64_t FKnownBytes = -1; // the folder's bytes as last counted, -1 before the first
};

} // namespace lectorn
