// The viewer driven as a reader drives it: real mouse and key events on loaded books.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/scroll_bar_32.h"

#include "app/headless.h"
#include "book_window.h"
#include "document/section.h"
#include "document/table.h"
#include "golden_picture.h"
#include "images/image_obj.h"
#include "images/picture.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "testdata.h"
#include "unit/images/jpeg_writer.h"
#include "util/process_objects.h"
#include "viewer_probe.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <fstream>

#include "../unit/images/image_fixtures.h"
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace lectorn {
namespace {

// Drives the viewer widget with synthetic mouse, key and wheel events and checks positions,
// selections, history, callbacks and painted pixels. Books are small files written to a temporary
// directory, buffers or prepared books from the source tree, and TViewerProbe gives access to the
// panel, scroll bars, anchors and document behind the public interface. Press and Move let waiting
// paints happen before they act, since the viewer finds the text under a point from its last
// paint. Further down, stub controls and pictures are put into a laid-out document, and a
// plain-text book is compared with the same lines in PRE.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        V = std::make_unique<ThtmlQuen>();
        test::ShowBlackOnWhite(*V);
    }

    std::string Write(const std::string& name, const std::string& html) {
        const std::string path = Dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path) << html;
        return path;
    }

    // Panel point of document text at (x, y) of the first lines: margins 10 and 5, border 1.
    static QPoint At(int x, int y) { return QPoint(10 + x, 5 + y); }

    // Point lookups answer for what was last painted: let pending paints happen first.
    static void Painted() { QApplication::processEvents(); }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        Painted();
        QTest::mousePress(TViewerProbe::Panel(*V), b, {}, p);
    }
    // Unlike Press and Move this runs no pending paints itself, so it belongs after one of them.
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(TViewerProbe::Panel(*V), b, {}, p);
    }
    void Move(QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        Painted();
        // Built by hand because a drag needs the held button in the event's state, which
        // QTest::mouseMove has no parameter for. sendEvent delivers it before returning, so a test
        // can check the result at once.
        QMouseEvent e(QEvent::MouseMove, p, TViewerProbe::Panel(*V)->mapToGlobal(p), Qt::NoButton,
                      held, Qt::NoModifier);
        QApplication::sendEvent(TViewerProbe::Panel(*V), &e);
    }
    void Key(Qt::Key k) { QTest::keyClick(V.get(), k); }
    // Qt sends press, release, double-click, release for a real double click; the second press
    // arrives as the double-click event itself.
    void DoubleClick(QPoint p) {
        Press(p);
        Release(p);
        QMouseEvent e(QEvent::MouseButtonDblClick, p, TViewerProbe::Panel(*V)->mapToGlobal(p),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(TViewerProbe::Panel(*V), &e);
        Release(p);
    }

    std::vector<std::string> HistoryFiles() const {
        std::vector<std::string> files;
        for (const THistoryEntry& entry : V->History())
            files.push_back(entry.File);
        return files;
    }

    // Measures in the viewer's default font, so the width of a line's beginning is the x offset
    // where the next character starts. That holds only for text without a font change:
    // TextWidth(U"word, ca") lands between the a and the f of "café".
    int TextWidth(std::u32string_view s) const {
        TFont f;
        f.SetName(V->DefFontName());
        f.SetSize(V->DefFontSize());
        return f.TextWidth(s);
    }

    // Declared before V and so destroyed after it: the books stay on disk as long as the viewer
    // exists.
    QTemporaryDir Dir;
    std::unique_ptr<ThtmlQuen> V;
};

TEST_F(Viewer, APressAndReleaseOnALinkFollowsIt) {
    const std::string b = Write("b.htm", "<title>B</title>second page");
    const std::string a = Write("a.htm", "<a href=\"b.htm\">Go to the second page</a> and more");
    V->LoadHtmlFile(a);
    Press(At(5, 8));
    Release(At(5, 8));
    EXPECT_EQ(V->CurrentFileName(), b);
    EXPECT_EQ(V->Title(), "B");
}

TEST_F(Viewer, ALinkIsNotFollowedWhenTextWasSelectedInBetween) {
    const std::string a = Write("a.htm", "<a href=\"b.htm\">Go to the second page</a> and more");
    Write("b.htm", "second");
    V->LoadHtmlFile(a);
    // The drag goes out to x 400 and comes back to a point inside the link. Press and release are
    // therefore both on the link, and only the selection made in between keeps it from being
    // followed.
    const int end = TextWidth(U"Go to the second pa");
    Press(At(5, 8));
    Move(At(400, 8), Qt::LeftButton);
    Move(At(end, 8), Qt::LeftButton);
    Release(At(end, 8));
    EXPECT_EQ(V->CurrentFileName(), a);
    EXPECT_GT(V->SelectionLength(), 10);
}

