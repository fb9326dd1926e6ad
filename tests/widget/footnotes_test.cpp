// Footnotes in place: which links open their note in a pop-up beside them, what the pop-up
// shows, and that everything else a link does stays as it was.
#include "app/footnote_popup.h"

#include "book_window.h"
#include "document/section_text.h"
#include "platform/encoding.h"
#include "platform/qt_cursor.h"
#include "testdata.h"
#include "util/process_objects.h"
#include "viewer_probe.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace lectorn {
namespace {

// A long chapter, so that a jump to what follows it moves the view.
std::string Filler() {
    std::string html;
    for (int i = 0; i < 60; ++i)
        html += "<p>Filler paragraph " + std::to_string(i) + " of the chapter, long enough.</p>\n";
    return html;
}

// The link spans of the document shown, in text order.
std::vector<TLinkSpan> Links(ThtmlQuen& v) {
    std::vector<TLinkSpan> links;
    TViewerProbe::Document(v).CollectLinks(links);
    return links;
}

// The text of the document shown, block after block.
std::string Text(ThtmlQuen& v) {
    std::u32string text;
    TViewerProbe::Document(v).VisitText(
        [&text](int, const TSectionText& chars) { text += chars.str(); });
    return ToUtf8(text);
}

// Where the mouse clicks a character of a view: just right of its middle.
QPoint PointOf(ThtmlQuen& v, int index) {
    const QRect at = v.CharacterScreenRect(index);
    EXPECT_TRUE(at.isValid());
    return TViewerProbe::Panel(v)->mapFromGlobal(at.topLeft() + QPoint(at.width() / 2 + 1, 4));
}

// Whether the pointer over a view is the link hand.
bool ShowsHand(ThtmlQuen& v) {
    const QCursor shown = TViewerProbe::Panel(v)->cursor(), hand = ToQCursor(kHandCursor);
    return shown.shape() == hand.shape() && shown.pixmap().toImage() == hand.pixmap().toImage();
}

// Clicks a character of a view as the mouse does.
void ClickAt(ThtmlQuen& v, int index, Qt::KeyboardModifiers keys = {}) {
    QApplication::processEvents();
    QWidget* panel = TViewerProbe::Panel(v);
    const QPoint p = PointOf(v, index);
    QTest::mousePress(panel, Qt::LeftButton, keys, p);
    QTest::mouseRelease(panel, Qt::LeftButton, keys, p);
    QApplication::processEvents();
}

// Clicks a link of a view as the mouse does, the link first scrolled into view when asked.
void Click(ThtmlQuen& v, const TLinkSpan& link, Qt::KeyboardModifiers keys = {},
           bool scroll = false) {
    if (scroll)
        v.SetReadingPlace({link.From, 0});
    ClickAt(v, link.From, keys);
}

// The cursor index of the last character of the first place the text shows "what".
int IndexOfEnd(ThtmlQuen& v, const std::string& what) {
    const std::u32string find = FromUtf8(what);
    int found = -1;
    TViewerProbe::Document(v).VisitText([&](int start, const TSectionText& chars) {
        if (const std::size_t at = chars.str().find(find); found < 0 && at != std::u32string::npos)
            found = start + int(at + find.size()) - 1;
    });
    return found;
}

class Footnotes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        V = std::make_unique<ThtmlQuen>();
        test::ShowBlackOnWhite(*V);
        Popup = ShowNotesInPlace(*V);
    }
    void TearDown() override { V.reset(); }

    void Load(const std::string& body) {
        const std::string path = Dir.filePath("book.html").toStdString();
        std::ofstream(path) << "<html><body>" << body << "</body></html>";
        V->LoadHtmlFile(path);
        V->ScrollTo(0);
        QApplication::processEvents();
    }
    // Clicks the document's first link.
    void ClickFirst(Qt::KeyboardModifiers keys = {}) {
        const std::vector<TLinkSpan> links = Links(*V);
        ASSERT_FALSE(links.empty());
        Click(*V, links.front(), keys);
    }
    std::string NoteText() { return Text(Popup->NoteView()); }

    QTemporaryDir Dir;
    std::unique_ptr<ThtmlQuen> V;
    TFootnotePopup* Popup = nullptr;
};

