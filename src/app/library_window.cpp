/*
 * Shows the reader's books through a chain of model, proxy and view: Model holds the rows, Order
 * sorts and filters them, and a delegate draws each one in View. The constructor only builds and
 * connects these; rows come with Rescan, which loads the library's file and the reading places and
 * starts the scan. The scan's callbacks do the rest: Listed fills the model with what is already
 * known, FactsRead completes the rows still pending, and ScanDone saves what was read. Changes of
 * folders, books, order or view go into FData and are saved at once.
 */
#include "app/library_window.h"

#include "app/library_data.h"
#include "app/library_model.h"
#include "app/reading_places.h"

#include <QAction>
#include <QBoxLayout>
#include <QCollator>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace lectorn {

// The order the reader picked, ties going by title; books without authors and unread books
// come last.
class TLibraryOrder : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // A plain field, so the proxy does not notice a change; SetSortKey sorts again after setting
    // it.
    TLibraryWindow::TSortKey Key = TLibraryWindow::skTitle;
    // Numeric mode compares runs of digits as numbers, so "Volume 2" goes before "Volume 10".
    QCollator Collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();

protected:
    // Works out c for the chosen key, negative when a goes first, then settles ties by title and
    // at last by path. Different paths never compare equal, so two editions with one title keep a
    // fixed order. The proxy sorts ascending; orders that run downwards are turned round inside c.
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        auto text = [](const QModelIndex& i, int role) { return i.data(role).toString(); };
        int c = 0;
        switch (Key) {
        case TLibraryWindow::skTitle:
            break;
        case TLibraryWindow::skAuthor: {
            const QString x = text(a, TLibraryModel::AuthorKeyRole);
            const QString y = text(b, TLibraryModel::AuthorKeyRole);
            // When just one of the two has no author, that one goes last: x empty and y "smith"
            // gives 1. Two empty keys compare equal and fall through to the title.
            c = x.isEmpty() != y.isEmpty() ? (x.isEmpty() ? 1 : -1) : Collator.compare(x, y);
            break;
        }
        case TLibraryWindow::skLastRead: {
            const qint64 x = a.data(TLibraryModel::LastReadRole).toLongLong();
            const qint64 y = b.data(TLibraryModel::LastReadRole).toLongLong();
            // Newest first: x = 200 and y = 100 gives -1, the reverse gives 1, equal times give 0.
            // A book with no known reading has time 0 and so ends up last.
            c = x > y ? -1 : x < y;
            break;
        }
        case TLibraryWindow::skProgress: {
            const int x = a.data(TLibraryModel::PercentRole).toInt();
            const int y = b.data(TLibraryModel::PercentRole).toInt();
            // Furthest read first, by the same rule; a book without progress has -1 and goes after
            // one at 0 %.
            c = x > y ? -1 : x < y;
            break;
        }
        }
        // For the title order c is still 0 here, so this comparison is the whole order.
        if (c == 0)
            c = Collator.compare(text(a, Qt::DisplayRole), text(b, Qt::DisplayRole));
        if (c == 0)
            c = text(a, TLibraryModel::PathRole).compare(text(b, TLibraryModel::PathRole));
        return c < 0;
    }
};

namespace {

constexpr QSize kGridCell{150, 236}; // a cover with two lines and the progress under it
// The content gets 52 of these pixels, as paint takes 4 off at the top and at the bottom.
constexpr int kListRowHeight = 60;
constexpr int kProgressHeight = 4;

// A book as its cover, title, author and progress: under each other in the grid, side by side
// in the list. Every item is the same size, so the view lays out a thousand at once.
class TBookDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // SetListView sets this and then has the view lay out again, since the size hint depends on
    // it.
    bool List = false;

