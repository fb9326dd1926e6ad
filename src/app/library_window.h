// Books ▸ Library: the reader's books as a grid of covers (or a list), with title, author and
// progress; a filter that narrows as you type, four orders, Enter or a double-click to open a
// book, Delete to take one off (its file stays), and "Add Folder…". Each time it is shown it
// lists the books read and rescans the folders added, in the background.
#pragma once

#include "app/cover_cache.h"
#include "app/library_scan.h"

#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QToolButton;

namespace lectorn {

class TLibraryData;
class TLibraryModel;
class TLibraryOrder;
class TReadingPlaces;

class TLibraryWindow : public QWidget {
public:
    enum TSortKey { skTitle, skAuthor, skLastRead, skProgress };

    // `library` and `places` outlive the window. `coverFolder` empty: the cover cache's own
    // folder.
    TLibraryWindow(TLibraryData& library, TReadingPlaces& places, QWidget* parent,
                   const QString& coverFolder = {});
    ~TLibraryWindow() override;

    // Reads the library's file and the places again and scans the folders.
    void Rescan();
    // Adds a folder (and scans); the one ChooseFolder gives for "Add Folder…".
    void AddFolder(const QString& folder);
    // The folder's books leave the library, but those read (and the files) stay.
    void RemoveFolder(const QString& folder);
    // The book under the cursor, or the first one shown, is opened (through OnOpen).
    void OpenCurrent();
    // Takes the selected books off the library.
    void RemoveSelected();
    void SetSortKey(TSortKey key);
    void SetListView(bool list);
    // A book was read: its progress and last read time, when it is listed.
    void NoteRead(const std::string& book, int percent, std::int64_t time);
    bool Scanning() const { return FScan.Running(); }

    std::function<void(const std::string& book)> OnOpen;
    // The folder "Add Folder…" adds; empty when none was chosen. A folder dialog by default.
    std::function<QString()> ChooseFolder;

    QLineEdit* Filter;
    QComboBox* Sort;
    QToolButton* ListToggle;
    QPushButton* AddFolderButton;
    // The folders added, each to be removed from the library (its files stay).
    QToolButton* FoldersButton;
    QListView* View;
    QProgressBar* Progress;
    QPushButton* CancelButton;
    QLabel* Count;
    TLibraryModel* Model;
    QSortFilterProxyModel* Order; // the books shown, in the order shown

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Listed(const std::vector<TLibraryFile>& files);
    void FactsRead(const TLibraryScan::TFacts& facts, int done, int total);
    void ScanDone(bool cancelled);
    void ShowCount();
    // The order and the view go to the library's file.
    void KeepView();

    TLibraryOrder* FOrder;
    TLibraryData& FData;
    TReadingPlaces& FPlaces;
    TCoverCache FCovers;
    std::unordered_map<QString, std::int64_t> FPlaced; // each book read, and when
    bool FFactsChanged = false;
    bool FRestoring = false; // the view set from the file, not by the reader
    TLibraryScan FScan;      // last: its threads end before what they reach goes
};

} // namespace lectorn
