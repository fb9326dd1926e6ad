// The test EPUB publications read as books: in the viewer as one continuous book whose words
// are those of its XHTML files, with their tables of contents and links landing; in the main
// window with the caption and the Info menu; broken ones with a message.
#include "app/book_info.h"
#include "app/desktop_services.h"
#include "app/epub_viewer_source.h"
#include "app/main_window.h"
#include "epub/epub_book.h"
#include "platform/exceptions.h"
#include "unit/epub/epub_fixture.h"
#include "platform/encoding.h"
#include "viewer/html_viewer.h"

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace lectorn {
namespace {

const char* const kEpubs[] = {"moby-dick.epub",          "wasteland.epub",
                              "childrens-literature.epub", "georgia-cfi.epub",
                              "internallinks.epub",       "feedbooks-testbook-epub2.epub"};

std::string EpubPath(const std::string& name) {
    return std::string(LECTORN_TESTDATA) + "/epub/" + name;
}

using TBag = std::map<QString, int>;

void AddWords(TBag& bag, const QString& text) {
    static const QRegularExpression word("\\w+", QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = word.globalMatch(text.toLower()); it.hasNext();)
        ++bag[it.next().captured()];
}

// Elements that end a run of words, for text without blanks between its words.
bool IsBlock(QStringView name) {
    static const QStringList kBlocks = {"p",  "div", "h1", "h2", "h3", "h4", "h5", "h6", "li",
                                        "td", "th",  "tr", "br", "dt", "dd", "blockquote"};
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
    struct Case {
        const char* Book;
        const char* First; // "" for a title in Japanese
        std::size_t Count;
        int Deepest;
    } cases[] = {
        {"moby-dick.epub", "Moby-Dick", 141, 0},
        {"feedbooks-testbook-epub2.epub", "Title", 32, 1}, // from the NCX
        {"childrens-literature.epub", "SECTION IV FAIRY STORIES\u2014MODERN FANTASTIC TALES", 31, 3},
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
    auto v = EpubViewer(EpubPath("internallinks.epub"), true);
    const std::string target = "OEBPS/0001.xhtml#t.0001.\xE3\x83\xA1\xE3\x82\xB8\xE3\x83\xA3\xE3"
                               "\x83\xBC\xE3\x81\xAA""EPUB\xE3\x83\xAA\xE3\x83\xBC\xE3\x83\x80"
                               "\xE3\x81\xAE""MathJax\xE3\x82\xB5\xE3\x83\x9D\xE3\x83\xBC\xE3\x83"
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

struct TNoDesktop : TDesktopServices {
    bool OpenUrl(const std::string&) override { return true; }
    void PlaySound(const std::string&) override {}
    void StartProgram(const std::string&, const std::vector<std::string>&) override {}
    void PlayMedia(const std::string&) override {}
    void StartSelf(const std::string&, int, int) override {}
};

// From the command line the caption and the Info menu name the book; a refused container
// is a message and the shown book stays.
TEST(EpubBooks, TheWindowNamesTheBookAndRefusesAHostileOne) {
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

} // namespace
} // namespace lectorn
