/*
 * Runs the reader's main window: it builds the menus and panels, connects the viewer's events to
 * them, and opens books from the command line, a dialog, a drop, a link or the history. Commands
 * go to Viewer, most of them through Guard, which turns an Exception into a message. The viewer
 * answers with events, and HistoryChange and ProcessingHandler then bring buttons, menus and
 * caption up to date. Settings are read in the constructor and written by SaveSettings when the
 * window closes. FormShow has to be called after the window is shown, since it opens the first
 * book.
 */
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/annotations_controller.h"
#include "app/background_sound.h"
#include "app/book_details.h"
#include "app/book_info.h"
#include "app/book_kind.h"
#include "app/comic_viewer_source.h"
#include "app/epub_viewer_source.h"
#include "app/fb2_viewer_source.h"
#include "app/find_dialog.h"
#include "app/font_form.h"
#include "app/footnote_popup.h"
#include "app/image_form.h"
#include "app/includes.h"
#include "app/library_data.h"
#include "app/library_window.h"
#include "app/link_status.h"
#include "app/meta_refresh.h"
#include "app/mobi_viewer_source.h"
#include "app/object_click.h"
#include "app/picture_viewer.h"
#include "app/reading_places.h"
#include "app/recent_books.h"
#include "app/search_panel.h"
#include "app/submit_form.h"
#include "app/window_placement.h"
#include "platform/clipboard.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/qt_cursor.h"
#include "util/string_helpers.h"
#include "util/url_path.h"
#include "viewer/html_viewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lectorn {
namespace {

constexpr const char* kAppTitle = "Tavrin Hollo Lectorn";
// The number under which the constructor registers the flag and ViewerMouseDown asks for it; the
// two must agree.
constexpr int kMarkerCursor = 49;
// Serves both as the viewer's history limit and as the number of menu items made in advance, so
// that each entry has an item at its own index.
constexpr int kHistoryItems = 50;
constexpr int kStatusLineHeight = 19;
// How far "Open in new window" sets the new window off this one, as window managers cascade.
constexpr int kCascadeOffset = 30;

// The marker cursor: a small bookmark flag, hot spot at its tip.
TCursorImage MarkerCursor() {
    // A k is a black pixel, a w a yellow one, and a space is left as the new bitmap has it. The
    // loop below counts 13 rows, so a row added here needs the count changed too.
    static const char* const kRows[] = {
        "kkkkkkkkk", "kwwwwwwwk", "kwwwwwwwk", "kwwwwwwwk", "kwwwwwwwk", "kwwwwwwwk", "kwwwwwwwk",
        "kwwwwwwwk", "kwwwkwwwk", "kwwk kwwk", "kwk   kwk", "kk     kk", "k       k"};
    TCursorImage c{TBitmap(32, 32, true), 4, 0};
    for (int y = 0; y < 13; ++y)
        for (int x = 0; kRows[y][x]; ++x)
            if (kRows[y][x] != ' ')
                c.Image.SetPixelAlpha(x, y, kRows[y][x] == 'k' ? clBlack : RGB(255, 220, 0), 255);
    return c;
}

} // namespace

// Takes names and patterns in turn, parted by "|", and writes them the way Qt's file dialog wants
// them: "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*)". A last name without
// patterns is dropped.
std::string ConvertFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // As a wildcard "*.*" asks for a dot in the name; "*" also takes files without an
        // extension.
        if (patterns == "*.*")
            patterns = "*";
        out << parts[i] + " (" + patterns + ")";
    }
    return out.join(";;").toStdString();
}