// Each way a link is a note's: the pop-up shows the note and the page stays where it was.
TEST_F(Footnotes, EachRuleOpensTheNoteInPlace) {
    const std::string target = "<p id=\"n\">The note says hello.</p>";
    struct TCase {
        const char* Rule;
        std::string Link, Target;
    };
    const TCase cases[] = {
        {"epub:type noteref", "<a epub:type=\"noteref\" href=\"#n\">see</a>", target},
        {"role doc-noteref", "<a role=\"doc-noteref\" href=\"#n\">see</a>", target},
        {"target epub:type footnote", "<a href=\"#n\">see</a>",
         "<div epub:type=\"footnote\" id=\"n\"><p>The note says "
         "hello.</p><p>Its second paragraph.</p></div>"},
        {"target epub:type endnote", "<a href=\"#n\">see</a>",
         "<div epub:type=\"endnote\" id=\"n\"><p>The note says hello.</p></div>"},
        {"target epub:type rearnote", "<a href=\"#n\">see</a>",
         "<div epub:type=\"rearnote\" id=\"n\"><p>The note says hello.</p></div>"},
        {"target role doc-footnote", "<a href=\"#n\">see</a>",
         "<div role=\"doc-footnote\" id=\"n\"><p>The note says hello.</p></div>"},
        {"a number", "<a href=\"#n\">12</a>", target},
        {"a bracketed number", "<a href=\"#n\">[3]</a>", target},
        {"an asterisk", "<a href=\"#n\">*</a>", target},
        {"a dagger", "<a href=\"#n\">\u2020</a>", target},
        {"a double dagger", "<a href=\"#n\">\u2021</a>", target},
        {"a SUP", "<sup><a href=\"#n\">a</a></sup>", target},
        {"a SUP inside", "<a href=\"#n\"><sup>b</sup></a>", target},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Rule);
        Load("<p>Text with a link " + c.Link + " in it.</p>" + Filler() + c.Target + Filler());
        ClickFirst();
        ASSERT_TRUE(Popup->isVisible());
        EXPECT_NE(NoteText().find("The note says hello."), std::string::npos) << NoteText();
        EXPECT_EQ(V->VerticalPos(), 0);
        Popup->close();
    }
    // A note element shows whole, not only its first paragraph.
    Load("<p><a href=\"#n\">see</a></p><div epub:type=\"footnote\" id=\"n\"><p>One.</p><p>Two."
         "</p></div>");
    ClickFirst();
    EXPECT_NE(NoteText().find("Two."), std::string::npos);
    Popup->close();
    // A note's own mark-up characters show as written, in its text and its links' targets.
    Load("<p><a href=\"#n\">1</a></p><p id=\"n\">If a &lt; b &amp; &quot;c&gt;d&quot; "
         "<a href=\"x&quot;y&lt;z.html\">then</a>.</p>");
    ClickFirst();
    EXPECT_NE(NoteText().find("If a < b & \"c>d\" then."), std::string::npos) << NoteText();
    const std::vector<TLinkSpan> inNote = Links(Popup->NoteView());
    ASSERT_EQ(inNote.size(), 1u);
    EXPECT_EQ(ToUtf8(inNote[0].Link.Url), "x\"y<z.html");
    Popup->close();
}

// A link that is no note's jumps as before: a chapter link, a number that leads to a long
// block, and a number that leads out of the book.
TEST_F(Footnotes, OtherLinksJumpAsBefore) {
    std::string longBlock = "<p id=\"n\">";
    for (int i = 0; i < 40; ++i)
        longBlock += "A long paragraph that is a chapter's text rather than a note. ";
    longBlock += "</p>";
    const std::string cases[] = {
        "<p><a href=\"#n\">Chapter Two</a></p>" + Filler() + "<h2 id=\"n\">Chapter Two</h2>" +
            Filler(),
        "<p><a href=\"#n\">7</a></p>" + Filler() + longBlock + Filler(),
    };
    for (const std::string& body : cases) {
        Load(body);
        ClickFirst();
        EXPECT_FALSE(Popup->isVisible());
        EXPECT_GT(V->VerticalPos(), 0);
    }
    // A number leading to a short block of another file.
    std::ofstream(Dir.filePath("other.html").toStdString()) << "<p id=\"n\">Short.</p>";
    Load("<p><a href=\"other.html#n\">7</a></p>");
    ClickFirst();
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_EQ(V->CurrentFileName(), Dir.filePath("other.html").toStdString());
}