TEST_F(Viewer, LeavingALinkReportsOnce) {
    V->LoadHtmlBuffer("<a href=x.htm>link</a> plain text after it");
    std::vector<std::string> covered;
    V->OnHotSpotCovered = [&](const std::string& src) { covered.push_back(src); };
    const int plain = TextWidth(U"link plain t");
    Move(At(3, 8));
    Move(At(6, 8));
    Move(At(plain, 8));
    Move(At(plain + 5, 8));
    Move(At(plain, 300));
    // Five moves give two reports: entering the link names it, the second move on it is silent,
    // leaving it sends one empty name, and the moves over plain text and below the text add
    // nothing.
    EXPECT_EQ(covered, (std::vector<std::string>{"x.htm", ""}));
    EXPECT_EQ(TViewerProbe::Panel(*V)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Viewer, AnchorJumpsRecordWhereTheClickHappened) {
    std::string body = "<a href=\"#end\">to the end</a> <a href=\"other.htm#mid\">other</a>";
    for (int i = 0; i < 60; ++i)
        body += "<p>paragraph " + std::to_string(i);
    body += "<p><a name=end>The end</a>";
    const std::string a = Write("a.htm", body);
    std::string other;
    // The anchor sits in paragraph 40 of 60, which leaves enough text below it for the view to
    // start exactly there.
    for (int i = 0; i < 60; ++i)
        other += "<p>other " + std::to_string(i) + (i == 40 ? "<a name=mid>mid</a>" : "");
    const std::string o = Write("other.htm", other);
    // A new viewer records no history until it gets a count.
    V->SetHistoryMaxCount(10);
    V->LoadHtmlFile(a);
    ASSERT_EQ(HistoryFiles().size(), 1u);
    Press(At(5, 8));
    Release(At(5, 8));
    // Anchor names are stored in upper case, so name=end is found as END.
    const TSectionBase* endBlock = TViewerProbe::Anchors(*V).at(U"END");
    // The view cannot scroll past the last full panel. The anchor is in the last paragraph, so the
    // bottom limit may be the smaller of the two values.
    EXPECT_EQ(V->VerticalPos(), std::min(endBlock->DocTop, V->DocHeight() - V->PanelHeight()));
    ASSERT_EQ(HistoryFiles().size(), 2u);
    EXPECT_EQ(V->History()[1].DocPos, 0); // the place of the click
    // Back to the top, then to the other file's anchor.
    V->SetHistoryPos(1);
    EXPECT_EQ(V->VerticalPos(), 0);
    // Three pixels past the width of the text before it puts the pointer on the first letter of
    // the second link.
    const int otherX = TextWidth(U"to the end ") + 3;
    Press(At(otherX, 8));
    Release(At(otherX, 8));
    EXPECT_EQ(V->CurrentFileName(), o);
    EXPECT_EQ(V->VerticalPos(), TViewerProbe::Anchors(*V).at(U"MID")->DocTop);
    ASSERT_EQ(HistoryFiles().size(), 2u); // the forward entry was dropped
    EXPECT_EQ(HistoryFiles()[0], o);
    // The entry for the first file stays behind the new one, so going back from the other file
    // returns to it.
    EXPECT_EQ(HistoryFiles()[1], a);
}

// Today's books mark their notes and chapters with the id of a paragraph, heading or DIV.
TEST_F(Viewer, LinksReachTheIdsOfAnyElement) {
    const std::string book =
        std::string(LECTORN_SOURCE_DIR) + "/tests/widget/books/notes-by-id.html";
    V->LoadHtmlFile(book);
    std::vector<std::string> covered;
    V->OnHotSpotCovered = [&](const std::string& src) { covered.push_back(src); };
    const QPoint note = At(TextWidth(U"A sentence") + 3, 8);
    Move(note);
    EXPECT_EQ(covered, std::vector<std::string>{"#n1"});
    Press(note);
    Release(note);
    // Gives null both for an unknown name and for an anchor on a block that is no TSection, so the
    // one ASSERT below covers both.
    const auto named = [&](const std::u32string& name) -> const TSection* {
        const auto it = TViewerProbe::Anchors(*V).find(name);
        return it == TViewerProbe::Anchors(*V).end() ? nullptr
                                                     : dynamic_cast<const TSection*>(it->second);
    };
    const TSection* n1 = named(U"N1");
    ASSERT_TRUE(n1);
    EXPECT_EQ(n1->Chars.str(), U"The note.");
    EXPECT_GT(V->VerticalPos(), 0);
    // The note may stand too near the end of the book to reach the top of the view, hence the same
    // limit as for any jump near the bottom.
    EXPECT_EQ(V->VerticalPos(), std::min(n1->DocTop, V->DocHeight() - V->PanelHeight()));
    // The view starts at the element's block: a DIV's is where its first paragraph's
    // spacing starts.
    for (const auto& [name, text] : {std::pair{U"CH2", U"CHAPTER II"}, {U"BOX", U"In the box."}}) {
        // The fragment is passed in the upper-case form of the anchor keys, and the load itself
        // must scroll to it.
        V->LoadHtmlFile(book + "#" + ToUtf8(name));
        const auto it = TViewerProbe::Anchors(*V).find(name);
        ASSERT_NE(it, TViewerProbe::Anchors(*V).end()) << ToUtf8(name);
        EXPECT_EQ(V->VerticalPos(), it->second->DocTop);
        const TSectionList& doc = TViewerProbe::Document(*V);
        const std::u32string want = text; // clang 14 captures no structured binding
        const auto shown = std::find_if(doc.begin(), doc.end(), [&](auto& b) {
            const auto* s = dynamic_cast<const TSection*>(b.get());
            return s && s->Chars.str() == want;
        });
        ASSERT_NE(shown, doc.end());
        // The text may start up to 39 pixels below the top of the view, which leaves room for the
        // spacing above a paragraph but not for a jump to the wrong block.
        EXPECT_GE((*shown)->DocTop, V->VerticalPos());
        EXPECT_LT((*shown)->DocTop, V->VerticalPos() + 40) << ToUtf8(name);
    }
}

TEST_F(Viewer, HistoryKeepsAtMostItsCountAndDropsForwardEntries) {
    const std::string a = Write("a.htm", "A"), b = Write("b.htm", "B"), c = Write("c.htm", "C"),
                      d = Write("d.htm", "D");
    int changes = 0;
    V->OnHistoryChange = [&] { ++changes; };
    V->LoadHtmlFile(a); // history off: nothing recorded
    EXPECT_EQ(changes, 0);
    V->SetHistoryMaxCount(2);
    V->LoadHtmlFile(b);
    V->LoadHtmlFile(c);
    // The newest entry comes first: index 0 is the current book and higher indexes lie further
    // back.
    EXPECT_EQ(HistoryFiles(), (std::vector<std::string>{c, b}));
    V->SetHistoryPos(1);
    EXPECT_EQ(V->CurrentFileName(), b);
    V->SetHistoryPos(0);
    EXPECT_EQ(V->CurrentFileName(), c);
    V->SetHistoryMaxCount(3);
    // Raising the count kept both entries, so the list is now a, c, b and position 2 is b.
    V->LoadHtmlFile(a);
    V->SetHistoryPos(2);
    EXPECT_EQ(V->CurrentFileName(), b);
    V->LoadHtmlFile(d);
    // The load from position 2 drops a and c, which lay forward of b, and puts d in front.
    EXPECT_EQ(HistoryFiles(), (std::vector<std::string>{d, b}));
    // Lowering the count empties the history.
    V->SetHistoryMaxCount(1);
    EXPECT_TRUE(HistoryFiles().empty());
    EXPECT_GT(changes, 0);
}

TEST_F(Viewer, APositionSurvivesANarrowerWindow) {
    std::string body;
    for (int i = 0; i < 80; ++i)
        body += "<p>Paragraph " + std::to_string(i) + " with enough words to wrap when narrow.";
    V->LoadHtmlBuffer(body);
    V->SetVerticalPos(900);
    // The position packs two numbers: the block's index in the upper 16 bits and the offset inside
    // that block in the lower 16. It names a place in the text and not a pixel row, which is why
    // it can outlive a new line wrap.
    const int pos = V->DocPosition();
    // Deep enough in the text for the narrower wrap above the place to move it; near the top the
    // test would prove little.
    ASSERT_GT(pos >> 16, 5);
    V->resize(300, 400);
    // The re-layout keeps the reading place; the position written lands in the same block at
    // the same offset.
    V->SetDocPosition(pos);
    EXPECT_EQ(V->DocPosition(), pos);
    EXPECT_EQ(V->DocPosition() & 0xFFFF, pos & 0xFFFF);
    // A position beyond the blocks is ignored.
    V->SetDocPosition((9999 << 16) + 10);
    // The ignored value, 655294464 + 10, fits a 32-bit int: it is turned down for its block index
    // 9999, not because it overflowed.
    EXPECT_EQ(V->DocPosition(), pos);
}

TEST_F(Viewer, ScrollBarsFollowTheDocumentSize) {
    std::string lines = "l0";
    for (int i = 1; i < 10; ++i)
        lines += "<br>l" + std::to_string(i);
    V->LoadHtmlBuffer(lines); // 10 lines of 18 pixels and both margins: 190
    ASSERT_EQ(V->DocHeight(), 190);
    // The border takes one pixel above and one below, so 192 leaves a panel of exactly 190. A
    // document that only just fits still gets its bar; one spare pixel, at 193, removes it.
    V->resize(600, 192); // exactly the height minus 2
    EXPECT_TRUE(TViewerProbe::VertBar(*V)->isVisible());
    V->resize(600, 193);
    EXPECT_FALSE(TViewerProbe::VertBar(*V)->isVisible());
    // Slightly shorter than the panel but wider than the room beside a bar.
    const std::string wide = "<pre>" + std::string(200, 'x') + "</pre>";
    V->LoadHtmlBuffer(wide);
    // The 20 is both side margins. After the 2 border pixels, 6 of the 8 extra ones remain, so the
    // text would fit if no bar stood beside it.
    const int w = V->DocWidth() + 20 + 8;
    // Here 4 pixels remain spare below the text, fewer than a horizontal bar takes. Each bar thus
    // uses up the room the other would need to stay away, and both show.
    V->resize(w, V->DocHeight() + 2 + 4);
    EXPECT_TRUE(TViewerProbe::VertBar(*V)->isVisible());
    EXPECT_TRUE(TViewerProbe::HorzBar(*V)->isVisible());
    // With the horizontal bar ruled out nothing takes height from the panel, the 4 spare pixels
    // are enough, and the vertical bar goes too.
    V->SetScrollBars(ssVertical);
    EXPECT_FALSE(TViewerProbe::VertBar(*V)->isVisible());
    EXPECT_FALSE(TViewerProbe::HorzBar(*V)->isVisible());
    V->SetScrollBars(ssBoth);
    // The horizontal range stops at 2000 plus the margins.
    V->LoadHtmlBuffer("<pre>" + std::string(600, 'x') + "</pre>");
    V->resize(600, 300);
    EXPECT_EQ(V->DocWidth(), 2000);
    // The bar's value is the left edge of the view, so its maximum is the full width less one
    // panel: 2000 of text and 20 of margins, minus what is already visible.
    EXPECT_EQ(TViewerProbe::HorzBar(*V)->maximum(), 2020 - TViewerProbe::Panel(*V)->width());
}

TEST_F(Viewer, EndAndDownStopAtTheBottom) {
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "<p>line " + std::to_string(i);
    V->LoadHtmlBuffer(body);
    const int bottom = V->DocHeight() - V->PanelHeight();
    Key(Qt::Key_Down);
    // One line step is 16 pixels, whatever the height of the lines on the page.
    EXPECT_EQ(V->VerticalPos(), 16);
    Key(Qt::Key_End);
    EXPECT_EQ(V->VerticalPos(), bottom);
    Key(Qt::Key_Down);
    EXPECT_EQ(V->VerticalPos(), bottom);
    Key(Qt::Key_Home);
    EXPECT_EQ(V->VerticalPos(), 0);
    Key(Qt::Key_PageDown);
    // A page step is the panel's height less one line step, so a 16-pixel strip of the old view
    // stays visible.
    EXPECT_EQ(V->VerticalPos(), V->PanelHeight() - 16);
}

// Counts the paints a widget gets.
class TPaintCounter : public QObject {
public:
    // Counting starts here, so a paint still waiting from earlier changes has to be run before the
    // counter is made.
    explicit TPaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // The comparison adds 1 for a paint and 0 for any other event.
        Count += e->type() == QEvent::Paint;
        // False passes the event on, so the watched widget still paints itself as usual.
        return false;
    }
    int Count = 0;
};

