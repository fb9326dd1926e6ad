// The main window's reading commands: every book's place, recent books, the View menu
// (contents, zoom, full screen), colour schemes and the progress shown in the status line.
#include "app/annotations_controller.h"
#include "app/comic_viewer_source.h"
#include "app/contents_panel.h"
#include "app/epub_viewer_source.h"
#include "app/fb2_viewer_source.h"
#include "app/main_window.h"
#include "app/mobi_viewer_source.h"
#include "app/reading_places.h"
#include "app/recent_books.h"
#include "app/schemes.h"
#include "app/search_panel.h"
#include "app/visible_accessible.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWheelEvent>

namespace lectorn {
namespace {

constexpr int kPlaceSaveDelay = 3000; // the place is saved once scrolling has rested this long

// Ctrl with the wheel zooms instead of scrolling.
class TZoomWheel : public QObject {
public:
    TZoomWheel(QObject* parent, std::function<void(int)> zoom)
        : QObject(parent), FZoom(std::move(zoom)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                // Wheels with fine resolution send less than a notch (120) at a time, so the turn
                // is added up: three events of 50 make 150, which zooms one step and leaves 30 for
                // the next event.
                FRest += wheel->angleDelta().y();
                for (; FRest >= 120; FRest -= 120)
                    FZoom(1);
                for (; FRest <= -120; FRest += 120)
                    FZoom(-1);
                // Consuming the event, even when no full notch was reached, keeps the viewer from
                // scrolling as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> FZoom;
    int FRest = 0;
};

} // namespace

void TForm1::BuildReadingCommands(const TIniFile& ini) {
    // Made before RecentBooks, which is given a reference to it.
    Places = std::make_unique<TReadingPlaces>(PositionsFileName(FIniFileName));
    Places->OnSaveFailed = [this](const std::string& message) { ShowError(message); };
    TVisibleChildrenAccessible::Mark(this);
    TVisibleChildrenAccessible::Mark(centralWidget());
    // This takes the items out of the menu without deleting them; HistoryItems still holds them.
    for (QAction* item : HistoryItems)
        HistoryMenuItem->removeAction(item);
    // Connects a command so that an error raised in it is shown through Guard, and returns the
    // action so that creating and connecting fit in one expression.
    auto guarded = [this](QAction* a, const std::function<void()>& handler) {
        connect(a, &QAction::triggered, this, [this, handler] { Guard(handler); });
        return a;
    };

    RecentBooksMenu = new QMenu("&Recent Books", File1);
    File1->insertMenu(Exit1, RecentBooksMenu);
    File1->insertSeparator(Exit1);
    RecentBooks = std::make_unique<TRecentBooksMenu>(
        *RecentBooksMenu, *Places,
        [this](const std::string& file) { Guard([this, file] { OpenAsWhatItIs(file); }); },
        [this](const std::string& question) { return AskQuestion(question); });

    View1 = new QMenu("&View", this);
    menuBar()->insertMenu(Options1->menuAction(), View1);
    Contents = new TContentsPanel(this);
    addDockWidget(Qt::LeftDockWidgetArea, Contents);
    Contents->hide();
    // The dock widget's own toggle action, so its check mark follows the panel however it is shown
    // or closed.
    ContentsItem = Contents->toggleViewAction();
    ContentsItem->setText("&Contents");
    ContentsItem->setShortcut(QKeySequence(Qt::Key_F9));
    View1->addAction(ContentsItem);
    // A heading's jump goes to its cursor index, at the first character there.
    Contents->OnJump = [this](int index) {
        Viewer->SetReadingPlace({index, 0});
        ShowProgress();
    };
    SearchPanel = new TSearchPanel(this, *Viewer);
    addDockWidget(Qt::LeftDockWidgetArea, SearchPanel);
    SearchPanel->hide();
    SearchItem = guarded(new QAction("&Search the Book", this), [this] { SearchPanel->Open(); });
    SearchItem->setShortcut(QKeySequence::Find);
    Edit2->insertAction(Find1, SearchItem);
    View1->addSeparator();
    ZoomIn = guarded(View1->addAction("Zoom &In"), [this] { Zoom(1); });
    // Ctrl+= is taken too, so that zooming in needs no Shift where plus is the shifted key.
    ZoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut = guarded(View1->addAction("Zoom &Out"), [this] { Zoom(-1); });
    ZoomOut->setShortcut(QKeySequence::ZoomOut);
    ZoomReset = guarded(View1->addAction("&Normal Size"), [this] { Zoom(0); });
    ZoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    View1->addSeparator();
    FullScreenItem = guarded(View1->addAction("&Full Screen"), [this] { ToggleFullScreen(); });
    FullScreenItem->setCheckable(true);
    FullScreenItem->setShortcut(QKeySequence(Qt::Key_F11));
    // Escape leaves full screen, and is left alone otherwise.
    LeaveFullScreen = new QAction(this);
    LeaveFullScreen->setShortcut(QKeySequence(Qt::Key_Escape));
    // While disabled, the action does not claim the Escape key; ToggleFullScreen enables it
    // together with full screen.
    LeaveFullScreen->setEnabled(false);
    // The action is in no menu, and a shortcut works only for an action that belongs to a widget.
    addAction(LeaveFullScreen);
    guarded(LeaveFullScreen, [this] {
        if (isFullScreen())
            ToggleFullScreen();
    });
    auto* wheel = new TZoomWheel(this, [this](int step) { Guard([this, step] { Zoom(step); }); });
    Viewer->installEventFilter(wheel);

    Options1->insertSeparator(Fonts);
    auto* group = new QActionGroup(this);
    // At most one scheme is checked, and none when the colours in use match no scheme.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TScheme& scheme : Schemes()) {
        QAction* item = new QAction(QString::fromStdString(scheme.Name), group);
        item->setCheckable(true);
        Options1->insertAction(Fonts, item);
        // The handler holds a reference to the scheme, so the list behind Schemes() has to outlive
        // these items.
        guarded(item, [this, &scheme] { ApplyScheme(scheme); });
        // Kept in the order of Schemes(), because MarkScheme pairs items and schemes by position.
        SchemeItems.push_back(item);
    }
    Options1->insertSeparator(Fonts);

