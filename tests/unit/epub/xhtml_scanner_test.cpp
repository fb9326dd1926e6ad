// The fast scanner of items against the XML reader it stands in for: where it reads an item,
// the item's part of the book is the same to the byte; where it gives up, the XML reader's
// reading (and its notice) is what the book shows.
#include "epub/epub_book.h"
#include "epub_fixture.h"
#include "testdata.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

using test::MakeEpub;
using test::Xhtml;

// Compares what a reading gives the book. ScannerGaveUp is left out, because readings may differ
// in it and still give the same part.
void ExpectSameParts(const TEpubItemPart& fast, const TEpubItemPart& slow,
                     const std::string& what) {
    EXPECT_EQ(fast.Body, slow.Body) << what;
    EXPECT_EQ(fast.Sheets, slow.Sheets) << what;
    EXPECT_EQ(fast.Title, slow.Title) << what;
    EXPECT_EQ(fast.Notice, slow.Notice) << what;
}

// Scanner alone, XML reader alone, and as books are read.
struct TReadings {
    // The three lists run in step: the same index is the same spine entry, entries marked
    // linear=no included.
    std::vector<TEpubItemPart> Fast, Slow, Book;
};

// The same container is read three times, so a difference can come only from the reader used. The
// braces fill Fast, Slow and Book by position, so the calls must keep that order.
TReadings ReadAllWays(const TEpubContainer& container) {
    const std::string book = "/b/x.epub";
    return {WriteEpubSpine(container, book, TXhtmlReading::ScannerOnly),
            WriteEpubSpine(container, book, TXhtmlReading::XmlReaderOnly),
            WriteEpubSpine(container, book, TXhtmlReading::ScannerFirst)};
}

TEST(XhtmlScanner, EveryItemOfTheTestBooksAsTheXmlReaderReadsIt) {
    LECTORN_NEEDS_TESTDATA();
    for (const char* name : {"childrens-literature", "feedbooks-testbook-epub2", "georgia-cfi",
                             "internallinks", "moby-dick", "wasteland"}) {
        const auto container = TEpubContainer::OpenFile(test::TestData("epub/") + name + ".epub");
        const TReadings r = ReadAllWays(*container);
        // The loop indexes the slow list by the fast one's size, so a difference must end the test
        // here.
        ASSERT_EQ(r.Fast.size(), r.Slow.size());
        for (std::size_t i = 0; i < r.Fast.size(); ++i) {
            const std::string what = std::string(name) + " item " + std::to_string(i);
            // These books are well-formed UTF-8: the scanner reads all of them.
            EXPECT_FALSE(r.Fast[i].ScannerGaveUp) << what;
            ExpectSameParts(r.Fast[i], r.Slow[i], what);
            ExpectSameParts(r.Book[i], r.Slow[i], what);
        }
    }
}

const std::string kOther = "<p>Other <a href=\"a.xhtml#x\">back</a></p>";