// Works in stages: the message hooks, the widgets, the menus and viewer events, and then the
// reader's settings, which set both the viewer and the checks in the menus and so need both to
// exist.
TForm1::TForm1(std::string iniFileName, std::string commandLineBook,
               std::unique_ptr<TDesktopServices> desktop)
    : FIniFileName(std::move(iniFileName)), FCommandLineBook(std::move(commandLineBook)),
      FDesktop(std::move(desktop)) {
    // The window speaks to the reader through these function members instead of calling the
    // message boxes directly, so the way it does so can be replaced in one place.
    ShowError = [this](const std::string& m) {
        QMessageBox::critical(this, kAppTitle, QString::fromStdString(m));
    };
    ShowInformation = [this](const std::string& m) {
        QMessageBox::information(this, kAppTitle, QString::fromStdString(m));
    };
    AskQuestion = [this](const std::string& m) {
        return QMessageBox::question(this, kAppTitle, QString::fromStdString(m)) ==
               QMessageBox::Yes;
    };
    RunFontDialog = [](TFontForm& form) { return form.exec(); };
    FOpenFilter = OpenBookFilter();

    QFont font("Verdana");
    font.setPixelSize(13);
    setFont(font);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel2 = new QWidget(central);
    auto* p2 = new QHBoxLayout(Panel2);
    mypos1 = new QLabel("0", Panel2);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setReadOnly(true);
    // Hidden but in use: it holds the name of the last file or link, a change of its text sets the
    // caption, and SaveSettings falls back on it when no book is shown.
    Edit1->hide();
    ReloadButton = new QPushButton("&Reload", Panel2);
    BackButton = new QPushButton("&Back", Panel2);
    FwdButton = new QPushButton("&Forward", Panel2);
    for (QPushButton* b : {ReloadButton, BackButton, FwdButton})
        b->setEnabled(false);
    p2->addWidget(mypos1);
    p2->addWidget(Edit1);
    p2->addWidget(ReloadButton);
    p2->addWidget(BackButton);
    p2->addWidget(FwdButton);
    Panel2->hide();
    layout->addWidget(Panel2);
    auto* panel3 = new QFrame(central);
    panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* p3 = new QVBoxLayout(panel3);
    p3->setContentsMargins(1, 1, 1, 1);
    Viewer = new ThtmlQuen(panel3);
    p3->addWidget(Viewer);
    layout->addWidget(panel3, 1);
    setCentralWidget(central);
    Panel1 = new QLabel(this);
    statusBar()->addWidget(Panel1, 1);
    statusBar()->setSizeGripEnabled(false);
    // Fixed, so that the first text shown does not take a pixel from the page.
    statusBar()->setFixedHeight(kStatusLineHeight);
    FindDialog = new TFindDialog(this);
    FindDialog->OnFind = [this](bool backwards) {
        Guard([this, backwards] { FindAgain(backwards); });
    };
    MetaTimer = new QTimer(this);
    Refresh = std::make_unique<TMetaRefresh>(*Viewer, *MetaTimer);
    connect(MetaTimer, &QTimer::timeout, this, [this] {
        Guard([this] {
            if (Refresh->MetaTimerTimer())
                SetCaption(" Lectorn " + Viewer->Title());
        });
    });
    // Resolves a name through the viewer at the time of the call, so sounds and includes follow
    // whichever book is open then.
    auto expand = [this](const std::string& name) { return Viewer->ExpandSourceName(name); };
    Sound = std::make_unique<TBackgroundSound>(expand);
    Includes = std::make_unique<TIncludes>(expand);

    Viewer->SetViewImages(true);
    Viewer->setFocusPolicy(Qt::StrongFocus);
    Viewer->SetDefBackground(clWhite);
    Viewer->SetBorderStyle(htFocused);
    Viewer->SetDefFontName("Verdana");
    Viewer->SetDefPreFontName("Courier New");
    const TIniFile ini(FIniFileName);
    BuildMenus(ini);
    // BuildMenus comes first because it makes BookInfo and the actions that the viewer's handlers
    // reach.
    WireViewer();
    BuildReadingCommands(ini);
    BuildLibrary();
    Annotations = new TAnnotationsController(*this, AnnotationsFileName(FIniFileName));
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { SetCaption("Lectorn " + text.toStdString()); });
    connect(ReloadButton, &QPushButton::clicked, this, [this] { ReloadButtonClick(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { FwdBackClick(true); });
    connect(FwdButton, &QPushButton::clicked, this, [this] { FwdBackClick(false); });

    // FormCreate: settings, caption, history items, drops, the marker cursor.
    const TReaderSettings s = ReadSettings(ini);
    LastBook = s.LastBook;
    // The empty default tells a missing entry from a stored one; if either the width or the height
    // is missing, this counts as a first start.
    if (ini.ReadString("form", "width", "").empty() ||
        ini.ReadString("form", "height", "").empty()) {
        // A first start: a good part of the screen, centred.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect r = FirstWindowPlace(screen ? screen->availableGeometry() : QRect());
        PlaceWindow(r.left(), r.top(), r.width(), r.height());
    } else {
        PlaceWindow(s.Left, s.Top, s.Width, s.Height);
    }
    mypos1->setText(QString::fromStdString(s.Position));
    // From here the reader's own fonts and colours replace the fixed ones set before the menus
    // were built.
    Viewer->SetDefFontName(s.FontName);
    Viewer->SetDefFontColor(s.FontColor);
    Viewer->SetDefFontSize(s.FontSize);
    Viewer->SetDefBackground(s.Background);
    Viewer->SetDefHotSpotColor(s.LinkColor);
    // Read back from the viewer rather than copied from the settings, so it is the size the viewer
    // really holds.
    FSavedFontSize = Viewer->DefFontSize();
    MarkScheme();
    Viewer->SetUseBookStyles(s.UseBookStyles);
    Viewer->SetReaderStyle(ReaderStyle(s));
    // setChecked() does not emit triggered, so the item's handler, which would flip the setting
    // and reload, does not run.
    BookStyles->setChecked(s.UseBookStyles);
    // The dialog starts in the last book's folder, or in the program's own when a book came on the
    // command line; ChooseFile moves it to the folder of the book shown.
    OpenDialogDir = FCommandLineBook.empty()
                        ? QFileInfo(QString::fromStdString(LastBook)).absolutePath().toStdString()
                        : QCoreApplication::applicationDirPath().toStdString();
    setWindowTitle(kAppTitle);
    ShowImages->setChecked(Viewer->ViewImages());
    Viewer->SetHistoryMaxCount(kHistoryItems);
    setAcceptDrops(true);
    SetScreenCursor(kMarkerCursor, MarkerCursor());
}

// Settings are not saved here but in closeEvent, while the window is still whole.
TForm1::~TForm1() {
    // The viewer outlives the members its events reach.
    Viewer->OnViewMoved = nullptr;
    Viewer->OnDocumentLeave = nullptr;
    Viewer->OnDocumentShown = nullptr;
    // The library's window (a scan may be under way) reaches the library's data and the
    // places, members that go before the window's children do.
    delete Library;
}

// Items made by the local action() run under Guard. Those put straight on the menu bar connect
// their own handlers and call Guard themselves where the command works on the book.
void TForm1::BuildMenus(const TIniFile& ini) {
    auto action = [this](QMenu* menu, const char* caption, const std::function<void()>& handler) {
        QAction* a = menu->addAction(caption);
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] { Guard(handler); });
        return a;
    };
    QMenuBar* bar = menuBar();
    File1 = bar->addMenu("&Books");
    Open = action(File1, "&Open HTML Book", [this] { OpenFileClick(); });
    Open->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence::Open});
    OpenTextFile = action(File1, "Open &TXT Book", [this] { OpenTextFileClick(); });
    OpenImageFile = action(File1, "Open &Image File", [this] { OpenImageFileClick(); });
    OpenImageFile->setVisible(false);
    File1->addSeparator();
    // Closing, rather than ending the program outright, leads to closeEvent, which saves the
    // settings and the reading place.
    Exit1 = action(File1, "E&xit", [this] { close(); });
    Exit1->setShortcut(QKeySequence::Quit);
    Edit2 = bar->addMenu("&Edit");
    // The item shows whether there is a selection while the menu is open; closed, it stays
    // enabled, since a disabled item would also ignore its shortcut.
    connect(Edit2, &QMenu::aboutToShow, this,
            [this] { CopyItem->setEnabled(Viewer->SelectionLength() > 0); });
    connect(Edit2, &QMenu::aboutToHide, this, [this] { CopyItem->setEnabled(true); });
    // The dialog is the menu's; Ctrl+F opens the search panel.
    Find1 = action(Edit2, "&Find", [this] { ShowFindDialog(); });
    // Disabled until ProcessingHandler finds a book shown, as are the other search items and
    // Select All.
    Find1->setEnabled(false);
    // While the search panel is open, its matches are the ones stepped through (unless the
    // find dialog is where the reader is).
    auto findAgain = [this](bool backwards) {
        // An open panel without a query also falls through to FindAgain, which brings up the
        // dialog if that has no text either.
        if (SearchPanel->isVisible() && SearchPanel->HasQuery() && !FindDialog->isActiveWindow())
            SearchPanel->Step(backwards);
        else
            FindAgain(backwards);
    };
    FindNextItem = action(Edit2, "Find &Next", [findAgain] { findAgain(false); });
    FindNextItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    FindPreviousItem = action(Edit2, "Find &Previous", [findAgain] { findAgain(true); });
    FindPreviousItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    for (QAction* a : {FindNextItem, FindPreviousItem}) {
        a->setEnabled(false);
        // Also from the find dialog, which has the focus after a search.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    CopyItem = action(Edit2, "&Copy", [this] { CopyItemClick(); });
    CopyItem->setShortcut(QKeySequence::Copy);
    Edit2->addSeparator();
    SelectAllItem = action(Edit2, "Select &All", [this] { Viewer->SelectAll(); });
    SelectAllItem->setShortcut(QKeySequence::SelectAll);
    SelectAllItem->setEnabled(false);
    Options1 = bar->addMenu("&Options");
    ShowImages = action(Options1, "&Show images", [this] {
        Viewer->SetViewImages(!Viewer->ViewImages());
        // A checkable item flips its own mark when clicked; setting it again from the viewer's
        // answer keeps the mark and the pictures in step.
        ShowImages->setChecked(Viewer->ViewImages());
    });
    ShowImages->setCheckable(true);
    BookStyles = action(Options1, "Use book styles", [this] {
        Viewer->SetUseBookStyles(!Viewer->UseBookStyles());
        BookStyles->setChecked(Viewer->UseBookStyles());
        // The book shown is built again with or without its styles.
        if (!Viewer->CurrentFileName().empty())
            Guard([this] { ReloadButtonClick(); });
    });
    BookStyles->setCheckable(true);
    BookStyles->setChecked(true);
    Fonts = action(Options1, "&Font/Colors...", [this] { FontsClick(); });
    Mypos = action(Options1, "Last Position", [this] { GoToNotedPosition(); });
    Mypos->setVisible(false);
    // The maker's address is a setting of the reader's own ("links"/"website").
    const QString site =
        QString::fromStdString(ini.ReadString("links", "website", "https://lectorn.example.org/"));
    MakerSiteItem = action(Options1, site.toUtf8().constData(),
                           [this, site] { OpenOnDesktop(site.toStdString()); });
    HistoryMenuItem = bar->addMenu("&History");
    HistoryMenuItem->menuAction()->setVisible(false);
    // The items are made once, each bound to its position, and item i stands for history entry i
    // from then on. HistoryChange only changes their text and takes the unused ones out of the
    // menu.
    for (int i = 0; i < kHistoryItems; ++i) {
        QAction* item = action(HistoryMenuItem, "", [this, i] { HistoryClick(i); });
        item->setCheckable(true);
        item->setVisible(false);
        HistoryItems.push_back(item);
    }
    About1 = bar->addAction("&About");
    About1->setVisible(false);
    connect(About1, &QAction::triggered, this, [this] { TAboutBox(this).exec(); });
    Reload1 = bar->addAction("Reload");
    Reload1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)});
    connect(Reload1, &QAction::triggered, this, [this] { Guard([this] { ReloadButtonClick(); }); });
    Back1 = bar->addAction("Back");
    Back1->setShortcut(QKeySequence::Back);
    connect(Back1, &QAction::triggered, this, [this] { Guard([this] { FwdBackClick(true); }); });
    Forward1 = bar->addAction("Forward");
    Forward1->setShortcut(QKeySequence::Forward);
    connect(Forward1, &QAction::triggered, this,
            [this] { Guard([this] { FwdBackClick(false); }); });
    Last = bar->addAction("&Marker");
    // Appears with the first left click in the page, which notes a position to go back to.
    Last->setVisible(false);
    connect(Last, &QAction::triggered, this, [this] { Guard([this] { GoToNotedPosition(); }); });
    Info1 = bar->addMenu("Info");
    BookInfo = std::make_unique<TBookInfo>(*Info1);
    Info1->addSeparator();
    DetailsItem = action(Info1, "&Details...", [this] { TBookDetails(this, *BookInfo).exec(); });
    About2 = bar->addAction("About");
    connect(About2, &QAction::triggered, this, [this] { TAboutBox(this).exec(); });

    PopupMenu = new QMenu(this);
    LastPosition1 = action(PopupMenu, "Last Position", [this] { GoToNotedPosition(); });
    LastPosition1->setVisible(false);
    SetColorsandFont1 = action(PopupMenu, "&Set Colors and Font", [this] { FontsClick(); });
    PopCopy = action(PopupMenu, "&Copy", [this] { CopyItemClick(); });
    Viewimage = action(PopupMenu, "&View image", [this] { ViewImageClick(); });
    CopyImageToClipboard = action(PopupMenu, "Copy &image", [this] { CopyImageClick(); });
    PopupMenu->addSeparator();
    OpenInNewWindow = action(PopupMenu, "&Open in new window", [this] { OpenInNewWindowClick(); });
    connect(PopupMenu, &QMenu::aboutToShow, this,
            [this] { PopCopy->setEnabled(Viewer->SelectionLength() > 0); });
    // The context menu from the keyboard, at the page's top left corner.
    ContextMenuKey = new QAction(this);
    ContextMenuKey->setShortcuts(
        {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    // The action is in no menu, and a shortcut works only for an action that belongs to some
    // widget, so it is added to the window itself.
    addAction(ContextMenuKey);
    // The empty parameters carry no picture and no link, so RightClick disables the items that
    // need one.
    connect(ContextMenuKey, &QAction::triggered, this,
            [this] { Guard([this] { RightClick({}, Viewer->mapToGlobal(QPoint(20, 20))); }); });
}

// The handlers read the window's members when an event comes, not now, so a part built after this
// call only has to exist by the first event that uses it.
void TForm1::WireViewer() {
    Viewer->OnHotSpotCovered = [this](const std::string& src) {
        // An empty src means that no link is under the pointer any more; the status line then goes
        // back to the progress. The flag records which of the two it is showing.
        FLinkShown = !src.empty();
        if (FLinkShown)
            Panel1->setText(
                QString::fromStdString(LinkStatusText(*Viewer, Contents->Headings(), src)));
        else
            ShowProgress();
    };
    Viewer->OnHotSpotClick = [this](const std::string& src, bool& handled) {
        HotSpotClick(src, handled);
    };
    Viewer->OnHistoryChange = [this] { HistoryChange(); };
    ShowNotesInPlace(*Viewer);
    Epub = new TEpubViewerSource(*Viewer);
    Comic = new TComicViewerSource(*Viewer);
    Mobi = new TMobiViewerSource(*Viewer);
    Fb2 = new TFb2ViewerSource(*Viewer);
    Viewer->OnProcessing = [this](bool on) {
        ProcessingHandler(on);
        if (!on)
            BookInfo->LoadDone();
    };
    Viewer->OnBookMemory = PrepareHeapForBook;
    Viewer->OnMouseDown = [this](TMouseButton button, TShiftState, int, int) {
        if (button == mbLeft)
            ViewerMouseDown();
    };
    Viewer->OnRightClick = [this](const TRightClickParameters& p) { RightClick(p); };
    Viewer->OnPictureClick = [this](const TRightClickParameters& p) {
        // A picture book is its picture: the click there is the reader's own.
        if (p.Picture && Viewer->DocKind() != dkImage)
            ShowPicture(*p.Picture, p.Animation);
    };
    Viewer->OnSoundRequest = [this](const std::string& src, int loop, bool terminate) {
        Sound->SoundRequest(src, loop, terminate);
    };
    Viewer->OnMeta = [this](const std::string& e, const std::string& n, const std::string& c) {
        BookInfo->ViewerMeta(e, n, c);
    };
    Viewer->OnMetaRefresh = [this](int delay, const std::string& url) {
        Refresh->MetaRefreshEvent(delay, url);
    };
    Viewer->OnInclude = [this](const std::string& command, std::vector<std::string> params,
                               std::string& buffer) {
        Includes->ViewerInclude(command, std::move(params), buffer);
    };
    Viewer->OnLayoutError = [this](const std::string& m) { ShowError(m); };
    SubmitForm = new TSubmitForm(this);
    Viewer->OnFormSubmit = [this](const std::string& action, const std::string&, const std::string&,
                                  const std::string& method,
                                  const std::vector<std::string>& results) {
        SubmitForm->SubmitEvent(action, method, results, Viewer->SubmitSecrets());
    };
    Viewer->OnObjectClick = [this](const TControlClick& click) {
        ObjectClick(click, ShowInformation);
    };
}

// Returns the scheme in lower case, or nothing: "MAILTO:x" gives "mailto", while "C:\book" gives
// an empty string. So does "notes.htm#a:b", because the "#" ends the run before any colon is met.
std::string LinkScheme(const std::string& src) {
    // RFC 3986: a letter, then letters, digits, "+", "-" or ".", up to the first ":".
    std::size_t i = 0;
    while (i < src.size()) {
        // The character functions are defined only for values of an unsigned char; a plain char
        // may hold a byte above 127 as a negative number.
        const unsigned char c = static_cast<unsigned char>(src[i]);
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'))))
            break;
        ++i;
    }
    if (i < 2 || i >= src.size() || src[i] != ':') // one letter is a drive, not a scheme
        return {};
    return QString::fromStdString(src.substr(0, i)).toLower().toStdString();
}

// Only these schemes leave the reader, and only when the link starts with one.
bool IsDesktopLink(const std::string& src) {
    // The scheme comes in lower case, so "HTTP:" counts as well.
    const std::string scheme = LinkScheme(src);
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// Runs a command and shows an Exception's message instead of letting it out into Qt's event loop,
// which is not made to carry exceptions. The result is false after such an error, which FormShow
// uses to tell whether the last book opened. Other exception types are not caught here.
bool TForm1::Guard(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const Exception& e) {
        ShowError(e.Message);
    }
    return false;
}

void TForm1::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

// Opens the command line's book, or else the last one. The noted position is used only when the
// last book opened and was not already put at a saved place, that is, when Guard gives true and
// FShownAtSavedPlace is false.
void TForm1::FormShow() {
    // Now that the frame is known, it too is kept on the screen.
    if (isVisible())
        PlaceWindow(x(), y(), width(), height());
    if (FCommandLineBook.empty()) {
        // The book's own saved place is the later news; a book without one goes to the
        // noted position.
        if (Guard([this] { OpenAsWhatItIs(LastBook); }) && !FShownAtSavedPlace)
            Guard([this] { GoToNotedPosition(); });
    } else {
        Guard([this] { OpenAsWhatItIs(FCommandLineBook); });
    }
}

// Chooses the loader by what BookKindOf says, not by the command used. Errors go up as exceptions,
// so callers run it under Guard.
void TForm1::OpenAsWhatItIs(const std::string& fileName) {
    switch (BookKindOf(fileName)) {
    case dkText:
        Viewer->LoadPlainFile(fileName);
        break;
    case dkImage:
        // Thrown before the viewer is asked for anything, so the book already shown stays.
        throw Exception("Pictures cannot be shown as books yet: " + fileName);
    case dkHTML:
        Viewer->LoadHtmlFile(fileName);
        break;
    }
}

void TForm1::PlaceWindow(int left, int top, int width, int height) {
    // The screen that holds the wanted corner, or the primary one when the corner lies on none, as
    // after a monitor was taken away.
    QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The place is the frame's, the size the inside's: the frame (known once the window is
    // shown) must fit as well.
    const QRect frame = frameGeometry(), inside = geometry();
    // With a title bar of 30 pixels and borders of 5 the margins are 5 left, 30 top, 5 right and 5
    // below. The screen's area is made smaller by them, so that fitting the inside also fits the
    // frame.
    const QMargins m(inside.left() - frame.left(), inside.top() - frame.top(),
                     frame.right() - inside.right(), frame.bottom() - inside.bottom());
    const QRect area = screen ? screen->availableGeometry() - m : QRect();
    const QRect r = FitWindowToScreen(left + m.left(), top + m.top(), width, height, area);
    // Takes the margins off again, because move() places the frame's corner while resize() sets
    // the size of the inside.
    move(r.left() - m.left(), r.top() - m.top());
    resize(r.size());
}

void TForm1::OpenOnDesktop(const std::string& url) {
    if (!FDesktop->OpenUrl(url))
        ShowError("No program on this desktop opens " + url);
}

// Starts in the folder of the book shown, or else in the one last used. An empty result means the
// dialog was cancelled, and callers then leave everything as it is.
std::string TForm1::ChooseFile(const std::string& filter) {
    if (!Viewer->CurrentFileName().empty())
        OpenDialogDir = QFileInfo(QString::fromStdString(Viewer->CurrentFileName()))
                            .absolutePath()
                            .toStdString();
    const QString file =
        QFileDialog::getOpenFileName(this, "Open Book", QString::fromStdString(OpenDialogDir),
                                     QString::fromStdString(ConvertFilter(filter)));
    // The dialog remembers its directory, chosen or cancelled.
    if (!file.isEmpty())
        OpenDialogDir = QFileInfo(file).absolutePath().toStdString();
    return file.toStdString();
}

// The kind is 1 for a text, 2 for a picture and anything else for HTML; the three menu commands
// pass 1, 2 and 0.
void TForm1::OpenBook(const std::string& fileName, int kind) {
    if (kind == 1) {
        Edit1->setText(QString::fromStdString(fileName));
        SetCaption(" Lectorn - " + fileName);
        // Reload is off while the text loads and comes back once the viewer has a file that could
        // be loaded again.
        ReloadButton->setEnabled(false);
        Reload1->setEnabled(false);
        Viewer->LoadPlainFile(fileName);
        if (!Viewer->CurrentFileName().empty()) {
            SetCaption(" Lectorn " + Viewer->Title());
            ReloadButton->setEnabled(true);
            Reload1->setEnabled(true);
        }
    } else if (kind == 2) {
        ReloadButton->setEnabled(false);
        Viewer->LoadPictureFile(fileName);
        if (!Viewer->CurrentFileName().empty()) {
            SetCaption(" Lectorn " + Viewer->Title());
            ReloadButton->setEnabled(true);
        }
    } else {
        // An exception here skips the two lines below, so Edit1 does not take the name of a book
        // that failed to open.
        Viewer->LoadHtmlFile(fileName);
        SetCaption(" Lectorn " + Viewer->Title());
        Edit1->setText(QString::fromStdString(fileName));
    }
}

void TForm1::OpenFileClick() {
    const std::string file = ChooseFile(FOpenFilter);
    if (!file.empty())
        OpenHtmlBook(file);
}

// BookInfo is told before the load and again if it fails; the exception then goes on, so that the
// Guard around the menu command can show it. The title is passed on last, since it is known only
// once the book has loaded.
void TForm1::OpenHtmlBook(const std::string& fileName) {
    BookInfo->ShowAll();
    try {
        OpenBook(fileName, 0);
    } catch (...) {
        BookInfo->OpenFailed();
        throw;
    }
    BookInfo->SetTitles(Viewer->Title());
}

void TForm1::OpenTextFileClick() {
    // Stays in FOpenFilter, which OpenFileClick uses too, so the next HTML dialog starts with this
    // filter.
    FOpenFilter =
        "Text Files (*.txt)|*.txt|HTML Files (*.htm,*.html)|*.htm;*.html|All Files (*.*)|*.*";
    const std::string file = ChooseFile(FOpenFilter);
    if (!file.empty())
        OpenBook(file, 1);
}

void TForm1::OpenImageFileClick() {
    FOpenFilter =
        "Graphics Files (*.bmp,*.gif,*.jpg,*.jpeg,*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.png|All Files "
        "(*.*)|*.*";
    const std::string file = ChooseFile(FOpenFilter);
    if (!file.empty())
        OpenBook(file, 2);
}

// Tries the takers in turn: the EPUB source, then the desktop for its schemes, then a file type
// recognised by its extension. Setting handled to true tells the viewer that the click is dealt
// with; what is left at false is noted and followed by the viewer.
void TForm1::HotSpotClick(const std::string& src, bool& handled) {
    handled = false;
    // An EPUB book's item outside the flow, or the book from it: names the viewer can load
    // but does not follow as links.
    if (Epub->IsBookLink(src)) {
        handled = true;
        NoteFollowedLink(src);
        Guard([&] { Viewer->LoadHtmlFile(src); });
        return;
    }
    const std::string scheme = LinkScheme(src);
    // Links without a scheme and "file:" links go on to the check of the extension below. Any
    // other scheme ends here: "https:" goes to the desktop, and one that the desktop is not given,
    // such as "ftp:", is left to the viewer.
    if (!scheme.empty() && scheme != "file") {
        if (IsDesktopLink(src)) {
            OpenOnDesktop(src);
            handled = true;
        } else {
            NoteFollowedLink(src);
        }
        return;
    }
    // This shortened copy only serves to recognise the kind of file; a link left unhandled is
    // followed as src, uncut. The name ends at the first space, or at the first "?" if there is no
    // space: "tune.wav?loop" gives "tune.wav" and "loop".
    std::string link = src.substr(0, 255), params;
    std::size_t cut = link.find(' ');
    if (cut == std::string::npos)
        cut = link.find('?');
    if (cut != std::string::npos) {
        params = link.substr(cut + 1);
        link.erase(cut);
    }
    const std::string f = Viewer->ExpandSourceName(link);
    const std::string e = UpperExtension(f);
    if (e == ".WAV") {
        FDesktop->PlaySound(f);
        handled = true;
    } else if (e == ".EXE") {
        std::vector<std::string> args;
        for (const QString& a : QString::fromStdString(params).split(' ', Qt::SkipEmptyParts))
            args.push_back(a.toStdString());
        FDesktop->StartProgram(f, args);
        handled = true;
    } else if (e == ".MID" || e == ".AVI") {
        FDesktop->PlayMedia(f);
        handled = true;
    }
    if (handled)
        Edit1->setText(QString::fromStdString(src));
    else
        NoteFollowedLink(src);
}

// The viewer follows the link after this returns; the link text names the book (and the
// caption) only once the viewer shows it, so a link to a missing file leaves both alone.
void TForm1::NoteFollowedLink(const std::string& src) {
    FFollowedLink = src;
    // A timer of 0 fires when control is back in the event loop. If HistoryChange has not taken
    // the link by then, it led nowhere and is dropped, so a later change of history cannot show it
    // by mistake.
    QTimer::singleShot(0, this, [this] { FFollowedLink.reset(); });
}

// Loads the book again and renews what depends on its text. The menu's style switch and the font
// dialog use it as well, to have the book built with the new settings.
void TForm1::ReloadButtonClick() {
    ReloadButton->setEnabled(false);
    // New styles may change an EPUB's other items: its place is kept within its spine item.
    const TReadingPlace place = Viewer->ReadingPlace();
    // Worked out before Reload, while the index still refers to the old text; IndexOf then finds
    // the same spine place in the new text. Where there is no spine place, the position is left as
    // Reload sets it.
    const auto spine = Epub->SpinePlaceOf(place.Index);
    Viewer->Reload();
    if (spine)
        if (const auto index = Epub->IndexOf(*spine))
            Viewer->SetReadingPlace({*index, place.LineOffset});
    // The contents, the search panel and the annotations refer to places in the text, so they are
    // told only after the new text is there and the reading place is back.
    ShowContents();
    SearchPanel->DocumentChanged();
    Annotations->BookShown();
    ReloadButton->setEnabled(!Viewer->CurrentFileName().empty());
    Viewer->setFocus();
}

void TForm1::FwdBackClick(bool back) {
    // History runs from the newest entry at 0 to the oldest, so going back adds 1. The ends are
    // not checked here; HistoryChange disables the buttons there.
    HistoryClick(Viewer->HistoryPos() + (back ? 1 : -1));
    SetCaption(Viewer->Title());
}

void TForm1::HistoryClick(int index) {
    // Remembered before the move to tell afterwards whether another file is shown; within the same
    // file the place the viewer goes to is left alone.
    const std::string before = Viewer->CurrentFileName();
    Viewer->SetHistoryPos(index);
    // Another book from the history opens at its saved place, as from anywhere else.
    if (Viewer->CurrentFileName() != before)
        GoToSavedPlace();
}

// Brings all that shows the history in line with it: the link's text, the buttons, the menu, the
// caption and the focus. It works everything out anew from the viewer's position and list, so it
// does not matter what changed.
void TForm1::HistoryChange() {
    if (FFollowedLink) {
        Edit1->setText(QString::fromStdString(*FFollowedLink));
        FFollowedLink.reset();
    }
    const int pos = Viewer->HistoryPos();
    const int count = int(Viewer->History().size());
    // With three entries, position 0 allows only Back, position 1 both, and position 2 only
    // Forward. With an empty history neither is allowed.
    FwdButton->setEnabled(pos > 0);
    Forward1->setEnabled(pos > 0);
    BackButton->setEnabled(pos < count - 1);
    Back1->setEnabled(pos < count - 1);
    HistoryMenuItem->menuAction()->setVisible(count > 0);
    std::vector<std::string> files, titles;
    for (const THistoryEntry& entry : Viewer->History()) {
        files.push_back(entry.File);
        titles.push_back(entry.Title);
    }
    // Has to hold one caption for each entry, in the same order, as the loop below takes them by
    // the entry's index.
    const std::vector<std::string> captions = BookCaptions(files, titles);
    for (int i = 0; i < kHistoryItems; ++i) {
        QAction* item = HistoryItems[std::size_t(i)];
        // Unused items stay out of the menu, where assistive technology would list them.
        if (i < count && !HistoryMenuItem->actions().contains(item))
            HistoryMenuItem->addAction(item);
        else if (i >= count)
            HistoryMenuItem->removeAction(item);
        if (i < count) {
            // In a menu a single "&" marks the access key and is not shown, so "Salt & Pepper" has
            // to be given as "Salt && Pepper".
            item->setText(QString::fromStdString(captions[std::size_t(i)]).replace("&", "&&"));
            item->setVisible(true);
            item->setChecked(i == pos);
        } else {
            item->setVisible(false);
        }
    }
    SetCaption(" Lectorn - " + Viewer->Title());
    Viewer->setFocus();
}

// While the viewer works, commands that would act on a half-built book are off. Afterwards each is
// set from the present state, not just switched on, because the load may have failed or changed
// the history.
void TForm1::ProcessingHandler(bool on) {
    if (on) {
        for (QPushButton* b : {FwdButton, BackButton, ReloadButton})
            b->setEnabled(false);
        for (QAction* a : {Find1, FindNextItem, FindPreviousItem, SelectAllItem, Open})
            a->setEnabled(false);
        return;
    }
    const int pos = Viewer->HistoryPos();
    const int count = int(Viewer->History().size());
    FwdButton->setEnabled(pos > 0);
    BackButton->setEnabled(pos < count - 1);
    // Without a book shown, reload, search and Select All stay off; Open comes back in either
    // case, so that the reader can try another file.
    const bool shown = !Viewer->CurrentFileName().empty();
    ReloadButton->setEnabled(shown);
    for (QAction* a : {Find1, FindNextItem, FindPreviousItem, SelectAllItem})
        a->setEnabled(shown);
    Open->setEnabled(true);
}

// The whole selection is copied, however long: the copy has no buffer limit to warn about.
void TForm1::CopyItemClick() {
    Viewer->CopySelection();
}

void TForm1::FindNextClick(const std::u32string& text, bool matchCase) {
    Find(text, matchCase, false);
}

void TForm1::FindPreviousClick(const std::u32string& text, bool matchCase) {
    Find(text, matchCase, true);
}

// Ends in one of three ways: a match ahead is selected, a text found nowhere in the book gives
// "Finished", and a text found only on the other side of the caret leads to the question whether
// to go round.
void TForm1::Find(const std::u32string& text, bool matchCase, bool backwards) {
    auto step = [&] {
        return backwards ? Viewer->FindPrevious(text, matchCase)
                         : Viewer->FindNext(text, matchCase);
    };
    bool found = step();
    if (!found) {
        if (!Viewer->Contains(text, matchCase)) {
            ShowInformation("Finished");
            return;
        }
        // Kept so that a second search that finds nothing can put the caret back. If the reader
        // says no, the caret has not been moved yet.
        const int caret = Viewer->CaretIndex();
        if (!AskQuestion(backwards ? "The start of the book is reached. Go on from the end?"
                                   : "The end of the book is reached. Go on from the top?"))
            return;
        // Backwards the search goes on from the end of the text, forwards from 0.
        Viewer->SetCaretIndex(backwards ? Viewer->IndexCount() : 0);
        found = step();
        if (!found)
            Viewer->SetCaretIndex(caret);
    }
    if (found)
        KeepFindDialogOffMatch();
}

// Brings the dialog to the front even if it is already open, and selects its text so that typing
// replaces the last search.
void TForm1::ShowFindDialog() {
    FindDialog->show();
    FindDialog->raise();
    FindDialog->activateWindow();
    FindDialog->TextEdit->setFocus();
    FindDialog->TextEdit->selectAll();
}

// Takes the text from the dialog even when that is closed, so the shortcuts repeat the last
// search; with no text yet it opens the dialog instead.
void TForm1::FindAgain(bool backwards) {
    const std::u32string text = FromUtf8(FindDialog->FindText().toStdString());
    if (text.empty()) {
        ShowFindDialog();
        return;
    }
    Find(text, FindDialog->MatchCase(), backwards);
}

void TForm1::KeepFindDialogOffMatch() {
    if (!FindDialog->isVisible())
        return;
    const QRect match = Viewer->SelectionScreenRect();
    // Without a selection on the screen there is nothing to keep clear, and the dialog stays where
    // the reader put it.
    if (match.isEmpty())
        return;
    // The screen that shows the match counts, not the one the dialog is on, as the dialog has to
    // fit beside the match.
    QScreen* screen = QGuiApplication::screenAt(match.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect frame = FindDialog->frameGeometry();
    // The match is widened by 8 pixels on each side to leave a gap. PlaceBeside works with the
    // dialog's frame while move() sets pos(), so any difference between the two is added back.
    FindDialog->move(PlaceBeside(frame, match.adjusted(-8, -8, 8, 8), area).topLeft() +
                     (FindDialog->pos() - frame.topLeft()));
}

// The form is filled from the viewer, and the viewer changes only after the dialog is accepted, so
// cancelling leaves everything as it was.
void TForm1::FontsClick() {
    TFontForm form(this);
    form.SetFontName(Viewer->DefFontName());
    form.SetFontColor(Viewer->DefFontColor());
    form.SetFontSize(Viewer->DefFontSize());
    form.SetHotSpotColor(Viewer->DefHotSpotColor());
    form.SetPageColor(Viewer->DefBackground());
    if (RunFontDialog(form) != QDialog::Accepted)
        return;
    Viewer->SetDefFontName(form.GetFontName());
    Viewer->SetDefFontColor(form.FontColor);
    Viewer->SetDefFontSize(form.FontSize);
    Viewer->SetDefHotSpotColor(form.HotSpotColor);
    Viewer->SetDefBackground(form.Background);
    FSavedFontSize = form.FontSize;
    MarkScheme();
    ReloadButtonClick();
}

// Notes the page's position as text in mypos1, which is its only store: GoToNotedPosition reads it
// from there and SaveSettings writes it to the file. The marker commands become visible with it.
void TForm1::ViewerMouseDown() {
    mypos1->setText(QString::number(Viewer->DocPosition()));
    Panel1->setText("Position noted");
    Viewer->setCursor(ToQCursor(kMarkerCursor));
    Last->setVisible(true);
    LastPosition1->setVisible(true);
}

void TForm1::GoToNotedPosition() {
    bool ok = false;
    const int pos = mypos1->text().toInt(&ok);
    // The text can come from the settings file, where it need not be a number: "abc" is reported
    // through an exception, and the page does not move.
    if (!ok)
        throw Exception("'" + mypos1->text().toStdString() + "' is not a valid integer value");
    Viewer->SetDocPosition(pos);
}

void TForm1::RightClick(const TRightClickParameters& p) {
    RightClick(p, QCursor::pos());
}

void TForm1::RightClick(const TRightClickParameters& p, const QPoint& at) {
    // The position noted before the menu opened is put back at the end, so a change to mypos1
    // while the menu is up does not last.
    const QString saved = mypos1->text();
    // Only a picture that shows can be viewed or copied; placeholders have none.
    RightClickPicture = p.Picture;
    RightClickAnimation = p.Animation;
    Viewimage->setEnabled(RightClickPicture.has_value());
    CopyImageToClipboard->setEnabled(RightClickPicture.has_value());
    if (!p.URL.empty()) {
        // A link such as "#ch2" has no file part and means the book shown. The anchor is joined to
        // the full name again for the new window, and the item stays disabled when the file does
        // not exist.
        const TAnchoredName named = SplitAnchor(p.URL);
        const std::string file =
            named.File.empty() ? Viewer->CurrentFileName() : Viewer->ExpandSourceName(named.File);
        NewWindowFile = AnchoredName(file, named.Anchor);
        OpenInNewWindow->setEnabled(BookFileExists(file));
    } else {
        OpenInNewWindow->setEnabled(false);
    }
    // exec() returns only after the menu has closed and the chosen command has run, so the picture
    // those commands use must not be reset earlier.
    PopupMenu->exec(at);
    RightClickPicture.reset();
    RightClickAnimation.reset();
    mypos1->setText(saved);
}

void TForm1::ViewImageClick() {
    if (!RightClickPicture)
        return;
    // A picture book keeps its image window; a book's pictures go to the picture viewer.
    if (Viewer->DocKind() != dkImage) {
        ShowPicture(*RightClickPicture, RightClickAnimation);
        return;
    }
    auto* form = new TImageForm(this, *RightClickPicture);
    ImageForms.push_back(form);
    form->show();
}

void TForm1::ShowPicture(const TBitmap& picture, std::shared_ptr<TGIFImage> animation) {
    // Made at the first picture and then kept, so later pictures are shown in the same viewer.
    if (!PictureViewer)
        PictureViewer = new TPictureViewer(this);
    PictureViewer->ShowPicture(picture, std::move(animation));
}

void TForm1::CopyImageClick() {
    if (RightClickPicture)
        SetClipboardBitmap(*RightClickPicture);
}

void TForm1::OpenInNewWindowClick() {
    // A window at 100, 80 asks for the new one at 130, 110, so that the new one does not cover it
    // exactly.
    FDesktop->StartSelf(NewWindowFile, x() + kCascadeOffset, y() + kCascadeOffset);
}

void TForm1::DropFile(const std::string& fileName) {
    OpenAsWhatItIs(fileName);
}

// Accepts anything that carries URLs; whether they can be opened is decided at the drop, where the
// status line can say why not.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    DropUrls(event->mimeData()->urls());
}

// Only the first URL is looked at, and the others are ignored. Addresses elsewhere and folders are
// refused with a line in the status bar; a file that fails to open is reported by Guard.
void TForm1::DropUrls(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    if (!urls.first().isLocalFile()) {
        Panel1->setText("Only files on this computer can be opened: " +
                        urls.first().toDisplayString());
        return;
    }
    const QString file = urls.first().toLocalFile();
    if (QFileInfo(file).isDir()) {
        Panel1->setText("A folder is not a book: " + file);
        return;
    }
    Guard([&] { DropFile(file.toStdString()); });
}

// Only the first call writes. The last book is the EPUB itself when a part of it is shown, else
// the file shown, else the name in Edit1, and at last the book remembered from the start, so an
// empty window does not wipe it.
void TForm1::SaveSettings() {
    if (FSaved)
        return;
    FSaved = true;
    TIniFile ini(FIniFileName);
    // What the window has no control for is written back as the file holds it.
    TReaderSettings s = ReadSettings(ini);
    // The full path of the book shown, so the next start finds it whatever was clicked.
    s.LastBook = Epub->ShowsPart()                    ? Epub->Book()
                 : !Viewer->CurrentFileName().empty() ? Viewer->CurrentFileName()
                 : !Edit1->text().isEmpty()           ? Edit1->text().toStdString()
                                                      : LastBook;
    // The frame's corner goes with the size of the inside, the same pair that PlaceWindow takes at
    // the next start. Mixing in the frame's size would make the window grow each time.
    s.Top = y();
    s.Left = x();
    s.Width = width();
    s.Height = height();
    s.Position = mypos1->text().toStdString();
    s.FontName = Viewer->DefFontName();
    s.FontColor = Viewer->DefFontColor();
    s.FontSize = Viewer->DefFontSize();
    s.Background = Viewer->DefBackground();
    s.LinkColor = Viewer->DefHotSpotColor();
    s.UseBookStyles = Viewer->UseBookStyles();
    WriteSettings(ini, s);
    ini.WriteInteger("view", "contents", ContentsItem->isChecked() ? 1 : 0);
    // A failed write is reported but does not stop the closing, and the reading place is saved in
    // either case.
    if (std::string reason; !ini.UpdateFile(&reason))
        ShowError("Could not save settings to " + ini.FileName() + ": " + reason);
    SavePlace();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Saved before the base class handles the event, while the viewer and the window still have
    // the state to be written.
    SaveSettings();
    QMainWindow::closeEvent(event);
}

} // namespace lectorn