    PlaceTimer = new QTimer(this);
    // Every view move starts this timer again, so a long scroll leads to one save after it ends.
    PlaceTimer->setSingleShot(true);
    PlaceTimer->setInterval(kPlaceSaveDelay);
    connect(PlaceTimer, &QTimer::timeout, this, [this] { SavePlace(); });
    // The status line and the panel follow once the move is done (a layout may be running).
    auto* follow = new QTimer(this);
    follow->setSingleShot(true);
    // A zero interval fires when control is back in the event loop; several moves made in one go
    // then cause a single update.
    follow->setInterval(0);
    connect(follow, &QTimer::timeout, this, [this] {
        ShowProgress();
        if (Contents->isVisible())
            Contents->Follow(Viewer->ReadingPlace().Index);
    });
    Viewer->OnViewMoved = [this, follow] {
        // Without a named book there is no place to save, but the status line still has to follow.
        if (!Viewer->CurrentFileName().empty())
            PlaceTimer->start();
        follow->start();
    };
    // KeepPlace asks the book sources what is shown, so this counts on being called while they
    // still describe the book being left. Saving at once leaves nothing waiting for the timer.
    Viewer->OnDocumentLeave = [this](const std::string& file, const TReadingPlace& place) {
        KeepPlace(file, place);
        Places->Save();
    };
    Viewer->OnDocumentShown = [this](bool anchorNamed) { DocumentShown(anchorNamed); };
    // A hidden panel is not kept up to date by the follow timer, so it catches up when it becomes
    // visible.
    connect(Contents, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            Contents->Follow(Viewer->ReadingPlace().Index);
    });
    // Shown after the handler above is connected, so the panel's first appearance is handled like
    // later ones.
    if (ini.ReadInteger("view", "contents", 0) != 0)
        Contents->show();
}

// An item is checked when all three colours agree with its scheme. Setting the check mark does not
// emit triggered, so no scheme is applied again from here.
void TForm1::MarkScheme() {
    const std::vector<TScheme>& schemes = Schemes();
    for (std::size_t i = 0; i < schemes.size(); ++i)
        SchemeItems[i]->setChecked(Viewer->DefBackground() == schemes[i].Background &&
                                   Viewer->DefFontColor() == schemes[i].Text &&
                                   Viewer->DefHotSpotColor() == schemes[i].Link);
}

// Order matters: the saved place is restored first, since ShowContents then marks the heading for
// wherever the view stands.
void TForm1::DocumentShown(bool anchorNamed) {
    const std::string file = Viewer->CurrentFileName();
    // An EPUB's item outside the flow is a page of its book, not a book of its own.
    const bool part = Epub->ShowsPart();
    if (!part)
        Places->NoteOpened(file, Viewer->Title());
    // A link that names an anchor wins over the saved place. The conditions are tested first
    // because GoToSavedPlace itself moves the view.
    FShownAtSavedPlace = !anchorNamed && !part && GoToSavedPlace();
    Places->Save();
    ShowContents();
    SearchPanel->DocumentChanged();
    Annotations->BookShown();
    // A comic book says its page from the start, before the view first moves.
    if (Comic->ShowsBook())
        ShowProgress();
}