    // Ignores the index on purpose: the view is set to uniform item sizes, so a size that varied
    // by book would misplace the rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // A list row spans the view, less its scroll bar.
        const int width = option.widget ? option.widget->width() - 24 : 0;
        // A view 800 wide gives rows of 776 by 60; below 324 the width stays at 300.
        return List ? QSize(std::max(width, 300), kListRowHeight) : kGridCell;
    }

    // Draws the style's panel, the cover, title, author, format and progress in turn. Most
    // rectangles are derived from an earlier one, so moving the cover or the text moves what
    // follows. The painter's state is saved and restored because the view goes on to paint the
    // next item with it.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, p, widget);
        const QRect r = option.rect.adjusted(4, 4, -4, -4);
        const QSize coverBox = List ? QSize(40, r.height()) : TLibraryModel::kCoverSize;
        const QRect coverRect(
            List ? r.topLeft() : QPoint(r.center().x() - coverBox.width() / 2, r.top()), coverBox);
        const QImage cover = index.data(Qt::DecorationRole).value<QImage>();
        p->save();
        if (cover.isNull()) {
            p->fillRect(coverRect, option.palette.midlight());
        } else {
            // Fits the whole cover into the box with its proportions kept: in a box of 40 by 52, a
            // cover of 200 by 300 becomes 34 by 52.
            const QSize s = cover.size().scaled(coverBox, Qt::KeepAspectRatio);
            // Centred across and standing on the box's lower edge; the 34 wide cover starts 3
            // pixels in. The + 1 is needed because QRect::bottom() is the last row inside the box.
            const QRect at(coverRect.left() + (coverBox.width() - s.width()) / 2,
                           coverRect.bottom() + 1 - s.height(), s.width(), s.height());
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawImage(at, cover);
        }
        const bool selected = option.state & QStyle::State_Selected;
        const QColor ink =
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        // In the list the text stops 10 pixels short of the progress area, which starts 110 pixels
        // from the right edge.
        const QRect textRect = List ? QRect(coverRect.right() + 10, r.top(),
                                            r.width() - coverBox.width() - 130, r.height())
                                    : QRect(r.left(), coverRect.bottom() + 4, r.width(),
                                            r.bottom() - coverRect.bottom() - 4);
        QFont bold = option.font;
        bold.setBold(true);
        // The bold title is wider than plain text, so it is shortened by its own metrics; the line
        // height is the plain font's.
        const QFontMetrics boldMetrics(bold), metrics(option.font);
        const int lh = metrics.height();
        p->setPen(ink);
        p->setFont(bold);
        const Qt::Alignment align = List ? Qt::AlignLeft : Qt::AlignHCenter;
        p->drawText(QRect(textRect.left(), textRect.top(), textRect.width(), lh), align,
                    boldMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                           textRect.width()));
        p->setFont(option.font);
        // On a selected item the muted colour might not stand out from the highlight, so the
        // highlighted text colour stays.
        p->setPen(selected ? ink : option.palette.color(QPalette::PlaceholderText));
        p->drawText(QRect(textRect.left(), textRect.top() + lh + 2, textRect.width(), lh), align,
                    metrics.elidedText(index.data(TLibraryModel::AuthorRole).toString(),
                                       Qt::ElideRight, textRect.width()));
        // The kind of file, which tells two editions of a book apart: under the author in the
        // list, before the progress in the grid.
        const QString format = index.data(TLibraryModel::FormatRole).toString();
        const int formatWidth = List ? 0 : metrics.horizontalAdvance(format) + 6;
        // With a line height of 16 the list's label is 36 below the top of the text, after the
        // title at 0 and the author at 18.
        const QRect formatRect =
            List ? QRect(textRect.left(), textRect.top() + 2 * (lh + 2), textRect.width(), lh)
                 : QRect(r.left() + 2, r.bottom() - lh, formatWidth, lh);
        p->drawText(formatRect, align | Qt::AlignVCenter, format);
        // A negative percent means no progress is known and draws no bar; 0 draws an empty one.
        if (const int percent = index.data(TLibraryModel::PercentRole).toInt(); percent >= 0) {
            const QString label = QString("%1 %").arg(percent);
            // Measured for the widest label, so the bar does not change length with the number of
            // digits.
            const int labelWidth = metrics.horizontalAdvance("100 %") + 4;
            const QRect bar =
                List ? QRect(r.right() - 110, r.center().y() - 2, 110 - labelWidth, kProgressHeight)
                     : QRect(formatRect.right() + 2, formatRect.center().y() - 1,
                             r.right() - formatRect.right() - 6 - labelWidth, kProgressHeight);
            p->fillRect(bar, option.palette.mid());
            // Whole pixels, rounded down: a bar 70 wide at 45 % is filled for 31. A percent above
            // 100 would run past the track.
            p->fillRect(QRect(bar.topLeft(), QSize(bar.width() * percent / 100, bar.height())),
                        option.palette.highlight());
            p->drawText(QRect(bar.right() + 4, bar.center().y() - lh / 2, labelWidth, lh),
                        Qt::AlignRight | Qt::AlignVCenter, label);
        }
        p->restore();
    }
};

} // namespace