// Items the scanner must read, and read as the XML reader does.
TEST(XhtmlScanner, TrickyItemsAsTheXmlReaderReadsThem) {
    // The checks ask that both readers agree, not what the HTML looks like. Line ends are the
    // trap: XML reads CR LF or a lone CR as one LF but keeps a CR written as character reference
    // 13. In an attribute a literal tab or line end becomes a space, so a, tab, b, CR LF, c, CR, d
    // must read a b c d. The first CDATA section ends with two brackets of text before its closing
    // mark, and prefixes count by their namespace, not by their spelling.
    const char* const bodies[] = {
        "<p id=\"x\" class='c' title=\"a > b\" data-x='say \"hi\"'>One</p><P ID=\"Up\">Two</P>",
        "<p>Self-closed: <span/><br/><img src=\"i/p%20q.png\" alt=\"\"/><a name=\"n\"/></p>",
        "<p>Refs &amp; &lt;b&gt; &quot;&apos; &nbsp;&eacute;&#233;&#xE9;&#x1D504;&#60;&#38;"
        "&frac12; &#13;x</p>",
        "<p title=\"&amp;&lt;&#34;&eacute;&#10;a\tb\r\nc\rd\">Attr values</p>",
        "<p>Line\r\nends\rhere\n</p>\r\n<p>x]]y ] ]] ></p>",
        "<p><![CDATA[<b>not bold</b> & \r\n ]]]]><![CDATA[]]></p>",
        "<!-- a comment - with dashes --><p><!----><!-- <p>not</p> -->Seen</p><?pi x?><?pi?>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>Vector</text></svg><p>After</p>"
        "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:g/></s:svg>",
        "<m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><m:mi>x</m:mi></m:math>"
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>y</mi></math>",
        "<epub:switch xmlns:epub=\"http://www.idpf.org/2007/ops\"><epub:case "
        "required-namespace=\"x\"><p>Case</p></epub:case><epub:default><p>Default</p>"
        "</epub:default></epub:switch><p epub:type=\"note\" "
        "xmlns:epub=\"http://www.idpf.org/2007/ops\""
        " xml:lang=\"en\">Noted</p>",
        "<div xmlns=\"urn:other\"><p>Left out</p></div><p xmlns=\"\">No namespace</p>"
        "<o:p xmlns:o=\"urn:other\">Out</o:p><x:p "
        "xmlns:x=\"http://www.w3.org/1999/xhtml\">In</x:p>",
        "<p onclick=\"x()\" ONMOUSEOVER=\"y()\" on=\"kept\">Handlers</p><script>if (a &lt; b) x();"
        "</script><script><![CDATA[a<b]]></script><style>p { color: red }</style>"
        "<style><![CDATA[q { color: blue }]]><!-- c --></style>",
        "<p><a href=\"b.xhtml\">b</a><a href=\"b.xhtml#y\">y</a><a href=\"#x\">self</a>"
        "<a href=\"http://x.org/?a=1&amp;b=2\">web</a><a href=\"file:///etc/passwd\">disk</a>"
        "<a href=\"out.xhtml#o\">outside</a><a href=\"../../up.xhtml\">up</a></p>",
        "<video src=\"v.mp4\">Film</video><audio/><iframe src=\"x\"></iframe><object><p>o</p>"
        "</object><meta charset=\"utf-8\"/><link rel=\"stylesheet\" href=\"s.css\"/><bgsound/>",
        "<table><tr><td colspan = '2' >Cell</td></tr></table><hr/><input type=\"text\"/>"
        "<p\n class=\"spaced\"\n>Spaced tag</p  >",
        "\xE6\xBC\xA2\xE5\xAD\x97 <p id=\"\xE6\xBC\xA2\">kanji id</p>",
    };
    // These vary Sheets and Title: rel values that differ in case or hold several words, a style
    // element, and a title with inner markup, runs of spaces and an nbsp.
    const char* const heads[] = {
        "",
        "<link rel=\"stylesheet\" href=\"s.css\"/><link rel=\"alternate stylesheet\" "
        "href=\"t.css\"/>"
        "<style>body { margin: 0 }</style>",
        "<link rel=\"Stylesheet\" href=\"s.css\" type=\"text/css\"/><title> A   <b>bold</b>\n"
        "title&nbsp;</title>",
    };
    // A byte order mark, a declaration, a DOCTYPE, comments and instructions may stand before the
    // root. The empty prolog matters for entities: nbsp and eacute must be known without any
    // DOCTYPE.
    const char* const prologs[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='no'?>"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
        "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n<!-- before --><?pi here?>",
        "<!DOCTYPE html>\r\n",
        "",
    };
    // Numbers the mixes in loop order: with 3 heads and 4 prologs it is body * 12 + head * 4 +
    // prolog, each counted from 0. Case 29 is therefore the third body with the second head and
    // the second prolog.
    int n = 0;
    for (const char* body : bodies)
        for (const char* head : heads)
            for (const char* prolog : prologs) {
                const std::string xhtml =
                    prolog + std::string("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>") +
                    head + "</head><body id=\"top\" class=\"b\">" + body +
                    "</body></html>\n<!-- after -->";
                // The other entries are targets for the links in the bodies and heads: b.xhtml in
                // the flow, out.xhtml outside it, and two stylesheets. How a link is written
                // depends on where its target stands, so both kinds of item are needed.
                const auto container = TEpubContainer::OpenMemory(MakeEpub(
                    {{"a.xhtml", xhtml}, {"b.xhtml", Xhtml(kOther)}},
                    {{"OEBPS/s.css", "p { margin: 1em }"},
                     {"OEBPS/t.css", "p { margin: 2em }"},
                     {"OEBPS/out.xhtml", Xhtml("<p id=\"o\">Out <a href=\"a.xhtml\">in</a></p>")}},
                    "<item id=\"o\" href=\"out.xhtml\" media-type=\"application/xhtml+xml\"/>",
                    "<itemref idref=\"o\" linear=\"no\"/>"));
                const TReadings r = ReadAllWays(*container);
                ASSERT_EQ(r.Fast.size(), 3u);
                const std::string what = "case " + std::to_string(n++) + ": " + xhtml;
                EXPECT_FALSE(r.Fast[0].ScannerGaveUp) << what;
                // Without this, a slip in a case's markup could pass with the XML reader's failure
                // taken for its reading.
                EXPECT_TRUE(r.Slow[0].Notice.empty()) << what << r.Slow[0].Notice;
                for (std::size_t i = 0; i < 3; ++i)
                    ExpectSameParts(r.Fast[i], r.Slow[i], what);
            }
}

