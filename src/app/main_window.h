// The reader's main window: the viewer, its menus, the status line, book opening, link
// routing to the desktop, settings and the noted reading position.
#pragma once

#include "app/desktop_services.h"
#include "app/settings.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace lectorn {

class TBackgroundSound;
class TBookInfo;
class TFindDialog;
class TIncludes;
class TMetaRefresh;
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
    void FontsClick();
    void GoToNotedPosition();
    void RightClick(const TRightClickParameters& parameters);
    void OpenInNewWindowClick();
    void DropFile(const std::string& fileName);

    // How errors and information reach the reader (message boxes by default).
    std::function<void(const std::string&)> ShowError;
    std::function<void(const std::string&)> ShowInformation;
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
    QAction *Open, *OpenTextFile, *OpenImageFile, *Exit1, *Find1, *CopyItem, *SelectAllItem,
        *ShowImages, *Fonts, *Mypos, *MakerSiteItem, *About1, *Reload1, *Back1, *Forward1, *Last,
        *About2, *LastPosition1, *SetColorsandFont1, *PopCopy, *Viewimage, *CopyImageToClipboard,
        *OpenInNewWindow;
    std::vector<QAction*> HistoryItems;
    // Book details, META refresh, background sound and include commands.
    std::unique_ptr<TBookInfo> BookInfo;
    std::unique_ptr<TMetaRefresh> Refresh;
    std::unique_ptr<TBackgroundSound> Sound;
    std::unique_ptr<TIncludes> Includes;
    std::string NewWindowFile;
    std::string LastBook;
    std::string OpenDialogDir;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus(const TIniFile& ini);
    void WireViewer();
    void SetCaption(const std::string& caption);
    void HistoryChange();
    void ProcessingHandler(bool on);
    void ViewerMouseDown();
    // Runs a command; a raised error is shown and the command's remaining steps skipped.
    bool Guard(const std::function<void()>& command);
    std::string ChooseFile(const std::string& filter);

    std::string FIniFileName;
    std::string FCommandLineBook;
    std::unique_ptr<TDesktopServices> FDesktop;
    std::string FOpenFilter = "html files|*.htm;*.html|all files|*.*";
    bool FSaved = false;
};

// "Desc|pattern;pattern|..." as the open dialog's "Desc (pattern pattern);;..." filter.
std::string ConvertFilter(const std::string& filter);

} // namespace lectorn
