#include "fb2/fb2_book.h"
#include "fb2_fixture.h"
#include "testdata.h"
#include "unit/epub/epub_fixture.h"
#include "util/limits.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace lectorn {
namespace {

using test::Fb2;

// The document read by the scanner alone and by the XML reader alone: where the scanner reads
// it, both must write the same book. The XML reader's is returned.
TFb2Book ReadBoth(const std::string& xml, const std::string& book = "/b/x.fb2") {
    const TFb2Book fast = ReadFb2Document(xml, book, TXhtmlReading::ScannerOnly);
    TFb2Book slow = ReadFb2Document(xml, book, TXhtmlReading::XmlReaderOnly);
    if (!fast.ScannerGaveUp) {
        EXPECT_EQ(fast.Html, slow.Html);
        EXPECT_EQ(fast.Contents.size(), slow.Contents.size());
        EXPECT_EQ(fast.Pictures, slow.Pictures);
    }
    return slow;
}

// What each element of a section is written as.
TEST(Fb2Book, ElementsAreWrittenAsTheirHtmlKin) {
    struct Case {
        const char* Fb2;
        const char* Html;
    } cases[] = {
        {"<p>a <emphasis>b</emphasis> <strong>c</strong> <strikethrough>d</strikethrough> "
         "x<sup>2</sup> y<sub>3</sub> <code>e</code></p>",
         "<p>a <i>b</i> <b>c</b> <s>d</s> x<sup>2</sup> y<sub>3</sub> <code>e</code></p>"},
        {"<poem><title><p>Ode</p></title><stanza><v>one</v><v>two</v></stanza>"
         "<stanza><v>three</v></stanza><text-author>Me</text-author><date>1900</date></poem>",
         "<blockquote><p><b>Ode</b></p>\n<p>one<br>two</p>\n<p>three</p>\n"
         "<p align=\"right\"><i>Me</i></p>\n<p align=\"right\"><i>1900</i></p>\n</blockquote>"},
        {"<epigraph><p>Say.</p><text-author>A</text-author></epigraph>",
         "<blockquote><p>Say.</p>\n<p align=\"right\"><i>A</i></p>\n</blockquote>"},
        {"<cite><p>q</p></cite>", "<blockquote><p>q</p>\n</blockquote>"},
        {"<subtitle>* * *</subtitle>", "<p align=\"center\"><b>* * *</b></p>"},
        {"<p>a</p><empty-line/><p>b</p>", "<p>a</p>\n<p>&nbsp;</p>\n<p>b</p>"},
        {"<table><tr><th>h</th><td colspan=\"2\" align=\"right\">d</td></tr></table>",
         "<table border=\"1\" cellpadding=\"3\"><tr><th>h</th>"
         "<td colspan=\"2\" align=\"right\">d</td></tr></table>"},
        {"<p><a l:href=\"#n1\" type=\"note\">[1]</a> <a l:href=\"http://x.org/\">w</a> "
         "<a l:href=\"file:///etc/passwd\">f</a> <a l:href=\"other.fb2\">o</a></p>",
         "<p><a href=\"#n1\" role=\"doc-noteref\">[1]</a> <a href=\"http://x.org/\">w</a> "
         "<a href=\"#\">f</a> <a href=\"#\">o</a></p>"},
        {"<p id=\"here\">t</p>", "<p><a name=\"here\"></a>t</p>"},
        {"<p><style name=\"x\">kept</style> <unknown>also</unknown></p>", "<p>kept also</p>"},
        {"<p>a&amp;b &lt; &#8217;&nbsp;</p>", "<p>a&amp;b &lt; \xE2\x80\x99\xC2\xA0</p>"},
        {"<p>in <image l:href=\"#p\"/> line</p><image l:href=\"#p\"/>",
         "<p>in <img src=\"/b/x.fb2!/p\" alt=\"\"> line</p>\n"
         "<p align=\"center\"><img src=\"/b/x.fb2!/p\" alt=\"\"></p>"},
        // Only the book's own binaries are pictures.
        {"<image l:href=\"file:///etc/hostname\"/>", "<img src=\"\" alt=\"\">"},
    };
    for (const auto& c : cases) {
        const TFb2Book book = ReadBoth(Fb2(std::string("<section>") + c.Fb2 + "</section>"));
        EXPECT_NE(book.Html.find(c.Html), std::string::npos) << c.Fb2 << "\n" << book.Html;
    }
}

// Titled sections are headings by how many titled sections hold them, and entries of the
// contents at the same levels; untitled ones give neither. The notes body follows the text
// with its title as an entry, its notes without.
TEST(Fb2Book, SectionsGiveNestedHeadingsAndTheContents) {
    const TFb2Book book = ReadBoth(
        Fb2("<title><p>The Book</p></title>"
            "<section><title><p>Part One</p><p>The Start</p></title>"
            "<section><p>untitled</p><section><title><p>Chapter <emphasis>1</emphasis></p></title>"
            "<section><title><p>Scene</p></title><p>text</p></section></section></section>"
            "<section><title><empty-line/></title><p>an empty title</p></section></section>"
            "<section><title><p>Part Two</p></title></section>",
            "<book-title>T</book-title>",
            "<body name=\"notes\"><title><p>Notes</p></title>"
            "<section id=\"n1\"><title><p>1</p></title><p>A note.</p></section></body>"));
    const std::vector<std::pair<std::string, int>> expected = {
        {"Part One The Start", 0}, {"Chapter 1", 1}, {"Scene", 2}, {"Part Two", 0}, {"Notes", 0}};
    ASSERT_EQ(book.Contents.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(book.Contents[i].Title, expected[i].first);
        EXPECT_EQ(book.Contents[i].Level, expected[i].second);
        // The entry's anchor opens its heading.
        const std::string anchor = "<a name=\"" + book.Contents[i].Anchor + "\"></a>";
        const std::size_t at = book.Html.find(anchor);
        ASSERT_NE(at, std::string::npos) << anchor;
        EXPECT_EQ(book.Html.compare(at - 4, 4, "<h" + std::to_string(expected[i].second + 1) + ">"),
                  0);
    }
    const std::string& html = book.Html;
    EXPECT_NE(html.find("<p align=\"center\"><b>The Book</b></p>"), std::string::npos) << html;
    EXPECT_NE(html.find("Part One<br>The Start</h1>"), std::string::npos) << html;
    EXPECT_NE(html.find("Chapter <i>1</i></h2>"), std::string::npos) << html;
    EXPECT_NE(html.find("<a name=\"n1\"></a><p><b>1</b></p>"), std::string::npos) << html;
    EXPECT_LT(html.find("Part Two"), html.find("A note."));
}

// title-info names the book: the head's title is the caption, each detail a META element.
TEST(Fb2Book, TitleInfoGivesTheCaptionAndTheDetails) {
    const TFb2Book book = ReadBoth(
        Fb2("<section><p>x</p></section>",
            "<genre>sf</genre><genre>adventure</genre>"
            "<author><first-name>Ada</first-name><middle-name>Q.</middle-name>"
            "<last-name>Tester</last-name></author><author><nickname>anon</nickname></author>"
            "<book-title> A &amp; B </book-title>"
            "<annotation><p>First line.</p><p>Second <emphasis>line</emphasis>.</p></annotation>"
            "<date value=\"2001-02-03\"></date><coverpage><image l:href=\"#c\"/></coverpage>"
            "<lang>ru</lang><sequence name=\"Rivers\" number=\"3\"/>"
            "</title-info><src-title-info><book-title>Not this</book-title></src-title-info>"
            "<publish-info><publisher>P &amp; Co</publisher><year>2002</year><isbn>978-1</isbn>"
            "</publish-info><title-info>"));
    const TFb2Metadata& m = book.Metadata;
    EXPECT_EQ(m.Title, "A & B");
    EXPECT_EQ(m.Authors, (std::vector<std::string>{"Ada Q. Tester", "anon"}));
    EXPECT_EQ(m.Genres, (std::vector<std::string>{"sf", "adventure"}));
    EXPECT_EQ(m.Annotation, "First line. Second line.");
    EXPECT_EQ(m.Date, "2001-02-03");
    EXPECT_EQ(m.Language, "ru");
    EXPECT_EQ(m.Series, "Rivers #3");
    EXPECT_EQ(m.Publisher, "P & Co");
    EXPECT_EQ(m.Year, "2002");
    EXPECT_EQ(m.Isbn, "978-1");
    EXPECT_EQ(book.Cover, "c");
    for (const char* line :
         {"<title>A &amp; B - Ada Q. Tester, anon</title>",
          "<meta name=\"author\" content=\"Ada Q. Tester, anon\">",
          "<meta name=\"subject\" content=\"sf, adventure\">",
          "<meta name=\"description\" content=\"First line. Second line.\">",
          "<meta name=\"series\" content=\"Rivers #3\">", "<meta name=\"language\" content=\"ru\">",
          "<meta name=\"date\" content=\"2001-02-03\">",
          "<meta name=\"publisher\" content=\"P &amp; Co\">",
          "<meta name=\"isbn\" content=\"978-1\">"})
        EXPECT_NE(book.Html.find(line), std::string::npos) << line << "\n" << book.Html;

    // A description of thousands of authors and a huge annotation is cut to what a detail
    // may show.
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "<author><nickname>name" + std::to_string(i) + "</nickname></author>";
    const TFb2Book hostile = ReadFb2Document(
        Fb2("<p/>", many + "<annotation><p>" + std::string(1 << 20, 'a') + "</p></annotation>"));
    EXPECT_EQ(hostile.Metadata.Annotation.size(), std::size_t(kMaxBookDetailBytes));
    EXPECT_LT(hostile.Metadata.Authors.size(), 1000u);
    EXPECT_LT(hostile.Html.find("</title>"), std::size_t(2 * kMaxBookDetailBytes));
}

// Binaries are decoded (line ends and stray characters skipped); the coverpage's picture
// opens the book, once even where the body shows it first, and only when the book has it.
TEST(Fb2Book, PicturesAreTheBinariesWithTheCoverFirst) {
    const std::string binaries =
        "<binary id=\"c\" content-type=\"image/jpeg\">aGVs\r\n bG8=</binary>"
        "<binary id=\"p\" content-type=\"image/png\">d29y\nbGQ</binary>"
        "<binary id=\"c\" content-type=\"image/jpeg\">b3RoZXI=</binary>";
    const std::string cover = "<book-title>T</book-title><coverpage><image l:href=\"#c\"/>"
                              "</coverpage>";
    const TFb2Book book =
        ReadBoth(Fb2("<section><p><image l:href=\"#c\"/></p><p>Text <image l:href=\"#p\"/></p>"
                     "<image l:href=\"#c\"/></section>",
                     cover, binaries));
    EXPECT_EQ(book.Pictures.at("c"), "hello");
    EXPECT_EQ(book.Pictures.at("p"), "world");
    const std::string img = "<img src=\"/b/x.fb2!/c\" alt=\"\">";
    const std::size_t first = book.Html.find(img);
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, book.Html.find("Text"));
    EXPECT_EQ(book.Html.find("<p><img src=\"/b/x.fb2!/c\""), std::string::npos) << book.Html;
    // Shown again later in the text, it is shown there.
    EXPECT_NE(book.Html.find(img, book.Html.find("Text")), std::string::npos) << book.Html;