TLibraryWindow::TLibraryWindow(TLibraryData& library, TReadingPlaces& places, QWidget* parent,
                               const QString& coverFolder)
    : QWidget(parent, Qt::Window), FData(library), FPlaces(places), FCovers(coverFolder),
      FScan(this) {
    setWindowTitle("Library");
    resize(820, 600);
    Filter = new QLineEdit(this);
    Filter->setPlaceholderText("Filter by title, author or file name");
    Filter->setClearButtonEnabled(true);
    Filter->setAccessibleName("Filter");
    Sort = new QComboBox(this);
    // The entries must stand in the order of TSortKey, because the index is cast to the key: "Last
    // read" is index 2, skLastRead.
    Sort->addItems({"Title", "Author", "Last read", "Progress"});
    Sort->setAccessibleName("Sort by");
    ListToggle = new QToolButton(this);
    ListToggle->setText("List");
    ListToggle->setCheckable(true);
    ListToggle->setToolTip("Show the books as a list");
    AddFolderButton = new QPushButton("Add Folder…", this);
    FoldersButton = new QToolButton(this);
    FoldersButton->setText("Folders");
    FoldersButton->setPopupMode(QToolButton::InstantPopup);
    auto* folders = new QMenu(FoldersButton);
    FoldersButton->setMenu(folders);
    // The menu lists the folders as the file has them when it opens.
    connect(folders, &QMenu::aboutToShow, this, [this, folders] {
        // Clearing deletes the menu's own actions, and their connections with them, so openings do
        // not pile up entries.
        folders->clear();
        FData.Load();
        for (const std::string& f : FData.Folders()) {
            const QString folder = QString::fromStdString(f);
            // The folder's name is captured by value, since the loop's variable is gone when the
            // action is triggered.
            connect(folders->addAction("Remove " + folder), &QAction::triggered, this,
                    [this, folder] { RemoveFolder(folder); });
        }
        if (folders->isEmpty())
            folders->addAction("No folders added")->setEnabled(false);
    });
    View = new QListView(this);
    View->setUniformItemSizes(true);
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View->setMovement(QListView::Static);
    View->setResizeMode(QListView::Adjust);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate; the parent does. SetListView casts it back
    // to TBookDelegate, so no other kind may be set here.
    View->setItemDelegate(new TBookDelegate(View));
    Progress = new QProgressBar(this);
    CancelButton = new QPushButton("Cancel", this);
    Count = new QLabel(this);

    Model = new TLibraryModel(FCovers, this);
    // One object under two types: FOrder gives access to Key, while Order is the plain Qt class
    // that users of the header can work with.
    Order = FOrder = new TLibraryOrder(this);
    Order->setSourceModel(Model);
    Order->setFilterRole(TLibraryModel::FilterRole);
    Order->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // A row is sorted and filtered again when the model signals a change to it, as facts and
    // progress come in. This needs the sort column set next; without one the proxy keeps the
    // model's order.
    Order->setDynamicSortFilter(true);
    Order->sort(0);
    View->setModel(Order);
    // Without this guard SetListView would save the default view over the reader's own, which is
    // not read until Rescan.
    FRestoring = true;
    SetListView(false);
    FRestoring = false;

    auto* top = new QHBoxLayout;
    top->addWidget(Filter, 1);
    top->addWidget(new QLabel("Sort by", this));
    top->addWidget(Sort);
    top->addWidget(ListToggle);
    top->addWidget(AddFolderButton);
    top->addWidget(FoldersButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Count, 1);
    bottom->addWidget(Progress, 2);
    bottom->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(View, 1);
    layout->addLayout(bottom);
    Progress->hide();
    CancelButton->hide();

    connect(Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A fixed string, so that characters such as * or ( in the filter stand for themselves.
        Order->setFilterFixedString(text);
        ShowCount();
    });
    connect(Filter, &QLineEdit::returnPressed, this, [this] { OpenCurrent(); });
    connect(Sort, &QComboBox::currentIndexChanged, this,
            [this](int key) { SetSortKey(TSortKey(key)); });
    connect(ListToggle, &QToolButton::toggled, this, [this](bool on) { SetListView(on); });
    connect(AddFolderButton, &QPushButton::clicked, this, [this] {
        // An empty answer, as from a cancelled dialog, adds nothing and starts no scan.
        if (const QString folder = ChooseFolder ? ChooseFolder() : QString(); !folder.isEmpty())
            AddFolder(folder);
    });
    connect(View, &QListView::activated, this, [this] { OpenCurrent(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { FScan.Cancel(); });
    auto* remove = new QAction("Remove from Library", View);
    // In the view only; where the platform gives the view the key itself, the filter below
    // takes it.
    remove->setShortcut(QKeySequence::Delete);
    // Limited to the view so that Delete goes on erasing text in the filter.
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, [this] { RemoveSelected(); });
    View->addAction(remove);
    View->setContextMenuPolicy(Qt::ActionsContextMenu);
    View->installEventFilter(this);
    Filter->installEventFilter(this);
    // Escape puts the library away, as it does a dialog.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // Hiding does not stop a scan; its callbacks go on filling the model of the hidden window.
    connect(close, &QAction::triggered, this, [this] { hide(); });
    addAction(close);

    ChooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, "Add Folder to the Library");
    };
    FScan.OnListed = [this](const std::vector<TLibraryFile>& files) { Listed(files); };
    FScan.OnFacts = [this](const TLibraryScan::TFacts& facts, int done, int total) {
        FactsRead(facts, done, total);
    };
    FScan.OnDone = [this](bool cancelled) { ScanDone(cancelled); };
}