// Shift+click, and Enter in the pop-up, follow the link; Escape only closes the pop-up.
TEST_F(Footnotes, ShiftClickAndEnterFollowEscapeCloses) {
    Load("<p><a epub:type=\"noteref\" href=\"#n\">1</a></p>" + Filler() +
         "<p id=\"n\">The note.</p>" + Filler());
    ClickFirst(Qt::ShiftModifier);
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_GT(V->VerticalPos(), 0);

    V->ScrollTo(0);
    ClickFirst();
    ASSERT_TRUE(Popup->isVisible());
    QTest::keyClick(&Popup->NoteView(), Qt::Key_Escape);
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_EQ(V->VerticalPos(), 0);

    ClickFirst();
    ASSERT_TRUE(Popup->isVisible());
    QTest::keyClick(&Popup->NoteView(), Qt::Key_Return);
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_GT(V->VerticalPos(), 0);
}

// A footnote's ASIDE is left out of the flow and shown by its link; the links in the pop-up
// are followed in the book's view.
TEST_F(Footnotes, AsideLeftOutOfTheFlowAndItsLinksLive) {
    Load("<p>Before<a epub:type=\"noteref\" href=\"#n\">1</a> the note.</p>"
         "<aside epub:type=\"footnote\" id=\"n\"><p>Hidden words, see <a href=\"#far\">far</a>."
         "</p><aside>nested</aside></aside><p>After the note.</p>" +
         Filler() + "<p id=\"far\">Far away.</p>" + Filler());
    const std::string flow = Text(*V);
    EXPECT_EQ(flow.find("Hidden words"), std::string::npos);
    EXPECT_EQ(flow.find("nested"), std::string::npos);
    EXPECT_NE(flow.find("After the note."), std::string::npos);

    ClickFirst();
    ASSERT_TRUE(Popup->isVisible());
    EXPECT_NE(NoteText().find("Hidden words"), std::string::npos);
    const std::vector<TLinkSpan> inside = Links(Popup->NoteView());
    ASSERT_EQ(inside.size(), 1u);
    Click(Popup->NoteView(), inside.front());
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_GT(V->VerticalPos(), 0);
    // Its id still names a place: where it stood, for a click with Shift.
    EXPECT_TRUE(TViewerProbe::Anchors(*V).count(U"N"));
}

// An ASIDE whose end is not found stays in the flow.
TEST_F(Footnotes, UnclosedAsideStaysInTheFlow) {
    Load("<p><a href=\"#n\">1</a></p><aside epub:type=\"footnote\" id=\"n\"><p>Unclosed note.");
    EXPECT_NE(Text(*V).find("Unclosed note."), std::string::npos);
}

