// The HTML display control: shows one HTML document, text file or picture, lays it out for its
// width, paints it through a child panel, maps the mouse to links and text, keeps a history of
// visited documents and a selection, and reports to its owner through events. Panel
// coordinates are window pixels of the panel; document Y = panel Y + ViewTop - MarginHeight.
// The engine (the document, its anchors, the panel and the bars) is its own: the owner asks
// for what it needs and is given typed results.
#pragma once

#include "document/block_queries.h"
#include "document/document_host_base.h"
#include "host/document_host.h"
#include "platform/bitmap.h"
#include "platform/text_fold.h"
#include "viewer/viewer_marks.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QScrollBar;

namespace lectorn {

class TCanvas;
class TGIFImage;
class TPaintPanel;
class T32ScrollBar;
class TQtControlFactory;
class TReadingText;
class TSectionList;
struct TMemoryStream;
struct TParseHandlers;
struct TParseResult;
struct TViewerProbe;

enum TDocKind : std::uint8_t { dkHTML = 0, dkText = 1, dkImage = 2 };
enum THTMLBorderStyle { htFocused = 0, htNone = 1, htSingle = 2 };
enum TScrollStyle { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                      ssDouble = 64;

struct TRightClickParameters {
    std::string URL;
    std::string Target;
    // When the picture below is an animated GIF: a copy of it playing on its own.
    std::shared_ptr<TGIFImage> Animation;
    // The picture under the point as it shows, for viewing or copying; none over a
    // placeholder or where there is no picture.
    std::optional<TBitmap> Picture;
};

// A link to a note, clicked: the note's HTML (UTF-8, its content as the book wrote it, or its
// paragraph) and where the link shows, in global pixels, to show it beside the link.
struct TNoteClick {
    std::string Url, Target; // the link's, to follow it
    std::string Html;
    QRect LinkRect;
};

// A heading of the document's own flow (not one inside a table), for a table of contents.
struct THeading {
    int Level = 1;    // 1 to 3
    std::string Text; // UTF-8, its white space made single spaces
    int Index = 0;    // cursor index of its first character
};

// Where the reader is: the first character visible at the top of the view (its cursor index)
// and how far the view's top lies below the top of that character's line. Unlike a block and
// pixel offset it survives a new width or font, inside long paragraphs too.
struct TReadingPlace {
    int Index = -1; // -1: none (an empty document)
    int LineOffset = 0;
    bool Valid() const { return Index >= 0; }
    bool operator==(const TReadingPlace&) const = default;
};

// A document of the history: its file, title and kind, and the position it was left at.
struct THistoryEntry {
    std::string File;
    std::string Title;
    int DocPos = 0; // as DocPosition gives it
    TDocKind DocKind = dkHTML;
};

// The viewer is the host of its document: the objects in the text reach the view through it.
class ThtmlQuen : public QWidget, private TDocumentHostBase {
public:
    explicit ThtmlQuen(QWidget* parent = nullptr);
    ~ThtmlQuen() override;

    // Loading. A file name may end in "#" and an anchor name. Missing files raise EInOutError
    // and leave the shown document as it was.
    void LoadHtmlFile(const std::string& fileName);
    void LoadPlainFile(const std::string& fileName);
    void LoadPictureFile(const std::string& fileName);
    void LoadHtmlBuffer(std::string_view buffer);
    void Reload();
    virtual void ClearDocument();
    // HREF or SRC value to a local path. While a document is parsed, names it gives (sounds,
    // includes) resolve against that document, not the one shown before it.
    virtual std::string ExpandSourceName(const std::string& name);
    void Reformat();