TEST_F(Viewer, TheBarRepaintsOnlyWhenItsThumbMoves) {
    std::string body;
    // At 18 pixels a line, 3000 lines make at least 54000 pixels. A 16-pixel step is then about
    // 1/3400 of the height, far below one pixel on a bar a few hundred pixels long.
    for (int i = 0; i < 3000; ++i)
        body += "<p>line " + std::to_string(i);
    V->LoadHtmlBuffer(body);
    const int middle = V->DocHeight() / 2;
    V->SetVerticalPos(middle);
    // Runs the paint caused by the jump to the middle; left waiting, it would be counted below and
    // break the check for zero.
    Painted();
    const TPaintCounter paints(TViewerProbe::VertBar(*V));
    // A line step in a long book moves the thumb by a fraction of a pixel.
    Key(Qt::Key_Down);
    Painted();
    // The value follows each step although nothing is repainted, so a later drag or page step
    // starts from the right place.
    EXPECT_EQ(TViewerProbe::VertBar(*V)->value(), middle + 16);
    EXPECT_EQ(paints.Count, 0);
    // A jump moves it; so does coming back to the top (the up arrow's end is reached).
    V->SetVerticalPos(middle / 2);
    Painted();
    // At least one and not exactly one: Qt may split or merge paints, so the number of them is not
    // fixed.
    EXPECT_GE(paints.Count, 1);
    const int afterJump = paints.Count;
    Key(Qt::Key_Home);
    Painted();
    EXPECT_GT(paints.Count, afterJump);
    // A new size shows a new thumb even where the position stays.
    const int beforeResize = paints.Count;
    V->resize(600, 300);
    Painted();
    EXPECT_GT(paints.Count, beforeResize);
}

TEST_F(Viewer, DoubleClickSelectsAWord) {
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the b and e of "ber" would count as such.
    V->LoadHtmlBuffer("word, caf\xC3\xA9 \xC3\xBC"
                      "ber end");
    DoubleClick(At(3, 8));
    EXPECT_EQ(V->SelectedText(), U"word");
    // The point falls inside "café", past the comma and the space. The word found must end before
    // neither the accented letter nor after the blank.
    const int cafe = TextWidth(U"word, ca");
    DoubleClick(At(cafe, 8));
    EXPECT_EQ(V->SelectedText(), U"caf\u00E9");
    const int uber = TextWidth(U"word, caf\u00E9 \u00FCb");
    DoubleClick(At(uber, 8));
    EXPECT_EQ(V->SelectedText(), U"\u00FCber");
    // Below the last line: nothing.
    V->SetSelection(0, 0);
    // The buffer has a single line near the top, so a point 300 pixels down has no word under it.
    DoubleClick(At(3, 300));
    EXPECT_EQ(V->SelectionLength(), 0);
}

// As every program on an X11 desktop does: what the mouse selects a middle click pastes.
TEST_F(Viewer, WhatTheMouseSelectsGoesOnTheSelectionClipboard) {
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip->supportsSelection())
        GTEST_SKIP() << "the " << QGuiApplication::platformName().toStdString()
                     << " platform has no selection clipboard; e2e_selection runs this under X11";
    V->LoadHtmlBuffer("first words here and more");
    // A known text on the selection clipboard, so that a click which wrongly replaced or emptied
    // it would show.
    clip->setText("before", QClipboard::Selection);
    // A click selects nothing and leaves the selection clipboard alone.
    Press(At(3, 8));
    Release(At(3, 8));
    EXPECT_EQ(clip->text(QClipboard::Selection), "before");
    Press(At(0, 8));
    Move(At(TextWidth(U"first wo"), 8), Qt::LeftButton);
    // The release lies further right than the last move. The expected text reaches to the release
    // point, so the release has to extend the selection before the text is handed to the
    // clipboard.
    Release(At(TextWidth(U"first words"), 8));
    EXPECT_EQ(clip->text(QClipboard::Selection), "first words");
    // Selecting everything is no mouse selection; a double click is.
    V->SelectAll();
    // The earlier mouse selection must survive here, although everything in the viewer is now
    // selected.
    EXPECT_EQ(clip->text(QClipboard::Selection), "first words");
    DoubleClick(At(TextWidth(U"first words he"), 8));
    EXPECT_EQ(clip->text(QClipboard::Selection), "here");
}

TEST_F(Viewer, FindNextFindsEachMatchThenFails) {
    V->LoadHtmlBuffer("The Lion and the mouse.<p>A lion again.");
    EXPECT_TRUE(V->FindNext(U"lion", false));
    EXPECT_EQ(V->SelectedText(), U"Lion");
    // The search goes on from the match before, so the second call passes "Lion" and finds the
    // word in the next paragraph. False as second argument makes it ignore case.
    EXPECT_TRUE(V->FindNext(U"lion", false));
    EXPECT_EQ(V->SelectedText(), U"lion");
    // No wrapping round: once the last match is passed the search fails instead of returning to
    // the first one.
    EXPECT_FALSE(V->FindNext(U"lion", false));
    EXPECT_FALSE(V->FindNext(U"", false));
    // With selection switched off, find still highlights.
    V->SetNoSelect(true);
    V->LoadHtmlBuffer("needle haystack");
    Press(At(3, 8));
    Move(At(40, 8), Qt::LeftButton);
    Release(At(40, 8));
    // With selection off a drag still moves the caret but marks nothing.
    EXPECT_EQ(V->SelectionLength(), 0);
    EXPECT_TRUE(V->FindNext(U"HAYSTACK", false)); // from the caret, where the drag ended
    EXPECT_EQ(V->SelectedText(), U"haystack\n");  // it ends its line
}

TEST_F(Viewer, FindScrollsAMatchInATableCellIntoViewAndTheMouseSelectsInCells) {
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "line " + std::to_string(i) + "<br>";
    V->LoadHtmlBuffer(body + "<table border><tr><td>first cell<td>the needle here</table>");
    ASSERT_EQ(V->VerticalPos(), 0);
    EXPECT_TRUE(V->FindNext(U"needle", false));
    EXPECT_EQ(V->SelectedText(), U"needle");
    // 100 lines of 18 pixels lie above the table: the match is in the window now.
    const int pos = V->VerticalPos();
    EXPECT_GT(pos, 1800 - 400);
    EXPECT_LT(pos, 1800);
    // A drag across the first cell selects its text: the cell's content starts one border
    // spacing (4) and one padding (1) into the table.
    const int y = 1800 + 5 + 9 - pos;
    // The cell's text starts 5 pixels into the table, as for y, and 2 more pixels put the pointer
    // past the last letter. In y the 9 is half an 18-pixel line, which aims at the middle of the
    // row.
    const int end = 5 + TextWidth(U"first cell") + 2;
    // x 6 is just inside the cell's content, which starts at 5, so the drag begins in front of the
    // first letter.
    Press(At(6, y));
    Move(At(end, y), Qt::LeftButton);
    Release(At(end, y));
    EXPECT_EQ(V->SelectedText(), U"first cell\n");
}

TEST_F(Viewer, AMissingFileLeavesTheShownDocument) {
    const std::string a = Write("a.htm", "<title>A</title>shown");
    V->LoadHtmlFile(a);
    std::vector<bool> processing;
    V->OnProcessing = [&](bool on) { processing.push_back(on); };
    try {
        // The fragment has to be cut off before the file is looked for: the message below names
        // the file without "#x".
        V->LoadHtmlFile(Dir.filePath("missing.htm").toStdString() + "#x");
        // Reached only when the load did not throw.
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message, "Can't locate file: " + Dir.filePath("missing.htm").toStdString());
    }
    EXPECT_EQ(V->CurrentFileName(), a);
    EXPECT_EQ(V->Title(), "A");
    EXPECT_FALSE(V->Processing());
    // The handler hears the end of processing as well as its start, even though the load left by
    // an exception.
    EXPECT_EQ(processing, (std::vector<bool>{true, false}));
    V->SelectAll();
    EXPECT_EQ(V->SelectedText(), U"shown\n");
}

