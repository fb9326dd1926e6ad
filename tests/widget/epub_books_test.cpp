// The test EPUB publications read as books: in the viewer as one continuous book whose words
// are those of its XHTML files, with their tables of contents and links landing; in the main
// window with the caption and the Info menu; broken ones with a message.
#include "app/book_info.h"
#include "app/contents_panel.h"
#include "app/desktop_services.h"
#include "app/epub_viewer_source.h"
#include "app/main_window.h"
#include "app/reading_places.h"
#include "book_window.h"
#include "epub/epub_book.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "testdata.h"
#include "unit/epub/epub_fixture.h"
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace lectorn {
namespace {

using test::TextAt;
using test::TNoDesktop;
using test::Window;

const char* const kEpubs[] = {
    "moby-dick.epub",   "wasteland.epub",     "childrens-literature.epub",
    "georgia-cfi.epub", "internallinks.epub", "feedbooks-testbook-epub2.epub"};

std::string EpubPath(const std::string& name) {
    return test::TestData("epub/") + name;
}

using TBag = std::map<QString, int>;

void AddWords(TBag& bag, const QString& text) {
    static const QRegularExpression word("\\w+", QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = word.globalMatch(text.toLower()); it.hasNext();)
        ++bag[it.next().captured()];
}

// Elements that end a run of words, for text without blanks between its words.
bool IsBlock(QStringView name) {
    static const QStringList kBlocks = {"p",  "div", "h1", "h2", "h3", "h4", "h5", "h6",
                                        "li", "td",  "th", "tr", "br", "dt", "dd", "blockquote"};
    return kBlocks.contains(name.toString());
}

// The text of an XHTML body as a plain XML reader gives it, scripts and sheets left out.
QString PlainBodyText(const std::string& xhtml) {
    QXmlStreamReader r(QByteArray(xhtml.data(), qsizetype(xhtml.size())));
    QString text;
    bool body = false;
    int skip = 0;
    while (!r.atEnd()) {
        r.readNext();
        if ((r.isStartElement() || r.isEndElement()) && IsBlock(r.name()))
            text += QLatin1Char(' ');
        if (r.isStartElement()) {
            body = body || r.name() == QLatin1String("body");
            if (skip || r.name() == QLatin1String("script") || r.name() == QLatin1String("style"))
                ++skip;
        } else if (r.isEndElement() && skip) {
            --skip;
        } else if (r.isCharacters() && body && !skip) {
            text += r.text().toString();
        } else if (r.isEntityReference() && body && !skip) {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

double Similarity(const TBag& a, const TBag& b) {
    double common = 0, all = 0;
    for (const auto& [w, n] : a) {
        const auto it = b.find(w);
        const int m = it == b.end() ? 0 : it->second;
        common += std::min(n, m);
        all += std::max(n, m);
    }
    for (const auto& [w, n] : b)
        if (!a.count(w))
            all += n;
    return all > 0 ? common / all : 0;
}

std::unique_ptr<ThtmlQuen> EpubViewer(const std::string& path, bool bookStyles) {
    auto v = std::make_unique<ThtmlQuen>();
    v->SetUseBookStyles(bookStyles);
    v->OnBookSource = EpubBookSource;
    v->resize(800, 600);
    v->LoadHtmlFile(path);
    return v;
}

QString ViewerText(ThtmlQuen& v) {
    v.SelectAll();
    return QString::fromStdString(ToUtf8(v.SelectedText()));
}

TEST(EpubBooks, EachReadsAsOneBookWithItsWordsContentsAndLinks) {
    LECTORN_NEEDS_TESTDATA();
    for (const char* name : kEpubs) {
        SCOPED_TRACE(name);
        const auto container = TEpubContainer::OpenFile(EpubPath(name));
        const std::string opfPath = ParseContainerXml(*container->Read("META-INF/container.xml"));
        const TEpubPackage package = ParsePackage(*container->Read(opfPath), opfPath);
        TBag expected;
        QString firstText;
        for (const auto& item : package.Spine) {
            if (!item.Linear)
                continue;
            const QString text = PlainBodyText(container->Read(item.Path).value_or(""));
            if (firstText.isEmpty())
                firstText = text.simplified();
            AddWords(expected, text);
        }
        // Book styles off: a sheet may hide words (notes shown on demand) that the XML holds.
        auto v = EpubViewer(EpubPath(name), false);
        const QString shown = ViewerText(*v);
        TBag got;
        AddWords(got, shown);
        EXPECT_GE(Similarity(expected, got), 0.98);
        // The first spine item is what the first screen shows.
        EXPECT_EQ(v->VerticalPos(), 0);
        if (!firstText.isEmpty()) {
            EXPECT_TRUE(shown.simplified().startsWith(firstText.left(40)))
                << firstText.left(40).toStdString();
        }

        const TEpubBook book = ReadEpubBook(*container);
        EXPECT_GE(book.Contents.size(), 3u);
        EXPECT_TRUE(book.Notices.empty());
        // Every table-of-contents entry and every link into the flow lands on its target.
        std::map<std::string, bool> linear;
        for (const auto& item : package.Spine)
            linear[item.Path] = item.Linear;
        for (const auto& e : book.Contents)
            if (linear[e.Path]) {
                EXPECT_TRUE(v->GoToAnchor(EpubAnchorName(e.Path, e.Fragment))) << e.Title;
            }
        static const QRegularExpression link("href=\"#([^\"]*)\"");
        int landed = 0;
        for (auto it = link.globalMatch(QString::fromStdString(book.Html)); it.hasNext();) {
            const std::string target = it.next().captured(1).toStdString();
            const std::string path = target.substr(0, target.find('#'));
            if (!linear[path])
                continue;
            EXPECT_TRUE(v->GoToAnchor(target)) << target;
            ++landed;
        }
        if (std::string(name) == "internallinks.epub") {
            EXPECT_GT(landed, 10);
        }
    }
}

TEST(EpubBooks, TheirOwnTablesOfContents) {
    LECTORN_NEEDS_TESTDATA();
    struct Case {
        const char* Book;
        const char* First; // "" for a title in Japanese
        std::size_t Count;
        int Deepest;
    } cases[] = {
        {"moby-dick.epub", "Moby-Dick", 141, 0},
        {"feedbooks-testbook-epub2.epub", "Title", 32, 1}, // from the NCX
        {"childrens-literature.epub", "SECTION IV FAIRY STORIES\u2014MODERN FANTASTIC TALES", 31,
         3},
        {"internallinks.epub", "", 18, 1},
        {"wasteland.epub", "I. THE BURIAL OF THE DEAD", 6, 0},
        {"georgia-cfi.epub", "GEORGIA", 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Book);
        const TEpubBook book = ReadEpubBook(EpubPath(c.Book));
        ASSERT_EQ(book.Contents.size(), c.Count);
        int deepest = 0;
        for (const auto& e : book.Contents)
            deepest = std::max(deepest, e.Level);
        EXPECT_EQ(deepest, c.Deepest);
        if (*c.First) {
            EXPECT_EQ(QString::fromStdString(book.Contents[0].Title), QString::fromUtf8(c.First));
        }
    }
}

// A link in one spine item to a kanji fragment of another lands there in the viewer.
TEST(EpubBooks, AKanjiFragmentLinkLands) {
    LECTORN_NEEDS_TESTDATA();
    auto v = EpubViewer(EpubPath("internallinks.epub"), true);
    const std::string target = "OEBPS/0001.xhtml#t.0001.\xE3\x83\xA1\xE3\x82\xB8\xE3\x83\xA3\xE3"
                               "\x83\xBC\xE3\x81\xAA"
                               "EPUB\xE3\x83\xAA\xE3\x83\xBC\xE3\x83\x80"
                               "\xE3\x81\xAE"
                               "MathJax\xE3\x82\xB5\xE3\x83\x9D\xE3\x83\xBC\xE3\x83"
                               "\x88";
    ASSERT_TRUE(v->GoToAnchor(target));
    EXPECT_GT(v->VerticalPos(), 0);
}

// Pictures come from the container, each book's apart; an entry that is not there, or an SVG,
// is the placeholder.
TEST(EpubBooks, PicturesAreReadFromTheContainer) {
    auto png = [](int height) {
        QImage image(50, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    };
    QTemporaryDir dir;
    auto book = [&](const std::string& name, const std::string& img, int height) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << test::MakeEpub(
            {{"t/a.xhtml", test::Xhtml("<p><img src=\"../" + img + "\" alt=\"\"/></p>")}},
            {{"OEBPS/p.png", png(height)}});
        return path;
    };
    ThtmlQuen v;
    v.resize(400, 300);
    new TEpubViewerSource(v);
    v.LoadHtmlFile(book("one.epub", "p.png", 400));
    const int tall = v.DocHeight();
    EXPECT_GT(tall, 400);
    // The same entry name in another book is that book's own picture.
    v.LoadHtmlFile(book("two.epub", "p.png", 200));
    EXPECT_LT(v.DocHeight(), tall - 150);
    EXPECT_GT(v.DocHeight(), 200);
    v.LoadHtmlFile(book("three.epub", "missing.png", 400));
    EXPECT_LT(v.DocHeight(), 100);
}

// From the command line the caption and the Info menu name the book; a refused container
// is a message and the shown book stays.
TEST(EpubBooks, TheWindowNamesTheBookAndRefusesAHostileOne) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    const std::string moby = EpubPath("moby-dick.epub");
    TForm1 w(dir.filePath("lectorn.ini").toStdString(), moby, std::make_unique<TNoDesktop>());
    std::vector<std::string> messages;
    w.ShowError = [&](const std::string& m) { messages.push_back(m); };
    w.show();
    w.FormShow();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(w.windowTitle().contains("Moby-Dick")) << w.windowTitle().toStdString();
    EXPECT_EQ(w.BookInfo->Caption(0), "Herman Melville");
    EXPECT_GT(w.Viewer->DocHeight(), 100000);

    const std::string shown = w.Viewer->CurrentFileName();
    const std::string hostile = dir.filePath("hostile.epub").toStdString();
    std::ofstream(hostile, std::ios::binary) << test::MakeZip({{"../x", "x"}});
    try {
        w.OpenHtmlBook(hostile);
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("would reach outside the book"), std::string::npos) << e.Message;
    }
    EXPECT_EQ(w.Viewer->CurrentFileName(), shown);
}

// The line holding the index is at the top of the view, or, near the end of the book, on
// the screen with the view at the bottom.
::testing::AssertionResult Shows(ThtmlQuen& v, int index) {
    int line = 0, top = 0;
    const TReadingPlace shown = v.PlaceAtTop();
    if (!shown.Valid() || !v.LineTopOfIndex(index, line) || !v.LineTopOfIndex(shown.Index, top))
        return ::testing::AssertionFailure() << "no line for " << index;
    const bool atBottom = v.VerticalPos() >= v.DocHeight() - v.PanelHeight();
    if (line == top || (atBottom && line > top && line < top + v.PanelHeight()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "index " << index << " is on the line at " << line
                                         << ", the view's top line is at " << top;
}

// The contents panel lists each book's own table of contents with its nesting; choosing an
// entry (Enter, as a click would) brings its target to the top and marks it as the place.
TEST(EpubBooks, TheContentsPanelListsEachBooksOwnEntriesAndJumpsToThem) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    auto w = Window(dir);
    for (const char* name : kEpubs) {
        SCOPED_TRACE(name);
        w->OpenHtmlBook(EpubPath(name));
        const TEpubBook book = ReadEpubBook(EpubPath(name));
        std::vector<TEpubTocEntry> inFlow;
        for (const auto& e : book.Contents)
            if (std::find(book.Items.begin(), book.Items.end(), e.Path) != book.Items.end())
                inFlow.push_back(e);
        const std::vector<THeading>& headings = w->Contents->Headings();
        ASSERT_EQ(headings.size(), inFlow.size());
        ASSERT_EQ(w->Contents->List->count(), int(inFlow.size()));
        for (std::size_t i = 0; i < inFlow.size(); ++i) {
            EXPECT_EQ(headings[i].Text, inFlow[i].Title);
            EXPECT_EQ(headings[i].Level, inFlow[i].Level + 1);
            EXPECT_TRUE(w->Contents->List->item(int(i))->text().startsWith(
                QString(4 * inFlow[i].Level, ' ') + QString::fromStdString(inFlow[i].Title)));
        }
        for (const std::size_t row : {std::size_t(1), headings.size() / 2, headings.size() - 1}) {
            SCOPED_TRACE(headings[row].Text);
            w->Viewer->ScrollTo(0);
            w->Contents->List->setCurrentRow(int(row));
            QTest::keyClick(w->Contents->List, Qt::Key_Return);
            EXPECT_TRUE(Shows(*w->Viewer, headings[row].Index));
            // The place is the entry's target: the panel marks it (or an entry at the same place).
            w->Contents->Follow(w->Viewer->ReadingPlace().Index);
            const int marked = w->Contents->List->currentRow();
            ASSERT_GE(marked, 0);
            EXPECT_EQ(headings[std::size_t(marked)].Index, headings[row].Index);
        }
    }
    // Moby-Dick's chapters start where their entries say.
    w->OpenHtmlBook(EpubPath("moby-dick.epub"));
    const auto& headings = w->Contents->Headings();
    const auto loomings = std::find_if(headings.begin(), headings.end(), [](const THeading& h) {
        return h.Text == "Chapter 1. Loomings.";
    });
    ASSERT_NE(loomings, headings.end());
    EXPECT_EQ(TextAt(*w->Viewer, loomings->Index, 20), "Chapter 1. Loomings.");
    // An HTML book keeps its headings.
    const std::string html = dir.filePath("h.htm").toStdString();
    std::ofstream(html) << "<h1>One</h1><p>a</p><h2>Two</h2><p>b</p>";
    w->OpenHtmlBook(html);
    ASSERT_EQ(w->Contents->Headings().size(), 2u);
    EXPECT_EQ(w->Contents->Headings()[1].Text, "Two");
}

// A book with notes outside the flow, linked from its first item, with a picture in them.
std::string NotesBook(const QTemporaryDir& dir) {
    QImage image(50, 900, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "<p>Line " + std::to_string(i) + " of the story.</p>";
    const std::string path = dir.filePath("notes.epub").toStdString();
    std::ofstream(path, std::ios::binary) << test::MakeEpub(
        {{"a.xhtml",
          test::Xhtml(text + "<p id=\"back\">See <a href=\"n.xhtml#n2\">the note</a>.</p>" +
                      text)}},
        {{"OEBPS/n.xhtml",
          test::Xhtml("<p>Note one.</p><p><img src=\"p.png\" alt=\"\"/></p><p id=\"n2\">Note two "
                      "<a href=\"a.xhtml#back\">back</a>.</p><script>alert(1)</script>")},
         {"OEBPS/p.png", png.toStdString()}},
        "<item id=\"n\" href=\"n.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "<itemref idref=\"n\" linear=\"no\"/>");
    return path;
}

// Following the link to a note outside the flow opens it as a document of its own, at the
// note, with its picture from the container; Back returns to the place in the book, and the
// note's own link leads back to its anchor. The note is no book of the recent books, and no
// place of its own.
TEST(EpubBooks, ALinkToAnItemOutsideTheFlowOpensItAndBackReturns) {
    QTemporaryDir dir;
    const std::string book = NotesBook(dir);
    auto w = Window(dir);
    w->OpenHtmlBook(book);
    ThtmlQuen& v = *w->Viewer;
    EXPECT_EQ(ViewerText(v).indexOf("Note one"), -1);
    ASSERT_TRUE(v.GoToAnchor(EpubAnchorName("OEBPS/a.xhtml", "back")));
    const int before = v.VerticalPos();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(v.FocusNextLink(true));
    ASSERT_TRUE(v.FollowFocusedLink());
    EXPECT_EQ(v.CurrentFileName(), book + "!/OEBPS/n.xhtml");
    const QString note = ViewerText(v);
    EXPECT_TRUE(note.contains("Note two")) << note.toStdString();
    EXPECT_FALSE(note.contains("Line 1 ")) << note.toStdString();
    EXPECT_FALSE(note.contains("alert"));
    EXPECT_GT(v.DocHeight(), 900); // the picture
    EXPECT_GT(v.VerticalPos(), 0); // at the second note
    EXPECT_TRUE(w->windowTitle().contains("A Test")) << w->windowTitle().toStdString();

    w->FwdBackClick(true);
    EXPECT_EQ(v.CurrentFileName(), book);
    EXPECT_EQ(v.VerticalPos(), before);
    EXPECT_GT(w->Contents->Headings().size(), 0u);

    w->FwdBackClick(false);
    ASSERT_EQ(v.CurrentFileName(), book + "!/OEBPS/n.xhtml");
    v.ScrollTo(0);
    ASSERT_TRUE(v.FocusNextLink(true));
    ASSERT_TRUE(v.FollowFocusedLink());
    EXPECT_EQ(v.CurrentFileName(), book);
    EXPECT_EQ(v.VerticalPos(), before);

    w->FwdBackClick(true);
    ASSERT_EQ(v.CurrentFileName(), book + "!/OEBPS/n.xhtml");
    w->SaveSettings();
    const auto recent = w->Places->RecentBooks();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].File, book);
    EXPECT_FALSE(w->Places->PlaceOf(book + "!/OEBPS/n.xhtml").has_value());
    QFile ini(dir.filePath("lectorn.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        ini.readAll().contains(QByteArray("last=") + QByteArray::fromStdString(book) + "\n"));
    // A part the book does not have is a message, and the note stays.
    EXPECT_ANY_THROW(v.LoadHtmlFile(book + "!/OEBPS/a.xhtml"));
    EXPECT_EQ(v.CurrentFileName(), book + "!/OEBPS/n.xhtml");
}

// The positions file of a window that read an EPUB.
QJsonObject SavedPlace(const QTemporaryDir& dir, const std::string& book) {
    QFile file(dir.filePath("positions"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue& p : QJsonDocument::fromJson(file.readAll())["places"].toArray())
        if (p["book"].toString().toStdString() == book)
            return p.toObject();
    return {};
}

void WritePlaces(const QTemporaryDir& dir, const QJsonObject& place) {
    QFile file(dir.filePath("positions"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"places", QJsonArray{place}}}).toJson());
}

// An EPUB's place is kept as spine item and character beside the whole book's index: a new
// font size reopens at the same text, a book whose earlier items changed reopens in the
// same item, and a file without the item (an older one) still reads.
TEST(EpubBooks, ThePlaceIsKeptAsSpineItemAndCharacter) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    // As the viewer names it.
    const std::string moby =
        QDir::cleanPath(QString::fromStdString(EpubPath("moby-dick.epub"))).toStdString();
    int index = 0;
    {
        auto w = Window(dir, moby);
        w->FormShow();
        const auto& headings = w->Contents->Headings();
        const auto chapter = std::find_if(headings.begin(), headings.end(), [](const THeading& h) {
            return h.Text.rfind("Chapter 10.", 0) == 0;
        });
        ASSERT_NE(chapter, headings.end());
        index = chapter->Index + 3000;
        w->Viewer->SetReadingPlace({index, 0});
        w->Zoom(4);
        ASSERT_EQ(w->Viewer->ReadingPlace().Index, index);
        EXPECT_TRUE(Shows(*w->Viewer, index));
        w->SaveSettings();
        const QJsonObject saved = SavedPlace(dir, moby);
        EXPECT_EQ(saved["item"].toString(), "OPS/chapter_010.xhtml");
        EXPECT_EQ(saved["index"].toInt(), index);
        EXPECT_EQ(saved["char"].toInt(), index - chapter->Index);
    }
    {
        auto w = Window(dir);
        w->FormShow();
        EXPECT_EQ(w->Viewer->CurrentFileName(), moby);
        EXPECT_TRUE(Shows(*w->Viewer, index));
    }
    // An older file: the whole book's index alone.
    WritePlaces(dir, {{"book", QString::fromStdString(moby)}, {"index", index}, {"offset", 0}});
    {
        auto w = Window(dir);
        w->OpenHtmlBook(moby);
        EXPECT_TRUE(Shows(*w->Viewer, index));
    }

    // An HTML book's place is as it was.
    const std::string html = dir.filePath("h.htm").toStdString();
    std::ofstream(html) << "<p>Some text</p>";
    {
        auto w = Window(dir);
        w->OpenHtmlBook(html);
        w->SaveSettings();
        EXPECT_EQ(SavedPlace(dir, html).keys(), (QStringList{"book", "index", "offset", "time"}));
    }

    // A new edition with a longer first item: the place is still in the second item.
    auto edition = [&](int lines) {
        std::string first, second;
        for (int i = 0; i < lines; ++i)
            first += "<p>Opening line " + std::to_string(i) + ".</p>";
        for (int i = 0; i < 200; ++i)
            second += "<p>Second item line " + std::to_string(i) + ".</p>";
        std::ofstream(dir.filePath("e.epub").toStdString(), std::ios::binary)
            << test::MakeEpub({{"a.xhtml", test::Xhtml(first)}, {"b.xhtml", test::Xhtml(second)}});
    };
    const std::string book = dir.filePath("e.epub").toStdString();
    edition(10);
    std::string text;
    {
        auto w = Window(dir);
        w->OpenHtmlBook(book);
        ASSERT_TRUE(w->Viewer->GoToAnchor(EpubAnchorName("OEBPS/b.xhtml", "")));
        w->Viewer->SetReadingPlace({w->Viewer->PlaceAtTop().Index + 500, 0});
        const int at = w->Viewer->PlaceAtTop().Index;
        text = TextAt(*w->Viewer, at, 30);
        EXPECT_NE(text.find("Second item line"), std::string::npos) << text;
        w->SaveSettings();
        EXPECT_EQ(SavedPlace(dir, book)["item"].toString(), "OEBPS/b.xhtml");
    }
    edition(100);
    {
        auto w = Window(dir);
        w->OpenHtmlBook(book);
        EXPECT_EQ(TextAt(*w->Viewer, w->Viewer->PlaceAtTop().Index, 30), text);
    }

    // Turning the book's styles off shows what its sheet hid in the first item; the view stays
    // at the same text of the second, and the contents follow the new layout.
    std::string hidden, second;
    for (int i = 0; i < 100; ++i)
        hidden += "<p>Hidden line " + std::to_string(i) + ".</p>";
    for (int i = 0; i < 200; ++i)
        second += "<p>Second item line " + std::to_string(i) + ".</p>";
    const std::string styled = dir.filePath("s.epub").toStdString();
    std::ofstream(styled, std::ios::binary) << test::MakeEpub(
        {{"a.xhtml", test::Xhtml("<h1>One</h1><div class=\"h\">" + hidden + "</div>",
                                 "<style>.h { display: none }</style>")},
         {"b.xhtml", test::Xhtml("<h1>Two</h1>" + second)}});
    auto w = Window(dir);
    w->OpenHtmlBook(styled);
    ASSERT_TRUE(w->Viewer->GoToAnchor(EpubAnchorName("OEBPS/b.xhtml", "")));
    const int start = w->Viewer->PlaceAtTop().Index;
    w->Viewer->SetReadingPlace({start + 500, 0});
    text = TextAt(*w->Viewer, w->Viewer->PlaceAtTop().Index, 30);
    EXPECT_EQ(ViewerText(*w->Viewer).indexOf("Hidden"), -1);
    w->BookStyles->trigger();
    ASSERT_FALSE(w->Viewer->UseBookStyles());
    EXPECT_NE(ViewerText(*w->Viewer).indexOf("Hidden"), -1);
    EXPECT_GT(w->Viewer->IndexCount(), start + 1000);
    EXPECT_EQ(TextAt(*w->Viewer, w->Viewer->PlaceAtTop().Index, 30), text);
    ASSERT_EQ(w->Contents->Headings().size(), 2u);
    EXPECT_EQ(TextAt(*w->Viewer, w->Contents->Headings()[1].Index, 3), "Two");
}

// The Info menu names the book's language and identifier beside its title and author.
TEST(EpubBooks, TheInfoMenuHasTheLanguageAndIdentifier) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    auto w = Window(dir);
    w->OpenHtmlBook(EpubPath("moby-dick.epub"));
    EXPECT_EQ(w->BookInfo->Author1->text(), "Herman Melville");
    EXPECT_EQ(w->BookInfo->Publisher1->text(), "Harper && Brothers, Publishers");
    EXPECT_EQ(w->BookInfo->Language1->text(), "Language: en-US");
    EXPECT_EQ(w->BookInfo->Identifier1->text(),
              "Identifier: code.google.com.epub-samples.moby-dick-basic");
    EXPECT_TRUE(w->BookInfo->Language1->isVisible());
    EXPECT_TRUE(w->BookInfo->Identifier1->isVisible());
    EXPECT_FALSE(w->BookInfo->ISBN1->isVisible());
}

} // namespace
} // namespace lectorn