// The first source that says it shows the book supplies the headings; otherwise, as for plain
// HTML, the viewer's own are used. The search panel receives the same list, so both panels agree.
void TForm1::ShowContents() {
    Contents->SetHeadings(Epub->ShowsBook()   ? Epub->Headings()
                          : Mobi->ShowsBook() ? Mobi->Headings()
                          : Fb2->ShowsBook()  ? Fb2->Headings()
                                              : Viewer->Headings());
    Contents->Follow(Viewer->ReadingPlace().Index);
    SearchPanel->SetHeadings(Contents->Headings());
}

// Prefers the spine position, translated to an index in the book as it is now shown; when that
// lookup finds nothing, the stored index is used unchanged. For a comic the spine position is the
// page's entry.
bool TForm1::GoToSavedPlace() {
    const std::string file = Viewer->CurrentFileName();
    if (file.empty() || Epub->ShowsPart())
        return false;
    const auto saved = Places->SavedPlaceOf(file);
    if (!saved)
        return false;
    TReadingPlace place = saved->Place;
    if (saved->Spine)
        if (const auto index =
                Comic->ShowsBook() ? Comic->IndexOf(*saved->Spine) : Epub->IndexOf(*saved->Spine))
            place.Index = *index;
    Viewer->SetReadingPlace(place);
    return true;
}

void TForm1::KeepPlace(const std::string& file, const TReadingPlace& place) {
    if (file.empty() || Epub->ShowsPart())
        return;
    // Done before the comic branch returns, so that comics are noted in the library too.
    NoteLibraryProgress(file, place);
    // A comic book's place is its page, as the page's entry.
    if (const auto page = Comic->ShowsBook() ? Comic->ShownPlace() : std::nullopt) {
        Places->SetPlace(file, page->Place, page->Spine);
        return;
    }
    Places->SetPlace(file, place, Epub->SpinePlaceOf(place.Index));
}

// Serves the timer as well as direct calls; stopping the timer first drops a pending save that
// would only repeat this one.
void TForm1::SavePlace() {
    PlaceTimer->stop();
    KeepPlace(Viewer->CurrentFileName(), Viewer->ReadingPlace());
    Places->Save();
}

// A step is limited to the allowed sizes: at kMaxFontSize, +1 gives the same size, the viewer is
// left alone and only the status text is written. Step 0 takes the saved size without that limit.
void TForm1::Zoom(int step) {
    const int size = step == 0
                         ? FSavedFontSize
                         : std::clamp(Viewer->DefFontSize() + step, kMinFontSize, kMaxFontSize);
    if (size != Viewer->DefFontSize())
        Viewer->SetDefFontSize(size);
    Panel1->setText(QString("Text size %1").arg(size));
}

void TForm1::ApplyScheme(const TScheme& scheme) {
    Viewer->SetDefBackground(scheme.Background);
    Viewer->SetDefFontColor(scheme.Text);
    Viewer->SetDefHotSpotColor(scheme.Link);
    // As after the font dialog: the book takes the new colours.
    ReloadButtonClick();
}

void TForm1::ToggleFullScreen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
    // The state is read back from the window, so the check mark and the Escape action follow what
    // it reports, not what was asked for.
    const bool full = isFullScreen() || (windowState() & Qt::WindowFullScreen);
    FullScreenItem->setChecked(full);
    LeaveFullScreen->setEnabled(full);
}

void TForm1::ShowProgress() {
    // A link's text in the status line is not overwritten by the progress.
    if (FLinkShown)
        return;
    // The check for a count of zero or less also protects the division below.
    const int count = Viewer->IndexCount();
    if (Viewer->CurrentFileName().empty() || count <= 0) {
        Panel1->clear();
        return;
    }
    if (Comic->ShowsBook()) {
        Panel1->setText(QString::fromStdString(Comic->PageText()));
        return;
    }
    // At the end of the book the top line is not its last: the bottom reached is all of it.
    const bool atEnd = Viewer->VerticalPos() >= Viewer->DocHeight() - Viewer->PanelHeight();
    const TReadingPlace place = Viewer->ReadingPlace();
    // Index 375 of 1000 gives 37500 / 1000 = 37, rounded down. The product is 64-bit because a
    // large index times 100 could overflow an int, and a negative index counts as 0. A book
    // shorter than the panel is at its end from the start, so it shows 100.
    const int percent = atEnd ? 100 : int(std::int64_t(std::max(place.Index, 0)) * 100 / count);
    Panel1->setText(QString("%1 %").arg(percent));
}

} // namespace lectorn