// Items the scanner leaves to the XML reader: ill-formed ones (which show the XML reader's
// notice) and well-formed ones it does not take.
TEST(XhtmlScanner, GivesUpToTheXmlReader) {
    // WellFormed tells whether the XML reader takes the item; the scanner must give up in either
    // case.
    struct TCase {
        std::string Xhtml;
        bool WellFormed;
    };
    const std::string html = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";
    // Some cases turn on fine rules. An undeclared entity is an error on its own, but not when the
    // DOCTYPE names an external DTD that goes unread, since it might be declared there. The XML
    // declaration must be the very first thing, so one space before it breaks the item. Entity
    // names are case-sensitive, so QUOT is unknown, and the lone byte E9 is valid only because the
    // declaration says ISO-8859-1.
    const TCase cases[] = {
        {Xhtml("<p>Half <b>open</p>"), false},
        {Xhtml("<p>Unclosed"), false},
        {html + "<body><p>x</p></body>", false},
        {Xhtml("<p a=\"1\" a=\"2\">dup</p>"), false},
        {Xhtml("<p a=\"1\"b=\"2\">no space</p>"), false},
        {Xhtml("<p a=\"<\">lt in value</p>"), false},
        {Xhtml("<p a=1>unquoted</p>"), false},
        {Xhtml("<p>bare & amp</p>"), false},
        {Xhtml("<p>&undeclared;</p>"), false},
        {Xhtml("<p>&#0;&#xD800;</p>"), false},
        {Xhtml("<p>x]]>y</p>"), false},
        {Xhtml("<p><!-- a -- b --></p>"), false},
        {Xhtml("<p:p>prefix</p:p>"), false},
        {Xhtml("<p>bad \xFF byte</p>"), false},
        {Xhtml("<p>control \x01</p>"), false},
        {Xhtml("<p>x</p>") + "<p>second root</p>", false},
        {"<?xml version=\"1.1\"?>" + Xhtml("<p>x</p>"), false},
        {" <?xml version=\"1.0\"?>" + Xhtml("<p>x</p>"), false},
        {Xhtml("<p/ >x</p>"), false},
        {Xhtml("<style><b>x</b></style><p>child in style</p>"), false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + html +
             "<body><p>caf\xE9</p></body></html>",
         true},
        {"<!DOCTYPE html [<!ENTITY e \"ent\">]>" + html + "<body><p>&e;</p></body></html>", true},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"x.dtd\">" + html +
             "<body><p>&undeclared;</p></body></html>",
         true},
        {"<!DOCTYPE html SYSTEM \"http:&amp;x\">" + html + "<body><p>x</p></body></html>", false},
        {"<!DOCTYPE html PUBLIC \"-//W3C\t//EN\" \"x\">" + html + "<body><p>x</p></body></html>",
         false},
        {"<?pi?<?xml version=\"1.0\"?>" + Xhtml("<p>x</p>"), false},
        {Xhtml("<p caf\xC3\xA9=\"1\">name beyond ASCII</p>"), true},
        {Xhtml("<p title=\"&QUOT;\">quote entity in a value</p>"), false},
    };
    for (const auto& c : cases) {
        const auto container = TEpubContainer::OpenMemory(MakeEpub({{"a.xhtml", c.Xhtml}}));
        const TReadings r = ReadAllWays(*container);
        ASSERT_EQ(r.Fast.size(), 1u);
        EXPECT_TRUE(r.Fast[0].ScannerGaveUp) << c.Xhtml;
        EXPECT_EQ(r.Slow[0].Notice.empty(), c.WellFormed) << c.Xhtml << r.Slow[0].Notice;
        // In the usual reading the scanner's attempt must leave no trace: the part is the XML
        // reader's, with its notice if the item is ill-formed. Fast is not compared, since a scan
        // that gave up has no part to vouch for.
        ExpectSameParts(r.Book[0], r.Slow[0], c.Xhtml);
    }
}

} // namespace
} // namespace lectorn
