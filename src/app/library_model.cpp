/*
 * Serves the books to views from FEntries, with FRowOf giving the row of each path; the two must
 * change together. A view asking for a decoration sets off AskCover, which reads the cover on a
 * pool thread and queues CoverRead back to the model's thread, where the image is stored and the
 * view told. FHeld lists the paths with covers in the order they came in and bounds how many
 * images stay in memory. The entries are touched only on the model's own thread; the pool works on
 * copies.
 */
#include "app/library_model.h"

#include "util/limits.h"

#include <QFileInfo>
#include <QPointer>

namespace lectorn {

TLibraryModel::TLibraryModel(TCoverCache& covers, QObject* parent)
    : QAbstractListModel(parent), FCovers(covers) {
    // The disk and the decoders, not the processor, are what a cover waits on; a few threads
    // leave the window's own thread free.
    FPool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

// Reads not started are dropped, and those running are waited for, since they use the model and
// the cover cache.
TLibraryModel::~TLibraryModel() {
    FPool.clear();
    FPool.waitForDone();
}

// A list has no rows below its rows, so a valid parent gives 0.
int TLibraryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FEntries.size());
}

// Works out the texts kept beside the row, so it must run again whenever the facts change.
void TLibraryModel::Fill(TEntry& e) const {
    e.Authors = e.Row.Facts.Authors.join(", ");
    // "Herman Melville" sorts as "Melville Herman".
    const QString first = e.Row.Facts.Authors.value(0).trimmed();
    // A single name such as "Homer" has no space and is its own key; with no authors the key is
    // empty.
    const qsizetype space = first.lastIndexOf(' ');
    e.AuthorKey = space < 0 ? first : first.mid(space + 1) + ' ' + first.left(space);
    e.Filter = e.Row.Facts.Title + '\n' + e.Authors + '\n' + QFileInfo(e.Row.Path).fileName();
}

QVariant TLibraryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(FEntries.size()))
        return {};
    const TEntry& e = FEntries[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return e.Row.Facts.Title;
    case Qt::ToolTipRole:
        return e.Authors.isEmpty() ? e.Row.Facts.Title + '\n' + e.Row.Path
                                   : e.Row.Facts.Title + '\n' + e.Authors + '\n' + e.Row.Path;
    case Qt::DecorationRole:
        // The first call returns an empty image and CoverRead's signal makes the view ask again.
        // While the facts are pending nothing is started; SetFacts signals once they are in.
        if (!e.Asked && !e.Row.FactsPending)
            AskCover(index.row());
        return e.Cover;
    case AuthorRole:
        return e.Authors;
    case AuthorKeyRole:
        return e.AuthorKey;
    case FormatRole:
        return e.Row.Facts.Format;
    case PercentRole:
        return e.Row.Percent;
    case LastReadRole:
        return qint64(e.Row.LastRead);
    case PathRole:
        return e.Row.Path;
    case FilterRole:
        return e.Filter;
    case HasCoverRole:
        return !e.Cover.isNull();
    default:
        return {};
    }
}

void TLibraryModel::AskCover(int row) const {
    auto& e = const_cast<TEntry&>(FEntries[std::size_t(row)]);
    // Set before the read starts, so that repaints meanwhile do not queue the same cover again.
    e.Asked = true;
    ++FPending;
    auto* self = const_cast<TLibraryModel*>(this);
    // The path and facts are copied and the answer names the path, not the row, because rows may
    // move or go before the cover is in.
    FPool.start([self, covers = &FCovers, path = e.Row.Path, facts = e.Row.Facts] {
        const QImage cover = covers->Cover(path, kCoverSize, facts);
        QMetaObject::invokeMethod(
            self, [self, path, cover] { self->CoverRead(path, cover); }, Qt::QueuedConnection);
    });
}

