// The library's view of the test books: title, authors and kind from each file's head, the
// book's own cover where it has one, and nothing but the file's name from a damaged file.
#include "app/book_facts.h"

#include "testdata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <tuple>

namespace lectorn {
namespace {

QString Book(const char* relative) {
    return QString::fromStdString(test::TestData(relative));
}

struct TBookCase {
    const char* File;
    const char* Title;
    QStringList Authors;
    const char* Format;
    bool Cover;
};

const TBookCase kBooks[] = {
    {"formats/moby-dick.mobi", "Moby-Dick", {"Herman Melville"}, "MOBI", true},
    {"formats/peter-rabbit.mobi", "The Tale of Peter Rabbit", {"Beatrix Potter"}, "MOBI", true},
    {"formats/war-of-the-worlds.mobi", "The War of the Worlds", {"H. G. Wells"}, "MOBI", true},
    {"formats/moby-dick.azw3", "Moby-Dick", {"Herman Melville"}, "AZW3", true},
    {"formats/childrens-literature.azw3",
     "Children's Literature: A Textbook of Sources for Teachers and Teacher-Training Classes",
     {"Charles Madison Curry", "Erle Elsworth Clippinger"},
     "AZW3",
     true},
    {"formats/wasteland.azw3", "The Waste Land", {"T.S. Eliot"}, "AZW3", true},
    {"formats/moby-dick.fb2", "Moby-Dick", {"Herman Melville"}, "FB2", true},
    {"formats/peter-rabbit.fb2", "The Tale of Peter Rabbit", {"Beatrix Potter"}, "FB2", false},
    {"formats/war-of-the-worlds.fb2.zip", "The War of the Worlds", {"H. G. Wells"}, "FB2", true},
    {"formats/notes-sample.fb2", "Notes on a Small River", {"Ada Q. Tester"}, "FB2", true},
    {"formats/peter-rabbit-pictures.cbz",
     "The Tale of Peter Rabbit",
     {"Beatrix Potter"},
     "CBZ",
     true},
    {"formats/mixed-pages.cbz", "mixed-pages", {}, "CBZ", true},
    {"epub/moby-dick.epub", "Moby-Dick", {"Herman Melville"}, "EPUB", true},
    {"epub/feedbooks-testbook-epub2.epub", "The War of the Worlds", {"H. G. Wells"}, "EPUB", true},
    {"epub/wasteland.epub", "The Waste Land", {"T.S. Eliot"}, "EPUB", true},
    {"epub/childrens-literature.epub",
     "Children's Literature",
     {"Charles Madison Curry", "Erle Elsworth Clippinger"},
     "EPUB",
     true},
};

TEST(BookFacts, TestBooksGiveTheirTitlesAuthorsAndCovers) {
    LECTORN_NEEDS_TESTDATA();
    for (const TBookCase& c : kBooks) {
        SCOPED_TRACE(c.File);
        QString problem = QStringLiteral("unset");
        const TBookFacts facts = ReadBookFacts(Book(c.File), &problem);
        EXPECT_EQ(problem, QString());
        EXPECT_EQ(facts.Title, QString::fromUtf8(c.Title));
        EXPECT_EQ(facts.Authors, c.Authors);
        EXPECT_EQ(facts.Format, QLatin1String(c.Format));
        const QImage cover = ReadBookCover(Book(c.File), QSize(120, 160));
        EXPECT_EQ(!cover.isNull(), c.Cover);
        if (!cover.isNull()) {
            // Fitted: one side as asked, the other within it.
            EXPECT_TRUE(cover.width() == 120 || cover.height() == 160) << cover.width();
            EXPECT_LE(cover.width(), 120);
            EXPECT_LE(cover.height(), 160);
        }
    }
}

// Damaged and refused books: whatever of their head is intact, else their file's name; a
// cover only from a book that opens (never from a locked one).
TEST(BookFacts, DamagedBooksGiveWhatTheirHeadHoldsAndNoCover) {
    LECTORN_NEEDS_TESTDATA();
    // Problem: whether the head itself cannot be read (a locked book's or a cut one's can).
    const struct {
        const char* File;
        const char* Title;
        QStringList Authors;
        const char* Format;
        bool Problem;
    } kDamaged[] = {
        {"formats/bad-record-count.mobi", "bad-record-count", {}, "MOBI", true},
        {"formats/truncated.mobi", "The Waste Land", {"T.S. Eliot"}, "MOBI", false},
        {"formats/huge-exth.azw3", "The Waste Land", {}, "AZW3", false},
        {"formats/moby-dick-drm.mobi", "Moby-Dick", {"Herman Melville"}, "MOBI", false},
        {"formats/external-dtd.fb2",
         "External DTD and undefined entities",
         {"Test Fixture"},
         "FB2",
         false},
        {"formats/xxe-entity.fb2", "External entity", {"Test Fixture"}, "FB2", false},
        {"formats/billion-laughs.fb2", "Billion laughs", {"Test Fixture"}, "FB2", false},
        {"formats/huge-garbage-binary.fb2.zip",
         "Huge garbage binary",
         {"Test Fixture"},
         "FB2",
         false},
        {"formats/zip-bomb.cbz", "zip-bomb", {}, "CBZ", true},
        {"formats/zip-bomb-512mib.cbz", "zip-bomb-512mib", {}, "CBZ", true},
        {"formats/path-traversal.cbz", "path-traversal", {}, "CBZ", true},
    };
    for (const auto& c : kDamaged) {
        SCOPED_TRACE(c.File);
        QString problem;
        const TBookFacts facts = ReadBookFacts(Book(c.File), &problem);
        EXPECT_EQ(!problem.isEmpty(), c.Problem) << problem.toStdString();
        EXPECT_EQ(facts.Title, QString::fromUtf8(c.Title));
        EXPECT_EQ(facts.Authors, c.Authors);
        EXPECT_EQ(facts.Format, QLatin1String(c.Format));
        EXPECT_TRUE(ReadBookCover(Book(c.File), QSize(64, 64)).isNull());
    }
}

// An HTML file's TITLE and author META from its head, in the character set it declares (or
// UTF-8), references decoded; a text file, and an HTML file without a title, by their name.
TEST(BookFacts, HtmlHeadsAndTextFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Title;
        QStringList Authors;
        const char* Format;
    } kCases[] = {
        {"plain.htm",
         "<html><head><TITLE>\n  Fish &amp; Chips&#x2019;  Tale </TITLE>"
         "<meta content='Ann Author' NAME=author></head><body>x</body></html>",
         "Fish & Chips\u2019 Tale",
         {"Ann Author"},
         "HTML"},
        {"cyrillic.html",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=windows-1251\"><title>\xc2\xee\xe9\xed\xe0</title></head></html>",
         "\u0412\u043e\u0439\u043d\u0430",
         {},
         "HTML"},
        {"utf8.xhtml",
         "<?xml version=\"1.0\"?><html><head><title>Caf\xc3\xa9</title></head></html>",
         "Caf\u00e9",
         {},
         "HTML"},
        {"untitled.html",
         "<html><body><p>No head at all.</p></body></html>",
         "untitled",
         {},
         "HTML"},
        {"notes.txt", "<title>not a title: this is text</title>", "notes", {}, "Text"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.Name);
        QFile file(dir.filePath(QLatin1String(c.Name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        file.close();
        const TBookFacts facts = ReadBookFacts(file.fileName());
        EXPECT_EQ(facts.Title, QString::fromUtf8(c.Title));
        EXPECT_EQ(facts.Authors, c.Authors);
        EXPECT_EQ(facts.Format, QLatin1String(c.Format));
        EXPECT_TRUE(ReadBookCover(file.fileName(), QSize(50, 50)).isNull());
    }
}

// A FictionBook whose coverpage names a binary, then megabytes of "<binary" with one '>' at
// the end: each start is looked at once (searched again from every one, this took hours).
TEST(BookFacts, LongBinaryTagsAreSearchedOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray book = "<?xml version=\"1.0\"?><FictionBook "
                      "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
                      "<book-title>Long tags</book-title><coverpage><image l:href=\"#c\"/>"
                      "</coverpage></title-info></description><body/>";
    book += QByteArray("<binary").repeated(600'000) + ">";
    QFile file(dir.filePath(QStringLiteral("long-tags.fb2")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(book);
    file.close();
    EXPECT_EQ(ReadBookFacts(file.fileName()).Title, QStringLiteral("Long tags"));
    EXPECT_TRUE(ReadBookCover(file.fileName(), QSize(32, 32)).isNull());
}

// Files that are no book: their name, a reason, and no cover. A pipe is never opened (a reader
// would wait there for a writer).
TEST(BookFacts, FilesThatAreNoBooksAreNeverOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.htm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        QString problem;
        const TBookFacts facts = ReadBookFacts(pipe, &problem);
        return std::make_tuple(facts.Title, problem, ReadBookCover(pipe, QSize(32, 32)).isNull());
    });
    // A writer can open the pipe without waiting only while a reader holds it: then free it.
    bool opened = false;
    while (read.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            opened = true;
            ::close(fd);
        }
    }
    EXPECT_FALSE(opened);
    const auto [title, problem, noCover] = read.get();
    EXPECT_EQ(title, QStringLiteral("pipe"));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_TRUE(noCover);
    for (const QString& path : {dir.filePath(QStringLiteral("missing.fb2")), dir.path()}) {
        QString why;
        EXPECT_FALSE(ReadBookFacts(path, &why).Title.isEmpty());
        EXPECT_FALSE(why.isEmpty()) << path.toStdString();
    }
}

} // namespace
} // namespace lectorn
