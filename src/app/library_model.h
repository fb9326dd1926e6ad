// The library's books as an item model: one row a book, its title the display text, its cover
// the decoration (read on the cover cache's threads the first time a view asks for it, so only
// the covers in sight are read), and roles for the author, progress, last read time, path and
// the text the filter matches.
#pragma once

#include "app/book_facts.h"
#include "app/cover_cache.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QThreadPool>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace lectorn {

struct TLibraryRow {
    QString Path;
    TBookFacts Facts;
    int Percent = -1;          // how far the reader is, 0-100; -1 before the first place
    std::int64_t LastRead = 0; // ms since the epoch; 0: never
    // The facts are still to be read: the cover waits for them, since a drawn card shows them
    // and the cover cache keeps it.
    bool FactsPending = false;
};

class TLibraryModel : public QAbstractListModel {
public:
    enum TRole {
        AuthorRole = Qt::UserRole + 1, // the authors, joined
        AuthorKeyRole,                 // the first author's last name first, to sort by
        FormatRole,                    // "EPUB", "AZW3", ...
        PercentRole,                   // int, -1 when unread
        LastReadRole,                  // qint64 ms since the epoch
        PathRole,
        FilterRole, // title, authors and file name, which the filter matches
        HasCoverRole,
    };
    // The size covers are read at; views scale them down.
    static constexpr QSize kCoverSize{120, 170};

    // The covers come from `covers`, which outlives the model.
    explicit TLibraryModel(TCoverCache& covers, QObject* parent = nullptr);
    ~TLibraryModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // All the rows anew (a rescan's list).
    void SetRows(std::vector<TLibraryRow> rows);
    // Changes of a row already there (found by its path); false when there is none.
    bool SetFacts(const QString& path, const TBookFacts& facts);
    // How far the reader is in a book, and when it was read; false when it has no row.
    bool SetProgress(const QString& path, int percent, std::int64_t lastRead);
    // Takes a row out.
    void RemoveRow(const QString& path);
    const TLibraryRow* Row(const QString& path) const;
    // Covers being read or waiting to be: none once all asked for are in.
    int CoversPending() const { return FPending; }

private:
    struct TEntry {
        TLibraryRow Row;
        QString Authors, AuthorKey, Filter;
        QImage Cover;
        bool Asked = false;
    };
    void Fill(TEntry& e) const;
    void AskCover(int row) const;
    void CoverRead(const QString& path, const QImage& cover);

    TCoverCache& FCovers;
    std::vector<TEntry> FEntries;
    QHash<QString, int> FRowOf;
    mutable std::deque<QString> FHeld; // the rows holding covers, the earliest read first
    mutable int FPending = 0;
    mutable QThreadPool FPool; // last: its threads finish before the rest goes
};

} // namespace lectorn