// Notes marked in the text, not linked, as in War and Peace: the kth asterisk of a paragraph
// shows the kth note starting with one after it, "*(2)" its own, a dagger a paragraph's; the
// page unmoved, and the pointer a hand over the mark.
TEST_F(Footnotes, TextMarksOpenTheNotesAfterTheirParagraph) {
    Load("<p>Known as <i>la plus belle</i>, * she came; her aunt *(2) too, and a cousin, * "
         "late.</p>\n<pre>\n     * The first note.\n\n     *(2) The numbered note,\n"
         "     over two lines.\n\n     *The second note.\n</pre>\n"
         "<p>A dagger \u2020 here.</p><p>\u2020 The dagger's note.</p><p>After.</p>" +
         Filler());
    struct TCase {
        const char* Mark; // the text up to the mark
        const char* Note; // the pop-up's text
    };
    const TCase cases[] = {
        {"belle, *", "The first note."},
        {"aunt *(2", "The numbered note, over two lines."},
        {"aunt *(2)", "The numbered note, over two lines."},
        {"cousin, *", "The second note."},
        {"dagger \u2020", "The dagger's note."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mark);
        const int mark = IndexOfEnd(*V, c.Mark);
        ASSERT_GE(mark, 0);
        QTest::mouseMove(TViewerProbe::Panel(*V), PointOf(*V, mark));
        EXPECT_TRUE(ShowsHand(*V));
        ClickAt(*V, mark);
        ASSERT_TRUE(Popup->isVisible());
        EXPECT_EQ(NoteText(), c.Note);
        EXPECT_EQ(V->VerticalPos(), 0);
        QTest::keyClick(&Popup->NoteView(), Qt::Key_Escape);
        EXPECT_FALSE(Popup->isVisible());
    }
    // Enter has no link to follow: it only closes.
    ClickAt(*V, IndexOfEnd(*V, "belle, *"));
    ASSERT_TRUE(Popup->isVisible());
    QTest::keyClick(&Popup->NoteView(), Qt::Key_Return);
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_EQ(V->VerticalPos(), 0);
}

// Marks that lead to no note open nothing, and the text there stays plain text: an asterisk
// between numbers with no note after it, or before another paragraph's mark and note; one
// whose note is too far; one inside a word; a note's own mark.
TEST_F(Footnotes, TextMarksWithoutANoteOpenNothing) {
    const std::string farText(3100, 'x');
    struct TCase {
        const char* Rule;
        std::string Body;
        const char* Mark;
    };
    const TCase cases[] = {
        {"no note", "<p>So 5 * 3 is fifteen.</p>" + Filler(), "5 *"},
        {"another paragraph's note",
         "<p>So 5 * 3 is fifteen.</p><p>A real mark * here.</p><pre>* The real note.</pre>", "5 *"},
        {"too far", "<p>A far mark * here.</p><p>" + farText + "</p><pre>* Too far.</pre>",
         "far mark *"},
        {"too many blocks",
         "<p>A far mark * here.</p><p>One.</p><p>Two.</p><p>Three.</p><p>Four.</p>"
         "<pre>* Too far.</pre>",
         "far mark *"},
        {"inside a word", "<p>Some *emphasis* here.</p><pre>* A note.</pre>", "Some *"},
        {"the note's own", "<p>A mark * here.</p><pre>* The note, and * more.\n* Another.</pre>",
         "and *"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Rule);
        Load(c.Body);
        const int mark = IndexOfEnd(*V, c.Mark);
        ASSERT_GE(mark, 0);
        QTest::mouseMove(TViewerProbe::Panel(*V), PointOf(*V, mark));
        EXPECT_FALSE(ShowsHand(*V));
        ClickAt(*V, mark);
        EXPECT_FALSE(Popup->isVisible());
        EXPECT_EQ(V->VerticalPos(), 0);
        Popup->close();
    }
    // The real mark of the second case still opens its note.
    Load("<p>So 5 * 3 is fifteen.</p><p>A real mark * here.</p><pre>* The real note.</pre>");
    ClickAt(*V, IndexOfEnd(*V, "real mark *"));
    ASSERT_TRUE(Popup->isVisible());
    EXPECT_EQ(NoteText(), "The real note.");
}