    const TFb2Book noBinary = ReadBoth(Fb2("<section><p>Text</p></section>", cover));
    EXPECT_EQ(noBinary.Html.find("<img"), std::string::npos) << noBinary.Html;
}

// Nothing outside the document is read, entity expansion is bounded, and a document that is
// no FictionBook or breaks before its text is refused with the reason; one that breaks later
// keeps what it had and says where it stops.
TEST(Fb2Book, HostileAndBrokenDocumentsAreReadSafelyOrRefused) {
    const std::string dtd = "<!DOCTYPE FictionBook SYSTEM \"file:///etc/passwd\">";
    const std::string xxe = "<!DOCTYPE FictionBook [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">"
                            "<!ENTITY web SYSTEM \"http://127.0.0.1:9/x\">]>";
    auto with = [](const std::string& doctype, const std::string& body) {
        std::string xml = Fb2(body);
        xml.insert(xml.find("<FictionBook"), doctype);
        return xml;
    };
    const TFb2Book external =
        ReadBoth(with(dtd, "<section><p>Before&nbsp;the &undefined; after.</p></section>"));
    EXPECT_NE(external.Html.find("<p>Before\xC2\xA0the  after.</p>"), std::string::npos)
        << external.Html;
    const TFb2Book entity = ReadBoth(with(xxe, "<section><p>Secret: [&xxe;&web;]</p></section>"));
    EXPECT_NE(entity.Html.find("<p>Secret: []</p>"), std::string::npos) << entity.Html;
    EXPECT_EQ(entity.Html.find("root:"), std::string::npos);

    std::string laughs = "<!DOCTYPE FictionBook [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
            std::string ten;
            for (int k = 0; k < 10; ++k)
                ten += "&l" + std::to_string(i - 1) + ";";
            return ten;
        }() + "\">";
    laughs += "]>";
    const auto start = std::chrono::steady_clock::now();
    try {
        ReadFb2Document(with(laughs, "<section><p>&l9;</p></section>"));
        ADD_FAILURE() << "the laughs were read";
    } catch (const EFb2Error& e) {
        EXPECT_NE(e.Message.find("entity expansion limit"), std::string::npos) << e.Message;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    struct Refused {
        std::string Xml;
        const char* Message;
    } refused[] = {
        {"<html><body><p>x</p></body></html>", "no FictionBook book: its root element is <html>"},
        {"", "cannot be read: line 1"},
        {Fb2("<section><p></section>"), "cannot be read: line 2"},
    };
    for (const auto& r : refused) {
        try {
            ReadFb2Document(r.Xml);
            ADD_FAILURE() << r.Xml << " was read";
        } catch (const EFb2Error& e) {
            EXPECT_NE(e.Message.find(r.Message), std::string::npos) << e.Message;
        }
    }
    // Cut short after some text: the text stays, and a notice ends the book.
    const std::string whole = Fb2("<section><p>Kept text.</p><p>Lost text.</p></section>");
    const TFb2Book cut = ReadBoth(whole.substr(0, whole.find("Lost")));
    EXPECT_NE(cut.Html.find("Kept text."), std::string::npos);
    ASSERT_EQ(cut.Notices.size(), 1u);
    EXPECT_NE(cut.Notices[0].find("The rest of this book cannot be read: line 2"),
              std::string::npos)
        << cut.Notices[0];
    EXPECT_NE(cut.Html.find(cut.Notices[0]), std::string::npos);
}

