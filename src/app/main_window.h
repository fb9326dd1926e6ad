// The reader's main window: the viewer, its menus, the status line, book opening, link
// routing to the desktop, settings and the noted reading position.
#pragma once

#include "app/desktop_services.h"
#include "app/settings.h"
#include "platform/bitmap.h"

#include <QList>
#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace lectorn {

class TAnnotationsController;
class TBackgroundSound;
class TBookInfo;
class TFindDialog;
class TImageForm;
class TPictureViewer;
class TGIFImage;
class TIncludes;
class TLibraryData;
class TLibraryWindow;
class TMetaRefresh;
class TSubmitForm;
class TReadingPlaces;
class TRecentBooksMenu;
class TContentsPanel;
class TSearchPanel;
struct TReadingPlace;
class TEpubViewerSource;
class TComicViewerSource;
class TMobiViewerSource;
class TFb2ViewerSource;
struct TScheme;
class ThtmlQuen;
struct TRightClickParameters;

class TForm1 : public QMainWindow {
public:
    // The command-line book (empty: reopen the last book); settings from iniFileName.
    TForm1(std::string iniFileName, std::string commandLineBook,
           std::unique_ptr<TDesktopServices> desktop);
    ~TForm1() override;

    // Loads the start book (FormShow's work); errors are shown, not raised.
    void FormShow();
    // Saves the settings (FormClose's work); also run when the window closes.
    void SaveSettings();

    // Commands.
    void OpenBook(const std::string& fileName, int kind); // 0 HTML, 1 text, 2 picture
    void OpenFileClick();
    // The rest of "&Open HTML Book" once a file is chosen: the Info menu starts afresh.
    void OpenHtmlBook(const std::string& fileName);
    void OpenTextFileClick();
    void OpenImageFileClick();
    void HotSpotClick(const std::string& src, bool& handled);
    void ReloadButtonClick();
    void FwdBackClick(bool back);
    void HistoryClick(int index);
    void CopyItemClick();
    void FindNextClick(const std::u32string& text, bool matchCase);
    void FindPreviousClick(const std::u32string& text, bool matchCase);
    // Find next or previous with the find dialog's text; shows the dialog when it has none.
    void FindAgain(bool backwards);
    void ShowFindDialog();
    void FontsClick();
    void GoToNotedPosition();
    void RightClick(const TRightClickParameters& parameters);
    void RightClick(const TRightClickParameters& parameters, const QPoint& at);
    void ViewImageClick();
    // The picture viewer over the book window, showing a picture and its animation.
    void ShowPicture(const TBitmap& picture, std::shared_ptr<TGIFImage> animation);
    void CopyImageClick();
    void OpenInNewWindowClick();
    void DropFile(const std::string& fileName);
    // A drop: its first file is opened; what cannot be is said in the status line.
    void DropUrls(const QList<QUrl>& urls);
    // A book as what it is: plain text, picture or HTML (see BookKindOf).
    void OpenAsWhatItIs(const std::string& fileName);
    // The saved place and size, kept usable on the screen.
    void PlaceWindow(int left, int top, int width, int height);
    // The reading place of the book shown goes to the positions file.
    void SavePlace();
    // Goes to the shown book's saved place; false when it has none.
    bool GoToSavedPlace();
    // One font size step larger (+1) or smaller (-1); 0 returns to the saved size.
    void Zoom(int step);
    void ApplyScheme(const TScheme& scheme);
    void ToggleFullScreen();
    // "37 %" in the status line: how far through the book the reading place is; for a comic
    // book, "Page 3 of 20".
    void ShowProgress();
    // Books ▸ Library: the window (made when first shown), rescanned each time it shows.
    void ShowLibrary();

    // How errors and information reach the reader (message boxes by default).
    std::function<void(const std::string&)> ShowError;
    std::function<void(const std::string&)> ShowInformation;
    // A yes-or-no question; true for yes.
    std::function<bool(const std::string&)> AskQuestion;
    // Runs the font dialog; the default shows it modally.
    std::function<int(class TFontForm&)> RunFontDialog;