TEST_F(Viewer, MetaRefreshFiresOnceAfterProcessing) {
    const std::string a = Write(
        "a.htm", "<meta http-equiv=Refresh content=\"5; URL=next.htm\"><meta name=x content=y>"
                 "<meta http-equiv=refresh content=\"0;url=no.htm\">text");
    std::vector<std::pair<int, std::string>> refreshes;
    int metas = 0;
    V->OnMeta = [&](const std::string&, const std::string&, const std::string&) { ++metas; };
    V->OnMetaRefresh = [&](int delay, const std::string& url) {
        // Checked inside the callback: a handler may load the next book at once, so the current
        // load must be over by then.
        EXPECT_FALSE(V->Processing());
        refreshes.push_back({delay, url});
    };
    V->LoadHtmlFile(a);
    // Of two refreshes in one document the first counts, so no.htm is not reported though its
    // delay is 0.
    EXPECT_EQ(refreshes, (std::vector<std::pair<int, std::string>>{{5, "next.htm"}}));
    // OnMeta is called for each of the three tags, the refreshes included.
    EXPECT_EQ(metas, 3);
    // A letter whose lower case is longer in UTF-8 does not move where the URL starts.
    refreshes.clear();
    V->LoadHtmlFile(Write("b.htm", "<meta http-equiv=refresh content=\"3; \xc4\xb0 URL=b2.htm\">"));
    EXPECT_EQ(refreshes, (std::vector<std::pair<int, std::string>>{{3, "b2.htm"}}));
}

// A block whose layout fails, as an over-wide table does.
struct TFailingBlock : TSectionBase {
    // Throws on every layout, so any setter that lays the document out again runs into it.
    TArranged Arrange(TCanvas&, int, IndentManager&, int) override {
        throw EProcessError("Table has too many Columns");
    }
};