// The test books with notes: each one's first note link shows its note, the page unmoved.
TEST(FootnoteBooks, NotesOfTheTestBooksOpenInPlace) {
    LECTORN_NEEDS_TESTDATA();
    struct TCase {
        const char* Book;
        // The link: the first whose URL ends so, else whose text is this, else the first
        // marked a note's.
        const char* Url;
        const char* LinkText;
        const char* Note; // words the pop-up shows
    };
    const TCase cases[] = {
        {"epub/moby-dick.epub", "", "", "These have been corrected in this EPUB3 edition."},
        {"epub/georgia-cfi.epub", "", "", "the branch flowing S.W. is called the Chattooga"},
        {"epub/wasteland.epub", "", "", "Cf. Ezekiel 2:1."},
        // Converted for the Kindle, its links lost their epub:type but kept their asterisks.
        {"formats/wasteland.azw3", "", "*", "Cf. Ezekiel 2:1."},
        {"formats/notes-sample.fb2", "", "", "About thirty centimetres of water"},
        {"html/html-gutenberg/chiriqui-30621/30621-h/30621-h.htm", "#note1", "",
         "For physical features, see report of Lieutenant Norton"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Book);
        QTemporaryDir dir;
        auto w = test::Window(dir, test::TestData(c.Book));
        w->FormShow();
        ThtmlQuen& v = *w->Viewer;
        auto* popup = v.findChild<TFootnotePopup*>();
        ASSERT_TRUE(popup);
        const std::vector<TLinkSpan> links = Links(v);
        const std::u32string url = FromUtf8(c.Url), text = FromUtf8(c.LinkText);
        const auto link = std::find_if(links.begin(), links.end(), [&](const TLinkSpan& l) {
            return !url.empty()    ? l.Link.Url.ends_with(url)
                   : !text.empty() ? v.TextOf(l.From, l.To) == text
                                   : l.Link.NoteRef;
        });
        ASSERT_NE(link, links.end());
        v.SetReadingPlace({link->From, 0});
        const int top = v.VerticalPos();
        Click(v, *link);
        ASSERT_TRUE(popup->isVisible());
        EXPECT_NE(Text(popup->NoteView()).find(c.Note), std::string::npos)
            << Text(popup->NoteView());
        EXPECT_EQ(v.VerticalPos(), top);
        popup->close();
    }
    // War and Peace marks its notes with asterisks that link nowhere, its notes in a PRE
    // after the paragraph: its links are its contents', and each still jumps to its chapter.
    {
        QTemporaryDir dir;
        auto w = test::Window(dir, test::TestData("books/war-and-peace_2600-h.htm"));
        w->FormShow();
        ThtmlQuen& v = *w->Viewer;
        const std::vector<TLinkSpan> links = Links(v);
        ASSERT_GT(links.size(), 300u);
        v.SetReadingPlace({links[1].From, 0});
        const int top = v.VerticalPos();
        Click(v, links[1]);
        EXPECT_FALSE(v.findChild<TFootnotePopup*>()->isVisible());
        EXPECT_GT(v.VerticalPos(), top);
    }
    // Its notes open from their marks: the first, an asterisk right after a colon whose note
    // has no blank after its mark, and a numbered one.
    {
        QTemporaryDir dir;
        auto w = test::Window(dir, test::TestData("books/war-and-peace_2600-h.htm"));
        w->FormShow();
        ThtmlQuen& v = *w->Viewer;
        auto* popup = v.findChild<TFootnotePopup*>();
        const std::pair<const char*, const char*> marks[] = {
            {"Pétersbourg, *", "The most fascinating woman in Petersburg."},
            {"Proverbe:*", "Do you know the proverb?"},
            {"couture,*(3)", "Hollow."},
        };
        for (const auto& [mark, note] : marks) {
            SCOPED_TRACE(mark);
            const int at = IndexOfEnd(v, mark);
            ASSERT_GE(at, 0);
            v.SetReadingPlace({at, 0});
            const int top = v.VerticalPos();
            ClickAt(v, at);
            ASSERT_TRUE(popup->isVisible());
            EXPECT_EQ(Text(popup->NoteView()), note);
            EXPECT_EQ(v.VerticalPos(), top);
            popup->close();
        }
    }
    // Moby-Dick's footnote is an ASIDE: it is not in the flow.
    QTemporaryDir dir;
    auto w = test::Window(dir, test::TestData("epub/moby-dick.epub"));
    w->FormShow();
    ASSERT_NE(Text(*w->Viewer).find("Original Transcriber"), std::string::npos);
    EXPECT_EQ(Text(*w->Viewer).find("These have been corrected"), std::string::npos);
}

} // namespace
} // namespace lectorn
