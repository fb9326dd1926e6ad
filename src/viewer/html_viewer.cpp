// The viewer's properties, construction and load pipeline.
#include "viewer/html_viewer.h"
#include "viewer/viewer_accessible.h"
#include "viewer/viewer_engine.h"

#include "images/bitmap_cache.h"
#include "images/fetch_image.h"
#include "images/picture.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/qt_control_factory.h"
#include "platform/qt_cursor.h"
#include "platform/text_case.h"
#include "util/process_objects.h"
#include "util/string_helpers.h"
#include "util/url_path.h"
#include "viewer/paint_panel.h"
#include "viewer/scroll_bar_32.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <filesystem>

namespace lectorn {
namespace {

// The border is a one-pixel ring around the panel, drawn on a child that covers the viewer.
class TBorderBox : public QWidget {
public:
    // The colour is kept by reference, so a change of the viewer's field shows at the next paint
    // without the box being told.
    TBorderBox(QWidget* parent, TColor& color) : QWidget(parent), FColor(color) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const TColor c = ColorToRGB(FColor);
        p.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        // A one-pixel pen draws the right and bottom edges at x + width and y + height, hence the
        // 1 taken off each; otherwise both would fall outside the widget.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }

private:
    TColor& FColor;
};

// The hourglass for the duration of a load, put back however the load ends.
class THourglass {
public:
    // Qt stacks override cursors, so each set needs its own restore, and an hourglass inside
    // another leaves the outer one showing.
    THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

ThtmlQuen::ThtmlQuen(QWidget* parent) : QWidget(parent), FEngine(std::make_unique<TEngine>()) {
    TViewerAccessible::InstallFactory();
    setFocusPolicy(Qt::ClickFocus);
    resize(150, 150);
    // The child widgets belong to Qt through their parent, which deletes them; the raw pointers
    // only refer to them.
    BorderBox = new TBorderBox(this, FBorderColor);
    ViewPanel = new TPaintPanel(this, this);
    ViewPanel->move(1, 1);
    setCursor(ToQCursor(kIBeamCursor));
    ViewPanel->setCursor(ToQCursor(kIBeamCursor));
    VertBar = new T32ScrollBar(this);
    VertBar->hide();
    FScrollBarWidth = VertBar->sizeHint().width();
    HorzBar = new QScrollBar(Qt::Horizontal, this);
    HorzBar->setSingleStep(15);
    HorzBar->setFocusPolicy(Qt::NoFocus);
    HorzBar->hide();
    // Puts the border box beneath its siblings, so that it shows only where the panel and the bars
    // leave it free.
    BorderBox->lower();
    QObject::connect(VertBar, &QScrollBar::actionTriggered, [this](int action) {
        // Clicks beside the thumb move by the large change, not by the bar's page.
        const int old = VertBar->BigPos;
        // Qt sends actionTriggered after it has moved the slider position but before the value
        // follows. A position set here therefore replaces Qt's own page step, and valueChanged
        // then reports the result.
        if (action == QAbstractSlider::SliderPageStepAdd)
            VertBar->setSliderPosition(old + VertBar->LargeChange);
        else if (action == QAbstractSlider::SliderPageStepSub)
            VertBar->setSliderPosition(old - VertBar->LargeChange);
    });
    QObject::connect(VertBar, &QScrollBar::valueChanged, [this](int v) { VerticalScrolled(v); });
    // The viewer's eventFilter sees the events of these three before they do.
    for (QWidget* w : {static_cast<QWidget*>(ViewPanel), static_cast<QWidget*>(VertBar),
                       static_cast<QWidget*>(HorzBar)})
        w->installEventFilter(this);
    QObject::connect(HorzBar, &QScrollBar::valueChanged, [this](int v) { HorzBarScroll(v); });
    // The document and the objects in its text reach the view through its host
    // (viewer_host.cpp).
    FControlFactory = std::make_unique<TQtControlFactory>(ViewPanel);
    ViewPanel->Controls = FControlFactory.get();
    Serve(Doc());
    Doc().SetHost(this);
    FDragTimer.setInterval(100);
    QObject::connect(&FDragTimer, &QTimer::timeout, [this] { DragScrollStep(); });
    // From here the defaults are passed on to the document. It holds no text yet, so the setters
    // that lay out again stop early in RelayoutKeepingPosition.
    SetDefBackground(clBtnFace);
    ImageCache.SetCacheLimit(FImageCacheCount);
    SetDefFontColor(clBtnText);
    SetDefHotSpotColor(clBlue);
    SetDefFontSize(12);
    Doc().FontName = FDefFontName;
    Doc().PreFontName = FDefPreFontName;
    Doc().Charset = FCharSet;
}

// Defined here and not in the header, because the unique_ptr members need complete types to
// delete, and the header only declares TEngine and others.
ThtmlQuen::~ThtmlQuen() = default;

TCanvas& ThtmlQuen::MeasureCanvas() {
    // Made on first use and kept. Layout needs a canvas to measure on but no picture, so one pixel
    // is enough. The canvas is declared after its bitmap and so is destroyed before it.
    if (!FMeasureCanvas) {
        FMeasureBitmap = std::make_unique<TBitmap>(1, 1);
        FMeasureCanvas = std::make_unique<TCanvas>(*FMeasureBitmap);
    }
    return *FMeasureCanvas;
}

void ThtmlQuen::FetchBackground() {
    TSectionList& doc = Doc();
    if (!doc.ShowImages || doc.BackgroundFetched || doc.BackgroundName.empty() ||
        doc.BackgroundPicture)
        return;
    // The expanded name replaces the written one, because the fetch, the release of the cache
    // entry and the list of deferred images must all use the same name.
    doc.BackgroundName = ExpandSourceName(doc.BackgroundName);
    const TFetchedPicture fetched = FetchPicture(doc.BackgroundName, false);
    // The page keeps its own copy of the tile; an animated GIF is no background.
    if (fetched.Picture && fetched.Picture->Still)
        if (const TBitmap* tile = fetched.Picture->Still->FullPixels())
            doc.BackgroundPicture = std::make_unique<TBitmap>(*tile);
    // Released only after the copy above, since tile points into the fetched picture. A picture
    // that is still to come has nothing to release and is noted as deferred instead.
    if (fetched.Picture)
        ImageCache.ReleaseImage(TStringBitmapList::KeyOf(doc.BackgroundName));
    else if (fetched.Delay)
        doc.DeferredImages.push_back({doc.BackgroundName, nullptr}); // waited for by the page
    // Set after a failed fetch too, so a missing background is not looked for again at each call.
    doc.BackgroundFetched = true;
}

void ThtmlQuen::SetImageCacheCount(int value) {
    // Clamped before the comparison: with 20 in force, a value of 25 changes nothing.
    value = std::clamp(value, 0, 20);
    if (value == FImageCacheCount)
        return;
    FImageCacheCount = value;
    ImageCache.SetCacheLimit(value);
}

void ThtmlQuen::SetProcessing(bool value) {
    // A flag and not a count: a repeated value is not reported, and the first false ends
    // processing for every scope still open.
    if (value == FProcessing)
        return;
    FProcessing = value;
    if (OnProcessing)
        OnProcessing(value);
}

bool ThtmlQuen::ViewImages() const {
    return Doc().ShowImages;
}

void ThtmlQuen::SetViewImages(bool value) {
    if (value == Doc().ShowImages || FProcessing)
        return;
    THourglass hourglass;
    const TProcessingScope processing(*this);
    // Both are read before the images change the height of the text. The place is what is returned
    // to; the position serves when there is no valid place.
    const TReadingPlace place = ReadingPlace();
    const int pos = DocPosition();
    Doc().ShowImages = value;
    // Must come before the layout. When images have just been switched off it returns at once.
    FetchBackground();
    RelayoutKeepingPosition(pos, place);
}

void ThtmlQuen::SetDefBackground(TColor value) {
    if (FProcessing)
        return;
    FDefBackground = value;
    Doc().SetPageColor(value);
    ViewPanel->update();
}

void ThtmlQuen::SetBorderStyle(THTMLBorderStyle value) {
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    DrawBorder();
}

void ThtmlQuen::SetDefFontName(const std::string& value) {
    if (EqualsIgnoringCase(value, Doc().FontName))
        return;
    FDefFontName = value;
    // The document gets at most 33 bytes of the name, while FDefFontName keeps all of it for
    // ResetDocument to hand on.
    Doc().FontName = value.substr(0, 33);
    ReapplyFontsKeepingPosition();
    ViewPanel->update();
}

void ThtmlQuen::SetDefPreFontName(const std::string& value) {
    if (EqualsIgnoringCase(value, Doc().PreFontName))
        return;
    FDefPreFontName = value;
    Doc().PreFontName = value.substr(0, 33);
    ReapplyFontsKeepingPosition();
    ViewPanel->update();
}

void ThtmlQuen::SetDefFontSize(int value) {
    // Sizes below 6 are raised to 6. Unlike the font names, an unchanged size is applied and laid
    // out again.
    FDefFontSize = std::max(value, 6);
    Doc().FontSize = FDefFontSize;
    ReapplyFontsKeepingPosition();
    ViewPanel->update();
}

void ThtmlQuen::ReapplyFontsKeepingPosition() {
    // The position is read before the new fonts change any block's height: spacers take
    // their new heights at once, so reading it afterwards would land elsewhere.
    const int pos = DocPosition();
    const TReadingPlace place = ReadingPlace();
    Doc().ReapplyFonts();
    // While something else is processing, the fonts are applied but the layout is left to it. A
    // scope opened here would also switch processing off before that work is done.
    if (FProcessing)
        return;
    const TProcessingScope processing(*this);
    RelayoutKeepingPosition(pos, place);
}

void ThtmlQuen::RelayoutKeepingPosition(int pos, const TReadingPlace& place) {
    // Without content there is neither a layout to make nor a place to return to.
    if (Doc().Empty())
        return;
    DoLayout();
    if (place.Valid())
        SetReadingPlace(place);
    else
        SetDocPosition(pos);
    update();
}

void ThtmlQuen::SetDefFontColor(TColor value) {
    FDefFontColor = value;
    Doc().FontColor = value;
    // Colours do not change the size of the text, so a repaint is enough and no layout follows.
    Doc().ReapplyFonts();
    ViewPanel->update();
}

void ThtmlQuen::SetDefHotSpotColor(TColor value) {
    FDefHotSpotColor = value;
    Doc().HotSpotColor = value;
    Doc().ReapplyFonts();
    ViewPanel->update();
}

void ThtmlQuen::SetNoSelect(bool value) {
    if (value == FNoSelect)
        return;
    FNoSelect = value;
    if (value) {
        Doc().SelFrom = Doc().SelTo = -1;
        ViewPanel->update();
    }
}

void ThtmlQuen::SetScrollBars(TScrollStyle value) {
    if (value == FScrollBars)
        return;
    FScrollBars = value;
    {
        const TProcessingScope processing(*this);
        // Called directly and not through RelayoutKeepingPosition, which would skip an empty
        // document, so the bars are brought up to date there too.
        DoLayout();
    }
    update();
}

void ThtmlQuen::SetCharSet(int value) {
    FCharSet = value;
    Doc().Charset = value;
    ReapplyFontsKeepingPosition();
    update();
}

// margin refers to the field to change, FMarginHeight or FMarginWidth. Values outside 0 to 50 are
// ignored, not clamped. The place is read before the assignment because document coordinates are
// reckoned with the margin.
void ThtmlQuen::SetMargin(int& margin, int value) {
    if (value == margin || FProcessing || value < 0 || value > 50)
        return;
    THourglass hourglass;
    const TProcessingScope processing(*this);
    const TReadingPlace place = ReadingPlace();
    const int pos = DocPosition();
    margin = value;
    RelayoutKeepingPosition(pos, place);
}

void ThtmlQuen::SetMarginHeight(int value) {
    SetMargin(FMarginHeight, value);
}
void ThtmlQuen::SetMarginWidth(int value) {
    SetMargin(FMarginWidth, value);
}

void ThtmlQuen::SetServerRoot(const std::string& value) {
    std::string s = TrimBlanks(value);
    // UrlToServerPath joins the root to a path that starts with "/", so "/srv/www/" is kept as
    // "/srv/www". A root of "/" becomes empty and adds nothing.
    if (!s.empty() && s.back() == '/')
        s.pop_back();
    FServerRoot = s;
}

void ThtmlQuen::StopSound() {
    if (OnSoundRequest)
        OnSoundRequest("", 0, true);
}

// The event functions are copied as they are now, so one replaced during a parse takes effect at
// the next load. The META lambda holds this and must not outlive the viewer.
TParseHandlers ThtmlQuen::Handlers() {
    TParseHandlers h;
    h.MetaHandler = [this](const std::string& e, const std::string& n, const std::string& c) {
        HandleMeta(e, n, c);
    };
    h.SoundHandler = OnSoundRequest;
    h.IncludeHandler = OnInclude;
    h.UseBookStyles = FUseBookStyles;
    h.ReaderStyle = FReaderStyle;
    return h;
}

// Drops all that refers to the old text by cursor index: marks, caret, selection anchor, reading
// place and focused link. Left in place, they would point at unrelated characters of the next
// document. The new serial number marks reading text made earlier as outdated.
void ThtmlQuen::ResetDocument() {
    Doc().Clear();
    ++FDocumentSerial;
    for (TMarkList& layer : FMarks)
        layer.Assign({});
    ImageCache.AgeEntries();
    Doc().SetDefaultFonts(FDefFontName, FDefPreFontName, FDefFontSize, FDefFontColor,
                          FDefHotSpotColor, FDefBackground);
    Doc().ScriptHandler = OnScript;
    FEngine->Anchors.clear();
    FCaretIndex = 0;
    FSelAnchor = -1;
    FPlace = {};
    FFocusedLink.reset();
}

// What can fail while the old document must stay comes first: finding the file, checking it and
// asking OnBookSource. ResetDocument is the point of no return. An error in the parse after it is
// held back until what was read has been laid out and shown, and is then thrown on.
void ThtmlQuen::LoadDocument(const std::string& name, TDocKind kind) {
    THourglass hourglass;
    const TAnchoredName named = SplitAnchor(name);
    const std::string& fileName = named.File;
    const std::string dest = named.Anchor.substr(0, 255);
    // Cleared so that only a META of this document can start a refresh at the end.
    FRefreshDelay = 0;
    const TProcessingScope processing(*this);
    auto found = FindFileIgnoringCase(fileName);
    // "file!/entry", where no file has that name, is an entry of the container file, which
    // only OnBookSource can read.
    std::optional<std::string> entry;
    if (const auto split = SplitPartName(fileName);
        !found && kind == dkHTML && OnBookSource && split)
        if ((found = FindFileIgnoringCase(split->Book)))
            entry = split->Entry;
    // Puts the entry back behind the container's name as found on disk: for "a.epub!/c1.htm" found
    // as "A.epub" it gives "A.epub!/c1.htm".
    auto partOf = [&](const std::string& book) { return entry ? PartName(book, *entry) : book; };
    if (!found)
        throw EInOutError(kCantLocateFileMessage + fileName);
    // Checked before the shown book is dropped, so that it stays.
    if (const auto problem = BookFileProblem(*found))
        throw EInOutError(kCantReadFileMessage + fileName + " (" + *problem + ")");
    const std::string shownName = partOf(AbsolutePath(*found));
    // The anchor is already cut off, so a jump within the shown file is no change of file and
    // fires neither OnDocumentLeave nor OnDocumentShown.
    const bool otherFile = shownName != FCurrentFileName;
    // Reported while the old text is still there to take the reading place from. OnBookSource may
    // still raise an error afterwards, so OnDocumentShown need not follow.
    if (otherFile && !FCurrentFileName.empty() && OnDocumentLeave)
        OnDocumentLeave(FCurrentFileName, ReadingPlace());
    const std::optional<std::string> converted =
        kind == dkHTML && OnBookSource ? OnBookSource(partOf(*found)) : std::nullopt;
    // An entry exists only through OnBookSource; without its HTML there is no file on disk to fall
    // back on.
    if (entry && !converted)
        throw EInOutError(kCantLocateFileMessage + fileName);
    ResetDocument();
    if (OnBookMemory) {
        std::error_code sizeError;
        const auto fileSize =
            converted ? converted->size() : std::filesystem::file_size(*found, sizeError);
        // A size that cannot be read is reported as 0 and does not stop the load.
        OnBookMemory(sizeError ? 0 : std::size_t(fileSize));
    }
    TParseResult result;
    std::exception_ptr error;
    try {
        // The scope ends with the try block, before FinishLoad. From then on names resolve against
        // FBase and FCurrentFileName, which is why the latter is set before FinishLoad fetches the
        // background.
        const TParsingScope parsing(*this, shownName);
        switch (kind) {
        case dkHTML:
            StopSound();
            result = converted ? ParseHtmlBuffer(Doc(), FEngine->Anchors, *converted, Handlers())
                               : ParseHtmlFile(Doc(), FEngine->Anchors, *found, Handlers());
            break;
        case dkText:
            result = ParseTextFile(Doc(), FEngine->Anchors, *found, FReaderStyle);
            break;
        case dkImage: {
            TParseHandlers h;
            h.IncludeHandler = OnInclude;
            // A picture is shown as a page that holds nothing but an IMG of it.
            const std::string html = ("<img src=\"" + *found + "\">").substr(0, 255);
            result = ParseHtmlBuffer(Doc(), FEngine->Anchors, html, h);
            break;
        }
        }
    } catch (...) {
        // The old document is already gone, so the load goes on with what was parsed. result stays
        // empty, and with it the title and base.
        error = std::current_exception();
    }
    const std::string oldFile = FCurrentFileName;
    FCurrentFileName = shownName;
    FDocKind = kind;
    FinishLoad(result);
    if (!dest.empty()) {
        GoToAnchor(dest);
    } else if (FCurrentFileName != oldFile) {
        // The same file loaded again without an anchor is not scrolled here.
        ScrollTo(0);
        HorzBar->setValue(0);
    }
    ViewPanel->update();
    if (otherFile && OnDocumentShown)
        OnDocumentShown(!dest.empty());
    if (error)
        std::rethrow_exception(error);
    // Switched off ahead of the scope's end, because the OnMetaRefresh handler may load a document
    // at once and LoadFile refuses while processing is on. The scope's destructor then finds
    // nothing to change.
    SetProcessing(false);
    if (FRefreshDelay > 0 && OnMetaRefresh)
        OnMetaRefresh(FRefreshDelay, FRefreshURL);
}

// The old file, title, kind and position are read before the load overwrites them. An entry is
// added only when the file or its kind has changed, so jumps within a document and failed loads
// add none.
void ThtmlQuen::LoadFile(const std::string& fileName, TDocKind kind) {
    if (FProcessing || fileName.empty())
        return;
    const std::string oldFile = FCurrentFileName;
    const std::string oldTitle = FTitle;
    const int oldPos = DocPosition();
    const TDocKind oldKind = FDocKind;
    LoadDocument(fileName, kind);
    if (FCurrentFileName != oldFile || FDocKind != oldKind)
        AddHistory(oldFile, oldTitle, oldKind, oldPos);
}

void ThtmlQuen::LoadHtmlFile(const std::string& fileName) {
    LoadFile(fileName, dkHTML);
}
void ThtmlQuen::LoadPlainFile(const std::string& fileName) {
    LoadFile(fileName, dkText);
}
void ThtmlQuen::LoadPictureFile(const std::string& fileName) {
    LoadFile(fileName, dkImage);
}

void ThtmlQuen::LoadHtmlBuffer(std::string_view buffer) {
    if (FProcessing)
        return;
    {
        const TProcessingScope processing(*this);
        FRefreshDelay = 0;
        ResetDocument();
        StopSound();
        TParseResult result;
        {
            // An empty name and not an unset one: while the buffer is parsed, relative names
            // resolve against the current directory and not against the document shown before.
            const TParsingScope parsing(*this, std::string());
            result = ParseHtmlBuffer(Doc(), FEngine->Anchors, buffer, Handlers());
        }
        FinishLoad(result);
        ScrollTo(0);
        HorzBar->setValue(0);
        ViewPanel->update();
        FCurrentFileName.clear();
    }
    // Outside the block above, so processing is off and the handler can load the next document.
    if (FRefreshDelay > 0 && OnMetaRefresh)
        OnMetaRefresh(FRefreshDelay, FRefreshURL);
}

// The base must be set before FetchBackground, which resolves the picture's name against it.
// LayingOut covers the fetch and the layout, and is cleared when either throws.
void ThtmlQuen::FinishLoad(const TParseResult& result) {
    FTitle = ToUtf8(result.ParsedTitle);
    FBase = ToUtf8(result.ParsedBase);
    FBaseTarget = ToUtf8(result.ParsedBaseTarget);
    LayingOut = true;
    try {
        FetchBackground();
        DoLayout();
    } catch (...) {
        LayingOut = false;
        throw;
    }
    LayingOut = false;
}

void ThtmlQuen::DoLayout() {
    // Restored at the end and not simply cleared, since FinishLoad has it set around this call.
    const bool wasLayingOut = LayingOut;
    LayingOut = true;
    FDocWidth = 0;
    const int b = FBorderStyle == htNone ? 1 : 3;
    // With a vertical bar its width is kept free, and the margin counts below the text too.
    const bool bar = FScrollBars == ssVertical || FScrollBars == ssBoth;
    // The width left for text: a viewer 800 wide with a vertical bar of 16, a border and side
    // margins of 10 gives 800 - 16 - 3 - 20 = 761.
    const int w = width() - (bar ? FScrollBarWidth : 0) - b - 2 * FMarginWidth;
    const TArranged laidOut = Doc().ArrangeBlocks(MeasureCanvas(), FMarginHeight, w, 0);
    FDocHeight = laidOut.Height + (bar ? 2 : 1) * FMarginHeight;
    FDocWidth = laidOut.MaxWidth;
    FLayoutWidth = width();
    // A place set under an earlier layout no longer counts as current, so callers read it before
    // the layout and set it again afterwards.
    ++FLayoutCount;
    LayingOut = wasLayingOut;
    DoScrollBars();
}

void ThtmlQuen::Reformat() {
    if (FProcessing)
        return;
    const TProcessingScope processing(*this);
    // Both arguments are evaluated before the call and so describe the old layout.
    RelayoutKeepingPosition(DocPosition(), ReadingPlace());
}

// Does nothing for a document from a buffer, which has no file name. The name is copied because
// LoadDocument assigns FCurrentFileName while it runs. The place is put back last, over any
// scrolling by the load.
void ThtmlQuen::Reload() {
    if (FCurrentFileName.empty())
        return;
    const int pos = DocPosition();
    const TReadingPlace place = ReadingPlace();
    const TDocKind kind = FDocKind;
    const std::string file = FCurrentFileName;
    LoadFile(file, kind);
    if (place.Valid())
        SetReadingPlace(place);
    else
        SetDocPosition(pos);
}

// FCurrentFileName is kept, so Reload can bring the file back.
void ThtmlQuen::ClearDocument() {
    if (FProcessing)
        return;
    ResetDocument();
    FBase.clear();
    FBaseTarget.clear();
    FTitle.clear();
    VertBar->SetBigMax(0);
    VertBar->hide();
    HorzBar->hide();
    StopSound();
    FDocHeight = 0;
    ViewPanel->update();
}

std::string ThtmlQuen::ExpandSourceName(const std::string& name) {
    const std::string trimmed = TrimBlanks(name);
    const bool fileUrl = QString::fromStdString(trimmed).startsWith("file:", Qt::CaseInsensitive);
    // A "file:" URL names a place on this machine and gets no server root; other names that start
    // with "/" do.
    std::string s = fileUrl ? UrlToLocalPath(trimmed) : UrlToServerPath(trimmed, FServerRoot);
    if (!s.empty() && s[0] == '/')
        return AbsolutePath(s);
    // The BASE of a document being parsed is not known yet; the shown one's is not its.
    static const std::string kNoBase;
    const std::string& base = FParsingFile ? kNoBase : FBase;
    const std::string& file = FParsingFile ? *FParsingFile : FCurrentFileName;
    if (EqualsIgnoringCase(base, "DosPath"))
        return s;
    if (!base.empty())
        return AbsolutePath(UrlToLocalPath(base) + s);
    // The folder of the document's name, which also works inside a container: "p.png" named in
    // "/b/a.epub!/c/1.htm" becomes "/b/a.epub!/c/p.png".
    const QString dir =
        file.empty() ? QDir::currentPath() : QFileInfo(QString::fromStdString(file)).absolutePath();
    return AbsolutePath(QDir(dir).filePath(QString::fromStdString(s)).toStdString());
}

void ThtmlQuen::ControlFocused(const TInlineControl& control) {
    const int y = control.YValue;
    const int h = height();
    // The lowest 20 pixels count as out of view, as a control starting there would hardly show.
    // With a height of 600 and the top at 1000, a control at 1590 lies beyond 1580, and the top
    // moves to 1290, which puts it in the middle.
    if (y < VerticalPos() || y > VerticalPos() + h - 20) {
        SetVerticalPos(y - h / 2);
        update();
    }
}

void ThtmlQuen::QueueFormSubmit(const std::string& action, const std::string& target,
                                const std::string& encType, const std::string& method,
                                std::vector<std::string> results) {
    if (!OnFormSubmit)
        return;
    FSubmitAction = action;
    FSubmitTarget = target;
    FSubmitEncType = encType;
    FSubmitMethod = method;
    FSubmitResults = std::move(results);
    // With the viewer as context, Qt drops the queued call if the viewer is destroyed first. The
    // event is tested again inside because the owner may have unset it meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (OnFormSubmit)
                OnFormSubmit(FSubmitAction, FSubmitTarget, FSubmitEncType, FSubmitMethod,
                             std::move(FSubmitResults));
            // Cleared only after the handler, which is given references to these strings and may
            // ask for SubmitSecrets.
            FSubmitAction.clear();
            FSubmitTarget.clear();
            FSubmitEncType.clear();
            FSubmitMethod.clear();
            FSubmitSecrets.clear();
        },
        Qt::QueuedConnection);
}

// OnMeta hears of every META; a refresh is only noted here and is reported by the load once the
// document is shown. "5; URL=next.htm" gives a delay of 5 and "next.htm".
void ThtmlQuen::HandleMeta(const std::string& httpEq, const std::string& name,
                           const std::string& content) {
    if (OnMeta)
        OnMeta(httpEq, name, content);
    if (!OnMetaRefresh || !EqualsIgnoringCase(httpEq, "refresh"))
        return;
    const std::size_t semi = content.find(';');
    int delay = -1;
    if (semi != std::string::npos) {
        int v;
        // The whole text before the ";" must be a number; otherwise delay stays -1 and the refresh
        // is ignored, as a delay of 0 is.
        if (StrToInt(FromUtf8(content.substr(0, semi)), v))
            delay = v;
    }
    const std::size_t url = FindIgnoringAsciiCase(content, "url=");
    if (delay >= 1 && url != std::string::npos) {
        // The 4 skips "url=". Folding case keeps byte positions, so the index found fits content
        // as written.
        FRefreshURL = content.substr(url + 4);
        FRefreshDelay = delay;
    }
}

} // namespace lectorn