class Fb2Files : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (Dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    const std::filesystem::path Dir = [] {
        auto dir =
            std::filesystem::temp_directory_path() / ("fb2-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
};

// A .fb2.zip is read by the EPUB container's checks: its one .fb2, wherever it stands; a
// hostile container or one without a book is refused.
TEST_F(Fb2Files, AZippedBookIsReadByTheContainerChecks) {
    const std::string xml = Fb2("<section><p>Zipped words.</p></section>");
    const TFb2Book book =
        ReadFb2File(Write("a.fb2.zip", test::MakeZip({{"read-me.txt", "x"}, {"dir/a.FB2", xml}})),
                    "/b/a.fb2.zip");
    EXPECT_NE(book.Html.find("Zipped words."), std::string::npos);
    // What its text expands to is bounded by the size a book may have, not by a ratio.
    EXPECT_NO_THROW(ReadFb2File(
        Write("r.fb2.zip",
              test::MakeZip({{"r.fb2", Fb2("<p>" + std::string(1 << 20, 'x') + "</p>")}})),
        {}));
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"up.fb2.zip", test::MakeZip({{"../a.fb2", xml}}), "would reach outside the book"},
        {"none.fb2.zip", test::MakeZip({{"a.txt", "x"}}), "holds no .fb2 book"},
    };
    for (const auto& c : cases) {
        try {
            ReadFb2File(Write(c.Name, c.Bytes), {});
            ADD_FAILURE() << c.Name << " was read";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(c.Message), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find("FictionBook"), std::string::npos) << e.Message;
        }
    }
    // An entry claiming more than a book may have is not read (it claims 2 GB).
    if (test::HaveTestData()) {
        try {
            ReadFb2File(test::TestData("formats/zip-bomb.cbz"), {});
            ADD_FAILURE() << "the bomb was read";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find("The FictionBook archive is refused: its entries would "
                                     "expand beyond a safe size (a zip bomb)"),
                      std::string::npos)
                << e.Message;
        }
    }
    // A file beyond the size is refused before it is read (a sparse file of that size).
    const std::string large = Write("large.fb2", "");
    std::filesystem::resize_file(large, std::uintmax_t(kMaxFictionBookBytes) + 1);
    try {
        ReadFb2File(large, {});
        ADD_FAILURE() << "read";
    } catch (const EFb2Error& e) {
        EXPECT_NE(e.Message.find("too large"), std::string::npos) << e.Message;
    }
}

TEST_F(Fb2Files, TheyAreKnownByNameOrByTheirStart) {
    EXPECT_TRUE(IsFb2File(Write("a.FB2", "anything")));
    EXPECT_TRUE(IsFb2File(Write("a.fb2.ZIP", "anything")));
    EXPECT_TRUE(IsFb2File(Write("book.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                                            "<FictionBook xmlns=\"x\"><body/></FictionBook>")));
    EXPECT_FALSE(IsFb2File(Write("page.xml", "<?xml version=\"1.0\"?><html/>")));
    EXPECT_FALSE(IsFb2File(Write("text.txt", "A story of <FictionBook elements.")));
    EXPECT_FALSE(IsFb2File((Dir / "missing.bin").string()));
}

} // namespace
} // namespace lectorn