// The scan stops first, as its callbacks write to the model and the library.
TLibraryWindow::~TLibraryWindow() {
    FScan.Cancel();
    // The model's cover threads reach the cache, a member: they end first.
    View->setModel(nullptr);
    // As children of the window these two would otherwise be deleted only after its members, the
    // cover cache among them. Deleted here, they leave the parent's list and are not deleted
    // twice; the proxy goes before the model it reads.
    delete Order;
    delete Model;
}

bool TLibraryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Delete in the view, whichever window is active.
    if (watched == View && key->matches(QKeySequence::Delete)) {
        RemoveSelected();
        return true;
    }
    // Down from the filter goes on to the books it leaves, the first of them current.
    if (watched == Filter && key->key() == Qt::Key_Down && Order->rowCount() > 0) {
        View->setFocus();
        // A selection made earlier is kept, so a trip to the filter and back does not lose it.
        if (!View->selectionModel()->hasSelection())
            View->setCurrentIndex(Order->index(0, 0));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Hands the scan the folders, the books read, which may lie outside them, and the size and time of
// files whose facts are kept.
void TLibraryWindow::Rescan() {
    // A scan under way keeps what it read before this one starts.
    FScan.Cancel();
    FData.Load();
    // As the reader last had it, in this window or another.
    FRestoring = true;
    // FRestoring matters between these two calls: otherwise SetSortKey would save the new order
    // together with the old list setting, and the next line would read that back instead of the
    // file's.
    SetSortKey(TSortKey(FData.View().Sort));
    SetListView(FData.View().List);
    FRestoring = false;
    // Kept in a field because Listed needs the times after this method has returned.
    FPlaced.clear();
    QStringList books;
    for (const TPlacedBook& b : FPlaces.Books()) {
        if (!IsReadersBook(b.File))
            continue;
        const QString path = QString::fromStdString(b.File);
        books << path;
        FPlaced[path] = b.Time;
    }
    QStringList folders;
    for (const std::string& f : FData.Folders())
        folders << QString::fromStdString(f);
    // A book with only progress and no facts is left out, just as Listed counts it as pending.
    TLibraryScan::TKnown known;
    for (const auto& [book, b] : FData.Books())
        if (b.Facts)
            known[QString::fromStdString(book)] = {b.Size, b.Modified};
    FFactsChanged = false;
    // A range of 0 to 0 makes the bar show activity without an end, until the number of files to
    // read is known.
    Progress->setRange(0, 0);
    Progress->show();
    CancelButton->show();
    Count->setText("Looking for books…");
    FScan.Start(folders, books, std::move(known));
}

// Makes a row for each file found, except those removed, from the scan's data, the library's
// record and the time in FPlaced. Books appear at once, even when their facts are still to be
// read.
void TLibraryWindow::Listed(const std::vector<TLibraryFile>& files) {
    std::vector<TLibraryRow> rows;
    rows.reserve(files.size());
    int pending = 0;
    for (const TLibraryFile& f : files) {
        const std::string path = f.Path.toStdString();
        const TLibraryBook* kept = FData.Find(path);
        const auto placed = FPlaced.find(f.Path);
        TLibraryRow row{f.Path, {}, -1, placed == FPlaced.end() ? 0 : placed->second};
        if (kept) {
            // Asked with the saved place's time alone, before the record's own read time is merged
            // in; keep this order.
            if (FData.IsRemoved(path, row.LastRead))
                continue;
            row.Percent = kept->Percent;
            row.LastRead = std::max(row.LastRead, kept->ReadTime);
        }
        // Kept facts count only while both size and time match the file. Otherwise the file name
        // serves as the title until FactsRead brings the facts.
        if (kept && kept->Facts && kept->Size == f.Size && kept->Modified == f.Modified) {
            row.Facts = *kept->Facts;
        } else {
            row.Facts.Title = QFileInfo(f.Path).fileName();
            row.FactsPending = true;
            ++pending;
        }
        rows.push_back(std::move(row));
    }
    Model->SetRows(std::move(rows));
    // With nothing pending the bar keeps showing activity until ScanDone hides it.
    if (pending)
        Progress->setRange(0, pending);
    ShowCount();
}

// Each file's facts go to the library, with the size and time the next scan compares, and to the
// row shown. Saving waits for ScanDone.
void TLibraryWindow::FactsRead(const TLibraryScan::TFacts& facts, int done, int total) {
    for (const auto& [file, f] : facts) {
        FData.SetFacts(file.Path.toStdString(), f, file.Size, file.Modified);
        Model->SetFacts(file.Path, f);
    }
    FFactsChanged = FFactsChanged || !facts.empty();
    Progress->setRange(0, total);
    Progress->setValue(done);
}

// A cancelled scan ends like a complete one, since the facts it did read are still good.
void TLibraryWindow::ScanDone(bool) {
    Progress->hide();
    CancelButton->hide();
    // The facts read are kept, so the next scan reads only what changed.
    if (FFactsChanged)
        FData.Save();
    FFactsChanged = false;
    ShowCount();
}

void TLibraryWindow::ShowCount() {
    // Before the first rows arrive the message about looking for books stays, rather than "0
    // books".
    if (Scanning() && Model->rowCount() == 0)
        return;
    const int shown = Order->rowCount(), all = Model->rowCount();
    Count->setText(shown == all ? QString("%1 books").arg(all)
                                : QString("%1 of %2 books").arg(shown).arg(all));
}

void TLibraryWindow::AddFolder(const QString& folder) {
    const QString path = QFileInfo(folder).absoluteFilePath();
    // Loading first keeps what another window has saved meanwhile, and saving must come before
    // Rescan, which loads again and would lose the new folder.
    FData.Load();
    FData.AddFolder(path.toStdString());
    FData.Save();
    Rescan();
}

void TLibraryWindow::RemoveFolder(const QString& folder) {
    FData.Load();
    FData.RemoveFolder(folder.toStdString());
    FData.Save();
    Rescan();
}

void TLibraryWindow::OpenCurrent() {
    QModelIndex i = View->currentIndex();
    // A current book that is not selected does not count; the first one shown opens, as after
    // Enter in the filter. An empty list opens nothing.
    if (!i.isValid() || !View->selectionModel()->isSelected(i))
        i = Order->index(0, 0);
    if (!i.isValid())
        return;
    const std::string book = i.data(TLibraryModel::PathRole).toString().toStdString();
    hide();
    if (OnOpen)
        OnOpen(book);
}

void TLibraryWindow::RemoveSelected() {
    // Paths are gathered before anything is removed, because removing a row changes the selection
    // and the indexes.
    QStringList paths;
    for (const QModelIndex& i : View->selectionModel()->selectedIndexes())
        paths << i.data(TLibraryModel::PathRole).toString();
    if (paths.isEmpty())
        return;
    for (const QString& path : paths) {
        FData.Remove(path.toStdString());
        Model->RemoveRow(path);
    }
    FData.Save();
    ShowCount();
}

// Setting the box emits its signal, which calls this again with the box already on the key, so the
// calls go no deeper. The outer call then repeats the same work without harm.
void TLibraryWindow::SetSortKey(TSortKey key) {
    if (Sort->currentIndex() != int(key))
        Sort->setCurrentIndex(int(key));
    FOrder->Key = key;
    // A dynamic proxy ignores sort() when column and order are unchanged, so the new key takes
    // effect through this call.
    Order->invalidate();
    Order->sort(0);
    KeepView();
}

void TLibraryWindow::SetListView(bool list) {
    if (ListToggle->isChecked() != list)
        ListToggle->setChecked(list);
    static_cast<TBookDelegate*>(View->itemDelegate())->List = list;
    View->setViewMode(list ? QListView::ListMode : QListView::IconMode);
    View->setWrapping(!list);
    // The grid is 158 by 244, the cell and 8 pixels of space; an empty size turns it off and the
    // delegate's hint decides.
    View->setGridSize(list ? QSize() : kGridCell + QSize(8, 8));
    View->setMovement(QListView::Static);
    View->setResizeMode(QListView::Adjust);
    View->doItemsLayout();
    KeepView();
}

void TLibraryWindow::KeepView() {
    if (FRestoring)
        return;
    FData.SetView(FOrder->Key, ListToggle->isChecked());
    FData.Save();
}

// Changes only the row shown; the library's record is not touched here.
void TLibraryWindow::NoteRead(const std::string& book, int percent, std::int64_t time) {
    Model->SetProgress(QString::fromStdString(book), percent, time);
}

} // namespace lectorn