void TLibraryModel::CoverRead(const QString& path, const QImage& cover) {
    // Counted down even when the row has gone, or CoversPending would never reach 0 again.
    --FPending;
    const auto it = FRowOf.constFind(path);
    if (it == FRowOf.constEnd())
        return;
    FEntries[std::size_t(*it)].Cover = cover;
    FHeld.push_back(path);
    // The least lately read go; a view that shows them again asks again, from the disk cache.
    while (int(FHeld.size()) > kMaxLibraryCoversHeld) {
        if (const auto old = FRowOf.constFind(FHeld.front()); old != FRowOf.constEnd()) {
            FEntries[std::size_t(*old)].Cover = {};
            // With Asked left set, data() would go on returning an empty image for this row.
            FEntries[std::size_t(*old)].Asked = false;
        }
        FHeld.pop_front();
    }
    const QModelIndex i = index(*it);
    emit dataChanged(i, i, {Qt::DecorationRole, HasCoverRole});
}

void TLibraryModel::SetRows(std::vector<TLibraryRow> rows) {
    beginResetModel();
    // A book listed again keeps the cover it has.
    std::vector<TEntry> old = std::move(FEntries);
    QHash<QString, int> oldRow = std::move(FRowOf);
    FEntries.clear();
    FRowOf.clear();
    FEntries.reserve(rows.size());
    for (TLibraryRow& r : rows) {
        // Of two rows with the same path the first is kept, as FRowOf can point to one only.
        if (FRowOf.contains(r.Path))
            continue;
        TEntry e;
        // The cover is kept only while the facts are the same, since a drawn card shows them.
        // Asked goes with it, so a cover still on its way is not asked for twice.
        if (const auto it = oldRow.constFind(r.Path);
            it != oldRow.constEnd() && old[std::size_t(*it)].Row.Facts == r.Facts) {
            e.Cover = old[std::size_t(*it)].Cover;
            e.Asked = old[std::size_t(*it)].Asked;
        }
        e.Row = std::move(r);
        Fill(e);
        FRowOf.insert(e.Row.Path, int(FEntries.size()));
        FEntries.push_back(std::move(e));
    }
    // Paths no longer listed would otherwise take up room in the limit on held covers.
    std::erase_if(FHeld, [this](const QString& p) { return !FRowOf.contains(p); });
    endResetModel();
}

bool TLibraryModel::SetFacts(const QString& path, const TBookFacts& facts) {
    const auto it = FRowOf.constFind(path);
    if (it == FRowOf.constEnd())
        return false;
    TEntry& e = FEntries[std::size_t(*it)];
    e.Row.FactsPending = false;
    e.Row.Facts = facts;
    Fill(e);
    const QModelIndex i = index(*it);
    // Naming no roles means all of them changed, so the view asks for the cover too, now that the
    // facts are no longer pending.
    emit dataChanged(i, i);
    return true;
}

bool TLibraryModel::SetProgress(const QString& path, int percent, std::int64_t lastRead) {
    const auto it = FRowOf.constFind(path);
    if (it == FRowOf.constEnd())
        return false;
    TEntry& e = FEntries[std::size_t(*it)];
    e.Row.Percent = percent;
    // The time never goes back: with 900 kept, a note of 700 leaves 900, though the percent is
    // still taken.
    e.Row.LastRead = std::max(e.Row.LastRead, lastRead);
    const QModelIndex i = index(*it);
    emit dataChanged(i, i, {PercentRole, LastReadRole});
    return true;
}

void TLibraryModel::RemoveRow(const QString& path) {
    const auto it = FRowOf.constFind(path);
    if (it == FRowOf.constEnd())
        return;
    // Copied out, since erasing from FRowOf ends the iterator's use.
    const int row = *it;
    beginRemoveRows({}, row, row);
    FEntries.erase(FEntries.begin() + row);
    FRowOf.erase(it);
    // The rows after it move up by one: with row 2 of 0 to 4 gone, 3 and 4 become 2 and 3.
    for (int& r : FRowOf)
        if (r > row)
            --r;
    std::erase(FHeld, path);
    endRemoveRows();
}

// The pointer goes into FEntries and holds only until the rows are next set or removed.
const TLibraryRow* TLibraryModel::Row(const QString& path) const {
    const auto it = FRowOf.constFind(path);
    return it == FRowOf.constEnd() ? nullptr : &FEntries[std::size_t(*it)].Row;
}

} // namespace lectorn