    ThtmlQuen* Viewer;
    QLabel* Panel1;
    QWidget* Panel2;
    QLabel* mypos1;
    QLineEdit* Edit1;
    QPushButton *ReloadButton, *BackButton, *FwdButton;
    TFindDialog* FindDialog;
    QTimer* MetaTimer;
    QMenu *File1, *Edit2, *Options1, *HistoryMenuItem, *PopupMenu, *Info1;
    QAction *FindNextItem, *FindPreviousItem, *ContextMenuKey;
    QAction *Open, *OpenTextFile, *OpenImageFile, *Exit1, *Find1, *CopyItem, *SelectAllItem,
        *ShowImages, *Fonts, *Mypos, *MakerSiteItem, *About1, *Reload1, *Back1, *Forward1, *Last,
        *BookStyles, *About2, *LastPosition1, *SetColorsandFont1, *PopCopy, *Viewimage,
        *CopyImageToClipboard, *OpenInNewWindow;
    QAction* DetailsItem; // Info ▸ Details…: the book's details in one dialog
    std::vector<QAction*> HistoryItems;
    // The image of the last right-click, while it shows a picture; its image windows.
    std::optional<TBitmap> RightClickPicture;       // the picture of the menu on show
    std::shared_ptr<TGIFImage> RightClickAnimation; // and its animation, if any
    std::vector<TImageForm*> ImageForms;            // a picture book's image windows
    TPictureViewer* PictureViewer = nullptr;        // a book's pictures, made when first used
    // Book details, META refresh, background sound and include commands.
    std::unique_ptr<TBookInfo> BookInfo;
    std::unique_ptr<TMetaRefresh> Refresh;
    std::unique_ptr<TBackgroundSound> Sound;
    std::unique_ptr<TIncludes> Includes;
    // Every book's place and the recent books.
    std::unique_ptr<TReadingPlaces> Places;
    QMenu *RecentBooksMenu, *View1;
    std::unique_ptr<TRecentBooksMenu> RecentBooks;
    // The library's data (how far the reader is in each book is noted even while its window
    // was never shown), its window and its item.
    std::unique_ptr<TLibraryData> LibraryData;
    TLibraryWindow* Library = nullptr;
    QAction* LibraryItem = nullptr;
    QAction *ZoomIn, *ZoomOut, *ZoomReset, *FullScreenItem, *LeaveFullScreen, *ContentsItem;
    std::vector<QAction*> SchemeItems;
    TContentsPanel* Contents = nullptr;
    // The search panel (Ctrl+F) and its menu item.
    TSearchPanel* SearchPanel = nullptr;
    QAction* SearchItem = nullptr;
    TAnnotationsController* Annotations = nullptr; // bookmarks, highlights and notes
    TEpubViewerSource* Epub = nullptr;             // the viewer's EPUB books
    TComicViewerSource* Comic = nullptr;           // and its comic books
    TMobiViewerSource* Mobi = nullptr;             // and its Kindle books
    TFb2ViewerSource* Fb2 = nullptr;               // and its FictionBooks
    QTimer* PlaceTimer;                            // saves the place once scrolling has stopped
    TSubmitForm* SubmitForm = nullptr;             // the submit-results window, hidden until used
    std::string NewWindowFile;
    std::string LastBook;
    std::string OpenDialogDir;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TAnnotationsController; // its commands run guarded, as the window's do
    void BuildMenus(const TIniFile& ini);
    // Recent books, the View menu, schemes and the reading place.
    void BuildReadingCommands(const TIniFile& ini);
    // Books ▸ Library and its data (library_commands.cpp).
    void BuildLibrary();
    // Notes how far the reader is in the book, at the place kept.
    void NoteLibraryProgress(const std::string& file, const TReadingPlace& place);
    void DocumentShown(bool anchorNamed);
    // The contents panel lists the shown book's headings, or an EPUB's table of contents.
    void ShowContents();
    // Keeps a book's place (an EPUB's also as spine item and character); an EPUB's item
    // shown on its own has none of its own.
    void KeepPlace(const std::string& file, const TReadingPlace& place);
    // Checks the scheme the colours make, if any.
    void MarkScheme();
    void WireViewer();
    void SetCaption(const std::string& caption);
    void HistoryChange();
    void ProcessingHandler(bool on);
    void ViewerMouseDown();
    void NoteFollowedLink(const std::string& src);
    void OpenOnDesktop(const std::string& url);
    void Find(const std::u32string& text, bool matchCase, bool backwards);
    // Moves the find dialog beside or below the selected match when it covers it.
    void KeepFindDialogOffMatch();
    // Runs a command; a raised error is shown and the command's remaining steps skipped.
    bool Guard(const std::function<void()>& command);
    std::string ChooseFile(const std::string& filter);

    std::string FIniFileName;
    std::string FCommandLineBook;
    std::unique_ptr<TDesktopServices> FDesktop;
    std::string FOpenFilter; // the open dialog's filters, "All books" first (OpenBookFilter)
    bool FSaved = false;
    int FSavedFontSize = 12; // where Ctrl+0 returns
    bool FLinkShown = false;
    bool FShownAtSavedPlace = false;
    // A link the viewer is following: it becomes the book's text once the viewer shows it.
    std::optional<std::string> FFollowedLink;
};

// "Desc|pattern;pattern|..." as the open dialog's "Desc (pattern pattern);;..." filter.
std::string ConvertFilter(const std::string& filter);
// The scheme a link starts with, lower-cased ("http"); empty when it has none (one letter
// before the colon is a drive).
std::string LinkScheme(const std::string& src);
// Web and mail links: the ones handed to the desktop.
bool IsDesktopLink(const std::string& src);

} // namespace lectorn