TEST_F(Viewer, ARelayoutThatFailsEndsProcessing) {
    V->LoadHtmlBuffer("text");
    // Added after the load, whose layout therefore succeeds; only the later layouts fail.
    TViewerProbe::Document(*V).Add(std::make_unique<TFailingBlock>());
    // The handler throws in its turn, so the exception travels out through the setter. Processing
    // must end on that path too, or the viewer would stay busy for good.
    V->OnLayoutError = [](const std::string& m) { throw std::runtime_error(m); };
    // Three different setters that each lay the document out again; all of them must clean up in
    // the same way.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"margin", [&] { V->SetMarginWidth(20); }},
        {"scroll bars", [&] { V->SetScrollBars(ssVertical); }},
        {"images", [&] { V->SetViewImages(!V->ViewImages()); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        EXPECT_THROW(change(), std::runtime_error);
        EXPECT_FALSE(V->Processing());
    }
    // The viewer still loads.
    V->OnLayoutError = nullptr;
    // A new load replaces the document and the failing block with it.
    V->LoadHtmlBuffer("next");
    V->SelectAll();
    EXPECT_EQ(V->SelectedText(), U"next\n");
}

TEST_F(Viewer, BufferLoadsHaveNoFileAndMarginsStayInRange) {
    V->LoadHtmlFile(Write("a.htm", "file"));
    V->LoadHtmlBuffer("buffer");
    // A load from a buffer clears the name of the earlier file, so Reload cannot bring that file
    // back.
    EXPECT_TRUE(V->CurrentFileName().empty());
    V->Reload(); // nothing to reload
    V->SelectAll();
    EXPECT_EQ(V->SelectedText(), U"buffer\n");
    for (int bad : {-1, 51})
        V->SetMarginWidth(bad);
    // Both values lie one step outside the range 0 to 50 and are ignored. Had they been moved to
    // the nearest limit, the margin would now be 50 and not 10.
    EXPECT_EQ(V->MarginWidth(), 10);
    V->SetMarginHeight(50);
    EXPECT_EQ(V->MarginHeight(), 50);
    V->SetMarginHeight(60);
    EXPECT_EQ(V->MarginHeight(), 50);
}

TEST_F(Viewer, SourceNamesExpandAgainstTheDocument) {
    const std::string a = Write("a.htm", "x");
    V->LoadHtmlFile(a);
    const std::string dir = Dir.path().toStdString();
    // A relative name is joined to the directory of the loaded file, with the case of its letters
    // kept.
    EXPECT_EQ(V->ExpandSourceName("Sub/Page.htm"), dir + "/Sub/Page.htm");
    // Blanks at both ends go and %20 becomes a space inside the name.
    EXPECT_EQ(V->ExpandSourceName(" pics%20here/a.gif "), dir + "/pics here/a.gif");
    EXPECT_EQ(V->ExpandSourceName("file:///tmp/x.htm"), "/tmp/x.htm");
    V->SetServerRoot(" /srv/site/ ");
    // The root is stored without its surrounding blanks and its last slash, so joining it to
    // "/img" gives no double slash.
    EXPECT_EQ(V->ServerRoot(), "/srv/site");
    // A name that starts with a slash is looked for under the server root, while a file: address,
    // on the next line, names a place on disk and passes the root by.
    EXPECT_EQ(V->ExpandSourceName("/img/a.gif"), "/srv/site/img/a.gif");
    EXPECT_EQ(V->ExpandSourceName("file:///img/a.gif"), "/img/a.gif");
    V->LoadHtmlBuffer("<base href=DosPath>x");
    // The base has no slash and thus no directory part: the relative name comes back unchanged.
    EXPECT_EQ(V->ExpandSourceName("rel/a.htm"), "rel/a.htm");
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// The reader's view compared with a reviewed picture tests/render/NAME.png.
void ExpectLooksAsReviewed(QWidget& view, const std::string& name) {
    // Brought to a known format first, then copied pixel by pixel, because the comparison takes
    // the program's own bitmap type and not a QImage.
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    TBitmap painted(shot.width(), shot.height());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            painted.SetPixel(x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
        }
    test::ExpectLooksLike(painted, name);
}

TEST_F(Viewer, ASmallBookLooksAsReviewed) {
    V->SetDefFontName("Verdana");
    // Without a border the grabbed picture holds the page alone.
    V->SetBorderStyle(htNone);
    V->resize(400, 300);
    V->LoadHtmlFile(std::string(LECTORN_SOURCE_DIR) + "/tests/layout/basic.html");
    ExpectLooksAsReviewed(*V, "viewer-basic");
}

// A real book's table of contents: a table of three columns without borders, its chapter
// numbers and page numbers right-aligned, epoch headings spanning the row.
TEST_F(Viewer, ATableOfContentsLooksAsReviewed) {
    LECTORN_NEEDS_TESTDATA();
    V->SetDefFontName("Verdana");
    V->SetBorderStyle(htNone);
    V->resize(600, 400);
    // The table as the engine lays it out; the book's own sheet would move the page about.
    V->SetUseBookStyles(false);
    V->LoadHtmlFile(test::TestData("html/html-gutenberg/jack-sheppard-16215/16215-h/16215-h.htm"));
    V->SetVerticalPos(1050);
    ExpectLooksAsReviewed(*V, "table-contents");
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

TEST_F(Viewer, TheRenderCommandWritesWhatTheViewerShows) {
    V->SetDefFontName("Verdana");
    V->SetBorderStyle(htNone);
    // Font, border and size must match what the program draws with, since the two pictures are
    // compared pixel by pixel.
    V->resize(400, 300);
    const std::string book = std::string(LECTORN_SOURCE_DIR) + "/tests/layout/basic.html";
    V->LoadHtmlFile(book);
    const QImage shown = V->grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QString out = Dir.filePath("render.png");
    QProcess program;
    program.start(LECTORN_PROGRAM, {"--render", out, "--width", "400", "--height", "300",
                                    QString::fromStdString(book)});
    // False after 30 seconds, or when the program could not be started; the exit code means
    // something only after this.
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // QImage counts pictures of different formats as unequal, so the file's picture is brought to
    // the same format as the grabbed one.
    const QImage written = QImage(out).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(written.size(), shown.size());
    EXPECT_TRUE(written == shown);
}

TEST_F(Viewer, AFormSubmissionIsReportedAfterTheEventThatCausedIt) {
    std::vector<std::string> seen;
    // If this were kept for a later handler, the final list would hold two entries and not one.
    V->QueueFormSubmit("a.cgi", "", "", "GET", {"q=1"}); // no handler: nothing held
    V->OnFormSubmit = [&](const std::string& action, const std::string&, const std::string&,
                          const std::string& method, std::vector<std::string> results) {
        seen.push_back(action + " " + method + " " + results.at(0));
    };
    V->QueueFormSubmit("search.cgi", "_top", "", "POST", {"word=lion"});
    // Queueing alone calls nobody: the handler runs from the event loop, after the click or key
    // that caused the submission has been dealt with.
    EXPECT_TRUE(seen.empty());
    QApplication::processEvents();
    EXPECT_EQ(seen, std::vector<std::string>{"search.cgi POST word=lion"});
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// A control with a size and a place in the document but no window, so a test can set its YValue
// freely.
struct TFocusedControl : TInlineControl {
    int Width() const override { return 10; }
    int Height() const override { return 10; }
    void Place(int, int) override {}
    void Hide() override {}
};

TEST_F(Viewer, AFocusedControlOutsideTheViewIsScrolledToTheMiddle) {
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "<p>line " + std::to_string(i);
    V->LoadHtmlBuffer(body);
    TFocusedControl control;
    control.YValue = 1500;
    V->ControlFocused(control);
    // The view starts half a viewer height above the control, which puts the control in the
    // middle.
    EXPECT_EQ(V->VerticalPos(), 1500 - V->height() / 2);
    // Ten pixels below the top of the view, so no scrolling is called for and the position must
    // stay as it was.
    control.YValue = V->VerticalPos() + 10; // already in view: nothing moves
    V->ControlFocused(control);
    EXPECT_EQ(V->VerticalPos(), 1500 - V->height() / 2);
}

} // namespace
} // namespace lectorn

#include "document/section.h"

#include <QComboBox>
#include <QLineEdit>

namespace lectorn {
namespace {

TEST_F(Viewer, FormControlsAreRealWidgetsOnThePanelMadeThroughTheDocument) {
    V->LoadHtmlBuffer("<p>text");
    TDocumentHost& host = TViewerProbe::Host(*V);
    // Counted before any control exists. Each window in the loop is a child of the panel, so one
    // that outlived its object would raise the count checked after the loop.
    const qsizetype before = TViewerProbe::Panel(*V)->children().size();
    for (TControlKind kind :
         {TControlKind::Edit, TControlKind::Password, TControlKind::Memo, TControlKind::PushButton,
          TControlKind::CheckBox, TControlKind::RadioButton, TControlKind::ListBox,
          TControlKind::ComboBox}) {
        std::unique_ptr<TControlWindow> w = host.CreateControl(kind);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->IsShown()); // until a paint places it
        w->SetSize(80, 20);
        w->Place(30, 40);
        EXPECT_TRUE(w->IsShown());
        EXPECT_EQ(w->Position(), (TPoint{30, 40}));
        EXPECT_EQ(std::make_pair(w->Width(), w->Height()), std::make_pair(80, 20));
        w->Hide();
        EXPECT_FALSE(w->IsShown());
    }
    EXPECT_EQ(TViewerProbe::Panel(*V)->children().size(),
              before); // each window went with its object

    auto edit = host.CreateControl(TControlKind::Edit);
    // The last character lies beyond U+FFFF and takes two units in a QString, so the way there and
    // back must not cut it in half.
    edit->SetText(U"typed \u00e9\U0001F4D6");
    EXPECT_EQ(edit->Text(), U"typed \u00e9\U0001F4D6");
    int returns = 0;
    edit->OnReturn = [&] { ++returns; };
    edit->Place(0, 0);
    // The edits made in the loop are gone, so the last line edit under the panel is the one
    // created above. The control must be placed first to be visible.
    QTest::keyClick(TViewerProbe::Panel(*V)->findChildren<QLineEdit*>().back(), Qt::Key_Return);
    EXPECT_EQ(returns, 1);

    auto box = host.CreateControl(TControlKind::CheckBox);
    box->SetChecked(true);
    EXPECT_TRUE(box->Checked());
    auto combo = host.CreateControl(TControlKind::ComboBox);
    combo->AddItem(U"one");
    combo->AddItem(U"two");
    // Items count from 0, so this picks "two"; a combo box holds one choice, hence false for item
    // 0 below.
    combo->SetItemSelected(1, true);
    EXPECT_EQ(combo->ItemCount(), 2);
    EXPECT_EQ(std::make_pair(combo->ItemSelected(0), combo->ItemSelected(1)),
              std::make_pair(false, true));
    EXPECT_EQ(combo->Text(), U"two");
    combo->SetItemSelected(7, true); // no such item: nothing changes
    EXPECT_EQ(combo->Text(), U"two");
    auto list = host.CreateControl(TControlKind::ListBox);
    // Without multiple selection the list could not keep both items 0 and 2 selected.
    list->SetMultiSelect(true);
    for (const char32_t* item : {U"a", U"b", U"c"})
        list->AddItem(item);
    list->SetItemSelected(0, true);
    list->SetItemSelected(2, true);
    // Index 3 is one past the last item and reads as not selected.
    EXPECT_EQ(std::vector<bool>({list->ItemSelected(0), list->ItemSelected(1),
                                 list->ItemSelected(2), list->ItemSelected(3)}),
              std::vector<bool>({true, false, true, false}));
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// A control that records where the document shows it.
struct TRecordingControl : TInlineControl {
    int Width() const override { return 30; }
    int Height() const override { return 12; }
    void Place(int, int top) override {
        Shown = true;
        Top = top;
    }
    void Hide() override { Shown = false; }
    bool Shown = false;
    int Top = 0;
};

// Keeps plain pointers to controls that belong to their sections, and clears their Placed flags
// when asked, so that a flag found set afterwards comes from a newer placement.
struct TRecordingForm : TDocumentForm {
    void SizeControls(TCanvas&) override {}
    void ClearPlacedFlags() override {
        for (TInlineControl* c : Controls)
            c->Placed = false;
    }
    std::vector<TInlineControl*> Controls;
};

// Counts steps and ignores the rest, so the test can tell how often the timer moved the picture
// on.
struct TCountingAnimation : TAnimatedPicture {
    void SetFrameIndex(int) override {}
    void SetAnimating(bool) override {}
    void Step() override { ++Steps; }
    int Steps = 0;
};

// A fixed box of 16 by 16 pixels that draws nothing and only refers to its animation, so the
// animation must live at least as long as the box is in use.
struct TAnimatedBox : TInlineImage {
    explicit TAnimatedBox(TAnimatedPicture& animation) : Anim(animation) {}
    int BoxWidth() const override { return 16; }
    int BoxHeight() const override { return 16; }
    int SideSpace() const override { return 0; }
    TPlacement Placement() const override { return TPlacement::Bottom; }
    void Arrange(TDocumentHost&, TCanvas&, int, const TRunContext&) override {}
    void Draw(TCanvas&, int, const TRunContext&, int, int) override {}
    TAnimatedPicture* Animation() override { return &Anim; }
    TAnimatedPicture& Anim;
};

TEST_F(Viewer, ControlsAndAnimationsInViewStayPlacedAndRunningWhileScrollingByLines) {
    std::string body;
    for (int i = 0; i < 80; ++i)
        body += "<p>row " + std::to_string(i);
    V->LoadHtmlBuffer(body);
    TSectionList& doc = TViewerProbe::Document(*V);
    auto form = std::make_unique<TRecordingForm>();
    TCountingAnimation animation;
    std::vector<TRecordingControl*> controls;
    TSection* animated = nullptr;
    int row = 0;
    for (const auto& block : doc) {
        auto* s = dynamic_cast<TSection*>(block.get());
        // Blocks of other kinds, and sections that do not start with "row", are passed over
        // without raising the row number.
        if (!s || s->Chars.str().rfind(U"row", 0) != 0)
            continue;
        // Rows 0, 3, 6 up to 78 get a control: 27 of the 80.
        if (row % 3 == 0) {
            // The section takes the control over and returns a pointer to it; the cast back is
            // right because a TRecordingControl went in.
            auto* c = static_cast<TRecordingControl*>(
                s->PlaceControl(std::make_unique<TRecordingControl>()));
            controls.push_back(c);
            form->Controls.push_back(c);
            doc.FormControlList.push_back(c);
        }
        // 12 is divisible by 3, so this row carries a control and the animated picture together.
        if (row == 12) {
            s->PlaceImage(std::make_unique<TAnimatedBox>(animation));
            animated = s;
        }
        ++row;
    }
    ASSERT_TRUE(animated);
    // The document now owns the form; the pointer is empty from here on.
    doc.FormObjs.Add(std::move(form));
    doc.AddAnimation(animation);
    // The rows were laid out without their controls and picture, so they need a new layout before
    // positions such as YValue mean anything.
    V->Reformat();
    Painted();

    const int panel = V->PanelHeight();
    // True only when the whole height lies inside the panel; something cut off at an edge does not
    // count.
    auto inView = [&](int docTop, int height) {
        const int top = docTop - V->VerticalPos();
        return top >= 0 && top + height <= panel;
    };
    int stepsInView = 0;
    // 40 steps of 16 pixels scroll 640 pixels, so controls leave at the top and others enter at
    // the bottom on the way.
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE("line step " + std::to_string(step));
        Key(Qt::Key_Down);
        Painted();
        for (const TRecordingControl* c : controls) {
            const int top = c->YValue - V->VerticalPos();
            if (inView(c->YValue, 18)) {
                // Both flags are needed: Shown alone could be left over from an earlier paint.
                EXPECT_TRUE(c->Shown && c->Placed) << "control at " << c->YValue;
            } else if (top + 18 < 0 || top > panel) {
                // Demanded only when the control's line is wholly outside. One cut by the edge is
                // left open, since either state is acceptable there.
                EXPECT_FALSE(c->Shown) << "control at " << c->YValue;
            }
        }
        const int before = animation.Steps;
        // Fired by hand, so the number of steps does not depend on how fast the test runs.
        doc.Timer.OnTimer();
        if (inView(animated->DocTop, animated->FlowHeight)) {
            EXPECT_EQ(animation.Steps, before + 1) << "a picture in view steps";
            ++stepsInView;
        }
    }
    EXPECT_GT(stepsInView, 5); // the picture was in view for a good part of the scroll
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// A wheel turn over a widget: angle in eighths of a degree (120 a notch) or touchpad pixels.
void Wheel(QWidget* w, QPoint angle, QPoint pixels = {},
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The turn is aimed at the middle of the widget, given both in its own and in global
    // coordinates as the event wants.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

TEST_F(Viewer, TheWheelScrollsThePageWhereverThePointerIs) {
    std::string body;
    for (int i = 0; i < 200; ++i)
        body += "<p>line " + std::to_string(i);
    V->LoadHtmlBuffer(body + "<pre>" + std::string(300, 'w') + "</pre>");
    Wheel(TViewerProbe::Panel(*V), {0, -120}); // over the text: one notch down
    // One notch scrolls 48 pixels, three line steps of 16.
    EXPECT_EQ(V->VerticalPos(), 48);
    Wheel(TViewerProbe::Panel(*V), {0, -60}); // a high-resolution wheel: two halves make a notch
    Wheel(TViewerProbe::Panel(*V), {0, -60});
    // The two turns of 60 add up to 120, one full notch, and move the view by another 48.
    EXPECT_EQ(V->VerticalPos(), 96);
    Wheel(TViewerProbe::VertBar(*V), {0, 120}); // over the bar: the same step
    EXPECT_EQ(V->VerticalPos(), 48);
    Wheel(TViewerProbe::Panel(*V), {}, {0, -7}); // touchpad pixels as they come
    EXPECT_EQ(V->VerticalPos(), 55);
    Wheel(TViewerProbe::Panel(*V), {0, 120 * 100}); // never above the top
    EXPECT_EQ(V->VerticalPos(), 0);
    // The 300 letters must leave at least one full notch to scroll sideways, or the value below
    // could stop short of 48.
    ASSERT_GT(TViewerProbe::HorzBar(*V)->maximum(), 48);
    Wheel(TViewerProbe::Panel(*V), {0, -120}, {}, Qt::ShiftModifier); // Shift: sideways
    EXPECT_EQ(TViewerProbe::HorzBar(*V)->value(), 48);
    EXPECT_EQ(V->VerticalPos(), 0);
}

TEST_F(Viewer, SpacePagesLikePageDownAndShiftSpaceLikePageUp) {
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "<p>line " + std::to_string(i);
    V->LoadHtmlBuffer(body);
    const int page = V->PanelHeight() - 16;
    Key(Qt::Key_Space);
    EXPECT_EQ(V->VerticalPos(), page);
    Key(Qt::Key_Space);
    EXPECT_EQ(V->VerticalPos(), 2 * page);
    // Sent directly because the Key helper takes no modifier.
    QTest::keyClick(V.get(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(V->VerticalPos(), page);
}

TEST_F(Viewer, FindPreviousGoesBackThroughTheMatches) {
    V->LoadHtmlBuffer("The Lion and the mouse.<p>A lion again.<p>LION at last.");
    EXPECT_FALSE(V->FindPrevious(U"lion", false)); // nothing before the start
    // Puts the caret behind the last character, from where the backward search meets the last
    // match first.
    V->SetCaretIndex(V->IndexCount());
    EXPECT_TRUE(V->FindPrevious(U"lion", false));
    EXPECT_EQ(V->SelectedText(), U"LION");
    EXPECT_TRUE(V->FindPrevious(U"lion", false));
    EXPECT_EQ(V->SelectedText(), U"lion");
    // The caret now lies at the match in the second paragraph; the forward search passes it and
    // stops at the third.
    EXPECT_TRUE(V->FindNext(U"lion", false)); // and forward again from there
    EXPECT_EQ(V->SelectedText(), U"LION");
    EXPECT_TRUE(V->FindPrevious(U"lion", true)); // the case rules of find next
    EXPECT_EQ(V->SelectedText(), U"lion");
    // Case now counts, and the one word further back is "Lion" with a capital, so nothing matches.
    EXPECT_FALSE(V->FindPrevious(U"lion", true));
    EXPECT_TRUE(V->Contains(U"LION", true));
    EXPECT_FALSE(V->Contains(U"tiger", false));
}

TEST_F(Viewer, ABookThatCannotBeReadSaysWhyAndLeavesTheShownOne) {
    const std::string a = Write("a.htm", "<title>A</title>shown");
    V->LoadHtmlFile(a);
    const std::string folder = Dir.filePath("folder.htm").toStdString();
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    const std::string pipe = Dir.filePath("pipe.htm").toStdString();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0); // opening it to read would wait for a writer
    std::vector<std::pair<std::string, std::string>> cases = {
        {folder, "Can't read file: " + folder + " (it is a folder)"},
        {pipe, "Can't read file: " + pipe + " (it is not a regular file)"},
        {"/dev/null", "Can't read file: /dev/null (it is not a regular file)"},
    };
    // Run as root the file would open in spite of its permissions and the expected error would
    // never come.
    if (geteuid() != 0) { // the superuser reads whatever the permissions say
        const std::string locked = Write("locked.htm", "secret");
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        cases.push_back({locked, "Can't read file: " + locked + " (Permission denied)"});
    }
    for (const auto& [file, message] : cases) {
        // Both loaders are called through a member pointer, so the same messages and the same
        // untouched document are demanded of each.
        for (auto load : {&ThtmlQuen::LoadHtmlFile, &ThtmlQuen::LoadPlainFile}) {
            try {
                (V.get()->*load)(file);
                ADD_FAILURE() << "no error for " << file;
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.Message, message);
            }
            // The refusal has to come before the shown document is given up; name and title both
            // still belong to the first book.
            EXPECT_EQ(V->CurrentFileName(), a);
            EXPECT_EQ(V->Title(), "A");
            EXPECT_TRUE(HistoryFiles().empty());
        }
    }
}

TEST_F(Viewer, CopiedTextBreaksWhereTheTextDoesNotWhereTheLinesWrap) {
    // Narrow enough to wrap the paragraph, the centred line and the list item, none of which may
    // leave a line break in the copied text.
    V->resize(220, 400);
    V->LoadHtmlBuffer("<p>A paragraph long enough to wrap over several lines of this narrow "
                      "page.<br>After a break.<center>A centred line that wraps as well</center>"
                      "<div align=right>Right</div><ul><li>An item that wraps in a narrow list"
                      "<ul><li>inner</ul></ul><pre>pre one\n  pre two</pre>");
    V->SelectAll();
    // A break stands where BR, a block's end or a PRE line ends the text. List items are indented
    // by three blanks a level: three for the outer item, six for the inner one.
    EXPECT_EQ(V->SelectedText(),
              U"A paragraph long enough to wrap over several lines of this narrow page.\n"
              U"After a break.\n"
              U"A centred line that wraps as well\n"
              U"Right\n"
              U"   An item that wraps in a narrow list\n"
              U"      inner\n"
              U"pre one\n"
              U"  pre two\n");
}

TEST_F(Viewer, TheTextDumpPrintsWhatIsCopied) {
    TCommandLine cmd;
    cmd.Action = TCommandAction::DumpText;
    cmd.Width = 200;
    cmd.BookPath = Write("wrapped.htm", "<p>One paragraph of many words that wraps over several "
                                        "lines of a narrow page.<p>Next.");
    std::ostringstream out, err;
    ASSERT_EQ(RunDumpText(cmd, out, err), 0) << err.str();
    // The wrapped paragraph comes out as one line although the page is only 200 wide, and an empty
    // line parts it from the next paragraph.
    EXPECT_EQ(out.str(), "One paragraph of many words that wraps over several lines of a narrow "
                         "page.\n\nNext.\n");
    // A book's preformatted licence header keeps its lines, however narrow the page.
    out.str("");
    cmd.BookPath = Write("licence.htm", "<p>A book.<pre>\n"
                                        "This book may be read by anyone anywhere, and copied\n"
                                        "and given away under the terms of its licence.\n"
                                        "</pre><p>Chapter 1.");
    ASSERT_EQ(RunDumpText(cmd, out, err), 0) << err.str();
    // The first PRE line must be a line of its own in the output, hence the line break at the
    // start of the searched text as well.
    EXPECT_NE(out.str().find("\nThis book may be read by anyone anywhere, and copied\n"
                             "and given away under the terms of its licence.\n"),
              std::string::npos)
        << out.str();
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// Pictures answer the mouse: ISMAP coordinates on the link, the hand over a linked picture, a
// client map's areas, and the image events with the picture under the pointer.
TEST_F(Viewer, PicturesAnswerTheMouse) {
    std::ofstream(Dir.filePath("pic.bmp").toStdString(), std::ios::binary)
        << test::BmpBytes(40, 30, [](int, int) { return clGreen; });
    const std::string a =
        Write("a.htm", "<a href=\"map.htm\"><img src=pic.bmp ismap></a><br>"
                       "<img src=pic.bmp usemap='#nav'>"
                       "<map name=nav><area href=area.htm coords='0,0,9,9'></map>");
    std::vector<std::string> clicked;
    V->OnHotSpotClick = [&](const std::string& src, bool& handled) {
        clicked.push_back(src);
        // Tells the viewer that the click is dealt with, so it does not try to load map.htm or
        // area.htm, which do not exist here.
        handled = true;
    };
    std::string over;
    int overX = -1, overY = -1;
    V->OnImageOver = [&](const TInlineImage* obj, TShiftState, int x, int y) {
        over = ToUtf8(dynamic_cast<const TImageObj&>(*obj).SrcName);
        overX = x, overY = y;
    };
    std::string clickedImage;
    V->OnImageClick = [&](const TInlineImage* obj, TMouseButton, TShiftState, int, int) {
        clickedImage = ToUtf8(dynamic_cast<const TImageObj&>(*obj).SrcName);
    };
    V->LoadHtmlFile(a);
    // The linked picture sits inside its one-pixel frame; the second starts below its box.
    const QPoint linked = At(1 + 10, 1 + 5), mapped = At(0, 32);
    Move(linked);
    EXPECT_EQ(TViewerProbe::Panel(*V)->cursor().hotSpot(), QPoint(13, 9)); // the hand
    Press(linked);
    Release(linked);
    // The point (5, 5) lies inside the area 0,0 to 9,9.
    Press(mapped + QPoint(5, 5));
    Release(mapped + QPoint(5, 5));
    ASSERT_EQ(clicked.size(), 2u);
    // The pointer was at (11, 6) from the text's corner. The one-pixel frame is taken off, so the
    // server gets 10,5, counted from the picture itself.
    EXPECT_EQ(clicked[0], "map.htm?10,5");
    EXPECT_EQ(clicked[1], "area.htm");
    EXPECT_TRUE(QString::fromStdString(clickedImage).endsWith("/pic.bmp")) << clickedImage;
    // Outside every area the mapped picture has no link: the image events report it.
    Move(mapped + QPoint(20, 12));
    EXPECT_TRUE(QString::fromStdString(over).endsWith("/pic.bmp")) << over;
    // Counted from the corner of the picture, not of the panel, and x 20 is beyond the area that
    // ends at 9.
    EXPECT_EQ(overX, 20);
    EXPECT_EQ(overY, 12);
}

// The BODY BACKGROUND tile is drawn behind the text and moves with it; with images off a
// picture shows the pending globe and the page its colour.
TEST_F(Viewer, BackgroundTilesMoveWithTheTextAndImagesCanBeSwitchedOff) {
    const std::string pictures = std::string(LECTORN_SOURCE_DIR) + "/tests/layout/pictures/";
    std::string body =
        "<body background=\"" + pictures + "tile.png\"><img src=\"" + pictures + "red40.png\">";
    // Fills the page beyond the panel, so that there is something to scroll.
    for (int i = 0; i < 60; ++i)
        body += "<p>line";
    V->SetBorderStyle(htNone);
    V->LoadHtmlFile(Write("tiled.htm", body));
    // The tile: 10-pixel squares, yellow where the square's column and row differ in parity.
    const auto tile = [](int x, int y) {
        // Takes a point of the document, not of the panel: (300, 100) gives 30 + 10 = 40, even and
        // so blue. Scrolled by 33 the same panel point shows row 133, 30 + 13 = 43 is odd, and it
        // must be yellow.
        return (x / 10 + y / 10) % 2 ? qRgb(255, 255, 0) : qRgb(200, 200, 255);
    };
    const auto shot = [&] {
        return TViewerProbe::Panel(*V)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (const int scroll : {0, 7, 33}) {
        // 7 is less than a square and 33 is no multiple of 10, so a tile that stayed fixed to the
        // panel would not pass at every point.
        V->SetVerticalPos(scroll);
        const QImage s = shot();
        for (const QPoint p : {QPoint(300, 100), QPoint(305, 104), QPoint(333, 250)})
            EXPECT_EQ(s.pixel(p), tile(p.x(), p.y() + scroll)) << scroll << " " << p.x();
    }
    V->SetVerticalPos(0);
    const QImage shown = shot();
    EXPECT_EQ(shown.pixel(30, 20), qRgb(255, 0, 0)); // the picture at (10, 5), 40 x 40
    V->SetViewImages(false);
    const QImage off = shot();
    // The globe 4 pixels into a 24 x 24 frame; no tile behind the text.
    const TColor globe = PendingImageBitmap->Pixel(7, 7);
    EXPECT_EQ(off.pixel(10 + 4 + 7, 5 + 4 + 7),
              qRgb(GetRValue(globe), GetGValue(globe), GetBValue(globe)));
    // Were the globe's pixel white like the page, the check above would pass with no globe drawn.
    EXPECT_NE(globe, clWhite);
    // The picture covered rows 5 to 44, but the 24-pixel frame ends at row 28, so row 35 shows
    // whether the picture is gone.
    EXPECT_NE(off.pixel(30, 35), qRgb(255, 0, 0));
    EXPECT_EQ(off.pixel(300, 100), qRgb(255, 255, 255));
}

// Every image of a cell, in tables too.
void CollectImages(const TCell& cell, std::vector<const TImageObj*>& images) {
    // Walks the blocks in text order and goes into tables by calling itself: first the caption,
    // then each cell row by row. Tables inside tables are covered the same way, and an index into
    // the result is a picture's place in the book.
    for (std::size_t i = 0; i < cell.Count(); ++i) {
        if (const auto* section = dynamic_cast<const TSection*>(cell[i])) {
            for (const auto& img : section->InlineImages())
                images.push_back(dynamic_cast<const TImageObj*>(img.get()));
        } else if (const auto* table = dynamic_cast<const ThtmlTable*>(cell[i])) {
            CollectImages(table->Caption.Cell, images);
            for (const auto& row : table->Rows)
                for (const auto& c : *row)
                    CollectImages(c->Cell, images);
        }
    }
}

std::vector<const TImageObj*> ImagesOf(const TSectionList& doc) {
    std::vector<const TImageObj*> images;
    CollectImages(doc, images);
    return images;
}

const std::string kGutenberg = test::TestData("html/html-gutenberg/");

// A picture opened on its own (the reader's Open image): BMP, JPEG and PNG show; a JPEG of
// 12-bit samples, which the decoder does not read, shows the missing-image placeholder.
TEST_F(Viewer, PicturesOpenOnTheirOwn) {
    const std::string jpeg = test::JpegBytes(60, 40, test::GradientColour);
    std::string twelveBit = jpeg;
    const std::size_t frame = twelveBit.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    twelveBit[frame + 1] = '\xC1'; // extended sequential, which allows 12 bits
    // The precision byte follows the two marker bytes and the two length bytes of the frame
    // header, so it is the fifth, at offset 4.
    twelveBit[frame + 4] = 12;
    const std::string png = Dir.filePath("picture.png").toStdString();
    ASSERT_TRUE(TBitmap(30, 20).SaveToPng(png));
    const struct {
        std::string File;
        bool Shown;
    } files[] = {{Write("picture.bmp", test::BmpBytes(30, 20, test::GradientColour)), true},
                 {Write("picture.jpg", jpeg), true},
                 {png, true},
                 {Write("twelve.jpg", twelveBit), false}};
    for (const auto& f : files) {
        V->LoadPictureFile(f.File);
        EXPECT_EQ(V->DocKind(), dkImage);
        const auto shown = ImagesOf(TViewerProbe::Document(*V));
        // A picture opened alone makes a document with exactly one image, also when it cannot be
        // decoded; the placeholder then stands in its place.
        ASSERT_EQ(shown.size(), 1u) << f.File;
        EXPECT_EQ(!shown[0]->IsPlaceholder(), f.Shown) << f.File;
    }
}

// Real illustrated books: every picture found and decoded, the image map's areas, and a page of
// Huckleberry Finn showing its picture's own pixels.
TEST_F(Viewer, IllustratedBooksShowTheirPicturesAndMaps) {
    LECTORN_NEEDS_TESTDATA();
    const struct {
        std::string Book;
        std::size_t Pictures;
    } books[] = {{"chiriqui-30621/30621-h/30621-h.htm", 360},
                 {"complete-angler-9198/9198-h/9198-h.htm", 12}};
    for (const auto& b : books) {
        V->LoadHtmlFile(kGutenberg + b.Book);
        const auto images = ImagesOf(TViewerProbe::Document(*V));
        const auto shown = std::count_if(images.begin(), images.end(),
                                         [](const TImageObj* i) { return !i->IsPlaceholder(); });
        EXPECT_GE(std::size_t(shown), b.Pictures) << b.Book << " of " << images.size();
        // Only the first book has the image map examined below.
        if (b.Book.find("chiriqui") == std::string::npos)
            continue;
        const auto mapped = std::find_if(images.begin(), images.end(),
                                         [](const TImageObj* i) { return i->ClientMap; });
        ASSERT_NE(mapped, images.end());
        TRunContext run;
        // The same column at two heights: y 10 falls in one area of the map and y 100 in another.
        const auto notes = (*mapped)->LinkAt(run, 10, 10), label = (*mapped)->LinkAt(run, 10, 100);
        ASSERT_TRUE(notes && label);
        EXPECT_EQ(notes->Url, U"images/music241_large.jpg");
        EXPECT_EQ(label->Url, U"images/music241_chart.png");
        // A point outside the areas gives null and not the nearest link.
        EXPECT_FALSE((*mapped)->LinkAt(run, 300, 300));
    }

    V->LoadHtmlFile(test::TestData("books/huck-finn_76-h/76-h.htm"));
    const auto images = ImagesOf(TViewerProbe::Document(*V));
    ASSERT_GE(images.size(), 180u);
    const TImageObj& picture = *images[3];
    ASSERT_FALSE(picture.IsPlaceholder());
    // Scroll until it is drawn, then put its top in view and compare what shows with the
    // decoded picture.
    for (int y = 0; picture.DrawTop == 0 && y < V->DocHeight(); y += 400) {
        // DrawTop is set by painting, so the grab after each step is what makes the loop end: it
        // steps 400 pixels down until the picture has been drawn once.
        V->SetVerticalPos(y);
        (void)TViewerProbe::Panel(*V)->grab();
    }
    V->SetVerticalPos(picture.DrawTop);
    const QImage shot =
        TViewerProbe::Panel(*V)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TBitmap* pixels = picture.GetViewBitmap();
    ASSERT_TRUE(pixels);
    // DrawTop counts from the top of the document, so the top of the view is taken off to get the
    // row on the panel.
    const int left = picture.DrawLeft, top = picture.DrawTop - TViewerProbe::Document(*V).ViewTop;
    int same = 0, checked = 0;
    for (int y = 10; y < 200; y += 17)
        for (int x = 10; x < std::min(pixels->Width(), 500); x += 23) {
            // Samples that fall off the panel are skipped and not counted as checked, since part
            // of the picture may be out of view.
            if (top + y >= shot.height() || left + x >= shot.width())
                continue;
            // The picture may be drawn smaller or larger than it was decoded, so the drawn point
            // is scaled back: at half size, drawn column 100 reads decoded column 200.
            const TColor c = pixels->Pixel(x * pixels->Width() / picture.DrawnWidth,
                                           y * pixels->Height() / picture.DrawnHeight);
            same += shot.pixel(left + x, top + y) == qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
            ++checked;
        }
    // With only a few samples on the panel the nine tenths asked for next would mean little.
    EXPECT_GT(checked, 50);
    // Of 100 samples at least 91 must agree, which leaves room for pixels that scaling rounds to a
    // neighbour.
    EXPECT_GT(same, checked * 9 / 10);
}

} // namespace
} // namespace lectorn

namespace lectorn {
namespace {

// A plain-text book's lines are blocks of their own light kind; the same lines in PRE are
// preformatted sections. A reader must find no difference: the same pixels, the same text
// selected by the mouse and copied, the same find, fonts, colours and place.
TEST(PlainTextBook, ReadsAsTheSameLinesInPreDo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string lines;
    for (int i = 0; i < 300; ++i)
        lines += (i % 7 == 3 ? std::string() : "Line " + std::to_string(i) + "  of\tthe book") +
                 (i == 200 ? " where we Find Me" : "") + "\n";
    const std::string text = dir.filePath("book.txt").toStdString();
    const std::string html = dir.filePath("book.htm").toStdString();
    std::ofstream(text) << lines;
    std::ofstream(html) << "<PRE>" << lines << "</PRE>";
    ThtmlQuen plain, pre;
    for (ThtmlQuen* v : {&plain, &pre})
        test::ShowBlackOnWhite(*v);
    plain.LoadPlainFile(text);
    pre.LoadHtmlFile(html);
    // Compares what a reader would notice: the pixels, the selected text, the reading place and
    // the scroll position. Waiting events run first so that both panels have taken in the last
    // change.
    auto alike = [&](const char* what) {
        SCOPED_TRACE(what);
        QApplication::processEvents();
        EXPECT_EQ(TViewerProbe::Panel(plain)->grab().toImage(),
                  TViewerProbe::Panel(pre)->grab().toImage());
        EXPECT_EQ(plain.SelectedText(), pre.SelectedText());
        EXPECT_EQ(plain.ReadingPlace(), pre.ReadingPlace());
        EXPECT_EQ(plain.VerticalPos(), pre.VerticalPos());
    };
    alike("opened");
    for (ThtmlQuen* v : {&plain, &pre}) {
        QApplication::processEvents();
        // Both viewers get the same points. The drag runs from the first line down over several
        // others, so line ends and an empty line may fall inside the selection.
        QTest::mousePress(TViewerProbe::Panel(*v), Qt::LeftButton, {}, QPoint(40, 20));
        QMouseEvent drag(QEvent::MouseMove, QPoint(130, 75),
                         TViewerProbe::Panel(*v)->mapToGlobal(QPoint()), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(TViewerProbe::Panel(*v), &drag);
        QTest::mouseRelease(TViewerProbe::Panel(*v), Qt::LeftButton, {}, QPoint(130, 75));
    }
    // Two empty selections would also be alike, so the drag has to have selected something.
    ASSERT_FALSE(plain.SelectedText().empty());
    alike("selected by the mouse");
    plain.CopySelection();
    // Both viewers copy to the one clipboard, so the first text must be read before the second
    // copy replaces it.
    const QString copied = QApplication::clipboard()->text();
    pre.CopySelection();
    EXPECT_EQ(copied, QApplication::clipboard()->text());
    EXPECT_TRUE(copied.contains("the book\n")) << copied.toStdString();
    ASSERT_TRUE(plain.FindNext(U"find me", false));
    ASSERT_TRUE(pre.FindNext(U"find me", false));
    EXPECT_EQ(plain.CaretIndex(), pre.CaretIndex());
    alike("found");
    // Each of the three settings changes how the whole text looks, and the larger font moves the
    // lines as well; the place and the selection must come through alike.
    for (ThtmlQuen* v : {&plain, &pre}) {
        v->SetDefFontSize(18);
        v->SetDefFontColor(clNavy);
        v->SetDefBackground(clYellow);
    }
    alike("in other fonts and colours");
    const TReadingPlace place = plain.ReadingPlace();
    // Far enough in that a viewer which simply opened at the top could not pass for one that
    // restored the place.
    ASSERT_GT(place.Index, 1000);
    plain.LoadPlainFile(text);
    pre.LoadHtmlFile(html);
    plain.SetReadingPlace(place);
    // The place was taken from the plain book, so it must mean the same character in the PRE
    // version too.
    pre.SetReadingPlace(place);
    alike("reopened at the place");
}

} // namespace
} // namespace lectorn