    // Properties.
    bool ViewImages() const;
    void SetViewImages(bool value);
    // Whether the book's own style sheets change what is shown; takes effect at the next load.
    bool UseBookStyles() const { return FUseBookStyles; }
    void SetUseBookStyles(bool value) { FUseBookStyles = value; }
    // The reader's own declarations (UTF-8, as a STYLE attribute writes them): they outweigh
    // the book's for every element. Takes effect at the next load.
    const std::string& ReaderStyle() const { return FReaderStyle; }
    void SetReaderStyle(std::string value) { FReaderStyle = std::move(value); }
    TColor DefBackground() const { return FDefBackground; }
    void SetDefBackground(TColor value);
    // Document loads an unused picture stays cached for (0..20; the cache is shared by every
    // viewer, so the last value set applies).
    int ImageCacheCount() const { return FImageCacheCount; }
    void SetImageCacheCount(int value);
    THTMLBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(THTMLBorderStyle value);
    int HistoryMaxCount() const { return FHistoryMaxCount; }
    void SetHistoryMaxCount(int value);
    const std::string& DefFontName() const { return FDefFontName; }
    void SetDefFontName(const std::string& value);
    const std::string& DefPreFontName() const { return FDefPreFontName; }
    void SetDefPreFontName(const std::string& value);
    int DefFontSize() const { return FDefFontSize; }
    void SetDefFontSize(int value);
    TColor DefFontColor() const { return FDefFontColor; }
    void SetDefFontColor(TColor value);
    TColor DefHotSpotColor() const { return FDefHotSpotColor; }
    void SetDefHotSpotColor(TColor value);
    bool NoSelect() const { return FNoSelect; }
    void SetNoSelect(bool value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    int CharSet() const { return FCharSet; }
    void SetCharSet(int value);
    int MarginHeight() const { return FMarginHeight; }
    void SetMarginHeight(int value);
    int MarginWidth() const { return FMarginWidth; }
    void SetMarginWidth(int value);
    const std::string& ServerRoot() const { return FServerRoot; }
    void SetServerRoot(const std::string& value);

    const std::string& Title() const { return FTitle; }
    const std::string& CurrentFileName() const { return FCurrentFileName; }
    TDocKind DocKind() const { return FDocKind; }
    bool Processing() const { return FProcessing; }
    int DocHeight() const { return FDocHeight; }
    int DocWidth() const { return FDocWidth; }

    // History and positions.
    int DocPosition();
    void SetDocPosition(int value);
    int VerticalPos() const;
    void SetVerticalPos(int value);
    void AddHistory(const std::string& oldFile, const std::string& oldTitle, TDocKind oldKind,
                    int oldPos);
    int HistoryPos() const { return FHistoryPos; }
    void SetHistoryPos(int index);
    void EmptyHistory();
    // The documents visited, the latest first; HistoryPos is the one shown.
    const std::vector<THistoryEntry>& History() const { return FHistory; }
    // The reading place; the place last set stays the answer until the view moves.
    TReadingPlace ReadingPlace();
    // Puts the place's line at the top (less its offset when the line is now lower than it);
    // a place beyond the document is ignored.
    void SetReadingPlace(const TReadingPlace& place);
    // The place the view shows now, its line's first character (not the place last set).
    TReadingPlace PlaceAtTop();
    // The top of the line that holds a cursor index, in the view's coordinates (ViewTop's).
    bool LineTopOfIndex(int index, int& lineTop);
    // For assistive technology: the text as it is read out, with the map of its offsets to
    // cursor indexes (viewer/reading_text.h); made when first asked for after each load.
    const TReadingText& ReadingText();
    // Keyboard links: moves the focus frame to the next (previous) link in text order,
    // scrolling it into view; false when there is none further.
    bool FocusNextLink(bool forward);
    // Follows the focused link as a click would; false when no link has the focus.
    bool FollowFocusedLink();
    // The focused link's text (its name) and URL; empty when none has the focus.
    std::u32string FocusedLinkText();
    std::string FocusedLinkURL() const;
    // For assistive technology: the first index of the line holding index and the first of
    // the next line; a character's box on the screen; the index at a screen point (-1: none).
    bool LineRange(int index, int& start, int& end);
    QRect CharacterScreenRect(int index);
    int IndexAtScreenPoint(const QPoint& point);

    // Links, selection and find.
    bool GoToAnchor(std::string dest);
    bool FindNext(const std::u32string& text, bool matchCase);
    // The last match that starts before the one selected (or before the caret).
    bool FindPrevious(const std::u32string& text, bool matchCase);
    // True when Text occurs anywhere in the document.
    bool Contains(const std::u32string& text, bool matchCase);
    // The first limit matches of text in the whole document, in text order, as cursor
    // indexes [From, To): letter case and accents ignored unless the options keep them, a
    // run of white space (a line's end too) matching any other, soft hyphens passed over.
    struct TTextRange {
        int From = 0, To = 0;
        bool operator==(const TTextRange&) const = default;
    };
    std::vector<TTextRange> SearchAll(const std::u32string& text, TFoldOptions options,
                                      std::size_t limit = std::size_t(-1));
    // The text of a match's block around it, for a list of matches: up to before characters
    // before it and what follows up to length in all, white space single blanks, an ellipsis
    // where the block goes on.
    std::u32string ContextOf(TTextRange range, int before, int length);
    int CaretIndex() const { return FCaretIndex; }
    // Where find goes on from, kept within the document.
    void SetCaretIndex(int index);
    // The number of cursor indexes of the document.
    int IndexCount() const;
    // The headings of the document, in text order, for a table of contents.
    std::vector<THeading> Headings() const;
    // The cursor index of an anchor of the document (a book's own contents entry lands
    // there); none when the document has no anchor of that name.
    std::optional<int> AnchorIndex(const std::string& name) const;
    // The height of the view of the page, in pixels.
    int PanelHeight() const;
    // The selection's visible part on the screen, in global pixels; empty when none shows.
    QRect SelectionScreenRect();
    void SelectAll();
    int SelectionLength();
    void CopySelection();
    std::u32string SelectedText();
    // The selection: cursor indexes [From, To), none selected when From >= To.
    struct TSelection {
        int From = 0, To = 0;
    };
    TSelection Selection() const;
    // Selects [from, to), put in order and kept within the document, and shows it.
    void SetSelection(int from, int to);
    // Selects [from, to) as a found match: the caret behind it and, when out of view, the
    // view scrolled to it.
    void SelectRange(int from, int to);
    // The characters at cursor indexes [from, to).
    std::u32string TextOf(int from, int to) const;
    // The same characters with the cursor index of each: Indexes[k] is Chars[k]'s (indexes
    // without a character are left out, as TextOf leaves them).
    struct TIndexedText {
        std::u32string Chars;
        std::vector<int> Indexes;
    };
    TIndexedText IndexedTextOf(int from, int to) const;
    // Paints each mark's [From, To) under the text in its colour, in place of the layer's
    // marks before (none: the layer is cleared).
    void SetMarks(TMarkLayer layer, std::vector<TTextMark> marks);
    void ScrollTo(int y);
    // A form control of the document got the focus: bring it into view when it is outside.
    void ControlFocused(const TInlineControl& control) override;
    // Holds one submission and reports it through OnFormSubmit once the event that caused
    // it has been handled (the owner may load a new document from its handler).
    void QueueFormSubmit(const std::string& action, const std::string& target,
                         const std::string& encType, const std::string& method,
                         std::vector<std::string> results);

    // Events (UTF-8 strings).
    std::function<void(const std::string& SRC)> OnHotSpotCovered;
    std::function<void(const std::string& SRC, bool& Handled)> OnHotSpotClick;
    std::function<void(bool ProcessingOn)> OnProcessing;
    // Fired when a book file is about to be read, the previous document already cleared,
    // with the file's size: the application prepares the process's memory for it.
    std::function<void(std::size_t bookBytes)> OnBookMemory;
    std::function<void(const TInlineImage* Obj, TMouseButton Button, TShiftState Shift, int X,
                       int Y)>
        OnImageClick;
    // A left click (no drag) on a picture that is no link and no form's button: the picture as
    // the right click gives it, to look at.
    std::function<void(const TRightClickParameters& Picture)> OnPictureClick;
    std::function<void(const TInlineImage* Obj, TShiftState Shift, int X, int Y)> OnImageOver;
    std::function<void(const TRightClickParameters& Parameters)> OnRightClick;
    // A click (without Shift) or Enter on a link to a note: the owner shows the note in place.
    // Unset, such links are followed as any other (viewer_notes.cpp).
    std::function<void(const TNoteClick& Note)> OnNoteClick;
    // Follows a link as a click on it does, the owner's OnHotSpotClick first.
    void FollowLink(const std::string& url, const std::string& target = {});
    std::function<void(int Delay, const std::string& URL)> OnMetaRefresh;
    std::function<void()> OnHistoryChange;
    // META: HTTP-EQUIV, NAME and CONTENT texts (UTF-8; each empty when absent).
    std::function<void(const std::string& HttpEq, const std::string& Name,
                       const std::string& Content)>
        OnMeta;
    // BGSOUND: the SRC text, the LOOP count (1 without LOOP), and whether to stop playing.
    std::function<void(const std::string& Src, int Loop, bool Terminate)> OnSoundRequest;
    // '<!--#command attr=value ...-->': one line per attribute in Params; what is put in
    // Buffer is read in place of the directive.
    std::function<void(const std::string& Command, std::vector<std::string> Params,
                       std::string& Buffer)>
        OnInclude;
    std::function<void(const std::string& Language, const std::string& Script)> OnScript;
    // A picture the owner supplies: set Stream to its bytes, to DeferStream when it is not
    // available yet, or leave it null for the file on disk.
    std::function<void(const std::string& SRC, TMemoryStream*& Stream)> OnImageRequest;
    // The HTML of a book file that is not HTML itself (a publication in a container), or none
    // to read the file as it is. Errors it raises leave the shown book as it was. It is also
    // asked for "file!/entry", an entry of a container file, loaded under that name.
    std::function<std::optional<std::string>(const std::string& fileName)> OnBookSource;
    // A form was submitted; reported from the event queue after the click has finished.
    std::function<void(const std::string& Action, const std::string& Target,
                       const std::string& EncType, const std::string& Method,
                       std::vector<std::string> Results)>
        OnFormSubmit;
    // While OnFormSubmit runs: which of its Results lines come from password fields.
    const std::vector<bool>& SubmitSecrets() const { return FSubmitSecrets; }
    // A button, check box or radio button was clicked.
    std::function<void(const TControlClick& Click)> OnObjectClick;
    // A block of the document could not be laid out (it is left out): the message to show.
    std::function<void(const std::string& Message)> OnLayoutError;
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
    std::function<void(TShiftState Shift, int X, int Y)> OnMouseMove;
    std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseUp;
    std::function<void(int Key, TShiftState Shift)> OnKeyDown;
    // Another file is about to replace the one shown (still shown, at Place).
    std::function<void(const std::string& FileName, const TReadingPlace& Place)> OnDocumentLeave;
    // A file other than the one shown before is shown; AnchorNamed when its name gave one.
    std::function<void(bool AnchorNamed)> OnDocumentShown;
    // The view's top moved (scrolling, a jump or a new layout).
    std::function<void()> OnViewMoved;

    // Called by the panel.
    virtual void DrawDocument(TCanvas& canvas, const TRect& area);
    void PaintBackground(TCanvas& canvas, const TRect& area);
    virtual void PanelMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void PanelMouseMove(TShiftState shift, int x, int y);
    virtual void PanelMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void SelectWordAt(int x, int y);

protected:
    virtual void FollowHotSpot();
    virtual bool HotSpotClickHandled();
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TPaintPanel;   // the viewer's own panel
    friend struct TViewerProbe; // for tests and benchmarks only (tests/viewer_probe.h)

    // Processing is on for the life of the scope and off however the scope ends.
    struct TProcessingScope {
        explicit TProcessingScope(ThtmlQuen& viewer) : Viewer(viewer) {
            Viewer.SetProcessing(true);
        }
        ~TProcessingScope() { Viewer.SetProcessing(false); }
        TProcessingScope(const TProcessingScope&) = delete;
        TProcessingScope& operator=(const TProcessingScope&) = delete;
        ThtmlQuen& Viewer;
    };

    // Names the document being parsed (empty: a buffer) to ExpandSourceName for the life of
    // the scope.
    struct TParsingScope {
        TParsingScope(ThtmlQuen& viewer, std::string file) : Viewer(viewer) {
            Viewer.FParsingFile = std::move(file);
        }
        ~TParsingScope() { Viewer.FParsingFile.reset(); }
        TParsingScope(const TParsingScope&) = delete;
        TParsingScope& operator=(const TParsingScope&) = delete;
        ThtmlQuen& Viewer;
    };

    void SetProcessing(bool value);
    // After a page scroll: a caret left out of view moves to the top of the page, so that a
    // screen reader reads on from the page on screen (reading_text.cpp).
    void KeepCaretInView();
    void ReapplyFontsKeepingPosition();
    void SetMargin(int& margin, int value);
    // Lays the document out again and returns to a place (else a position) read before it.
    void RelayoutKeepingPosition(int pos, const TReadingPlace& place);
    // The line at y of the view's coordinates (those of ViewTop): its first index and its
    // top; false off the text.
    bool LineAtDocY(int y, int& index, int& lineTop);
    // Where a cursor index stands (its line's top), found without walking every block.
    std::optional<TPoint> PointOfIndex(int index);
    // The links of the document, table cells included, in text order.
    std::vector<TLinkSpan> LinkSpans() const;
    void DrawLinkFocus(TCanvas& canvas);
    // The marks meeting the clip, under the text (viewer_marks.cpp).
    void DrawMarks(TCanvas& canvas, const TRect& clip);
    void LoadDocument(const std::string& fileName, TDocKind kind);
    void LoadFile(const std::string& fileName, TDocKind kind);
    void ResetDocument();
    void StopSound();
    TParseHandlers Handlers();
    void FinishLoad(const TParseResult& result);
    // The BODY BACKGROUND picture, fetched through the cache once per document while images
    // are shown.
    void FetchBackground();
    // The host (viewer_host.cpp).
    TFetchedPicture FetchPicture(const std::u32string& source, bool transparentCorner) override;
    std::u32string ExpandSourceName(const std::u32string& name) override;
    void InvalidateDocRect(const TRect& docRect) override;
    std::unique_ptr<TControlWindow> CreateControl(TControlKind kind) override;
    std::optional<TControlMetrics> ControlMetrics(TControlKind kind, const TFont& font) override;
    bool ControlHasFocus() const override;
    void ControlClicked(const TControlClick& click) override;
    void SubmitForm(TFormSubmission submission) override;
    void LayoutError(const std::string& message) override;
    void PageColorSet(TColor color) override;
    void DoLayout();
    void DoScrollBars();
    void DrawBorder();
    void HandleMeta(const std::string& httpEq, const std::string& name, const std::string& content);
    std::optional<TLinkHit> GetLinkAt(int x, int y);
    // The note a link of the document leads to (index: a character of the link's text, -1
    // when unknown); none when it is no note's link. OpenNote hands it to OnNoteClick.
    std::optional<TNoteClick> NoteOfLink(const TUrlTarget& link, int index);
    bool OpenNote(const TUrlTarget& link, int index);
    // A mark of the text under a panel point (an asterisk, a dagger, no link) whose note
    // follows its paragraph: whether there is one, and OpenMarkNote hands the note to
    // OnNoteClick (viewer_mark_notes.cpp).
    bool OverMarkNote(int x, int y);
    bool OpenMarkNote(int x, int y);
    // The cursor index under a panel point, -1 when none.
    int IndexAt(int x, int y, bool* overText = nullptr, int* caretY = nullptr);
    void ExtendSelection(int x, int y);
    // What the mouse selected goes on the desktop's selection clipboard, for a middle click
    // to paste, as every program there does.
    void OfferSelection();
    // Selects a match, moves the caret behind it and scrolls it into view.
    void SelectMatch(int p, int length);
    void DragScrollStep();
    void VerticalScrolled(int value);
    void HorzBarScroll(int value);
    void ScrollPanel(int oldPos, int newPos);
    // Puts the document's top at y kept within the document (bar and list); returns it.
    int PlaceViewTop(int y);
    // The document y of a panel y.
    int DocY(int panelY) const;
    TCanvas& MeasureCanvas();
    // The document, which FEngine holds (viewer/viewer_engine.h).
    TSectionList& Doc();
    const TSectionList& Doc() const;

    // The document and its anchors (viewer/viewer_engine.h). Declared before the control
    // factory: the document, whose controls own windows on the panel, goes after the factory
    // and before the panel.
    struct TEngine;
    std::unique_ptr<TEngine> FEngine;
    TPaintPanel* ViewPanel;
    T32ScrollBar* VertBar;
    QScrollBar* HorzBar;
    QWidget* BorderBox;
    bool LayingOut = false;
    std::shared_ptr<const TReadingText> FReadingText; // for FReadingTextSerial's document
    unsigned FReadingTextSerial = 0;

    std::string FTitle;
    std::string FLinkURL, FLinkTarget;
    std::string FBase, FBaseTarget;
    std::string FCurrentFileName;
    TDocKind FDocKind = dkHTML;
    std::string FRefreshURL;
    int FRefreshDelay = 0;
    // The file being parsed (empty for a buffer); unset outside a parse.
    std::optional<std::string> FParsingFile;
    int FHistoryPos = 0;
    // The place last set, valid while the view stays at FPlaceTop of layout FPlaceLayout.
    TReadingPlace FPlace;
    int FPlaceTop = 0;
    unsigned FPlaceLayout = 0;
    unsigned FLayoutCount = 0;
    std::optional<TLinkSpan> FFocusedLink;
    bool FProcessing = false;
    int FLastWidth = 0;
    int FLayoutWidth = -1; // control width of the last layout
    int FCaretIndex = 0;
    int FScrollBarWidth = 16;
    int FWheelRest = 0; // wheel angle times notch pixels not yet scrolled, over 120
    int FDocWidth = 0;
    int FDocHeight = 0;
    bool FDragScrolling = false;
    bool FLinkPressed = false;
    bool FSelecting = false;
    bool FLinkClicked = false;
    int FSelAnchor = -1;

    TColor FBorderColor = clBtnFace;
    TColor FDefBackground = clBtnFace;
    int FImageCacheCount = 5;
    THTMLBorderStyle FBorderStyle = htFocused;
    int FHistoryMaxCount = 0;
    std::string FDefFontName = "Times New Roman";
    bool FUseBookStyles = true;
    std::string FReaderStyle;
    std::string FDefPreFontName = "Courier New";
    int FDefFontSize = 12;
    TColor FDefFontColor = clBtnText;
    TColor FDefHotSpotColor = clBlue;
    bool FNoSelect = false;
    TScrollStyle FScrollBars = ssBoth;
    int FCharSet = 1;
    int FMarginHeight = 5;
    int FMarginWidth = 10;
    std::string FServerRoot;
    std::string FSubmitAction, FSubmitTarget, FSubmitEncType, FSubmitMethod;
    std::vector<std::string> FSubmitResults;
    std::vector<bool> FSubmitSecrets;
    unsigned FDocumentSerial = 0; // counts the documents cleared away

    std::vector<THistoryEntry> FHistory;
    TMarkLayers FMarks;

    QTimer FDragTimer;
    std::unique_ptr<TBitmap> FMeasureBitmap;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    std::unique_ptr<TQtControlFactory> FControlFactory; // form control windows on ViewPanel
};

} // namespace lectorn
