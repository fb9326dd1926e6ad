// Kindle books read as one HTML book: the test set's MOBI and AZW3 files with their details,
// contents, words and pictures, every link landing; the malformed ones refused or opened
// without what is broken; small books made here for what the writer must keep out or turn
// into the book's own.
#include "mobi/mobi_book.h"
#include "mobi/mobi_markup.h"
#include "mobi_fixture.h"
#include "testdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace lectorn {
namespace {

std::string Formats(const std::string& name) {
    return test::TestData("formats/") + name;
}

// The words of the HTML's body, tags left out and blanks collapsed.
std::string BodyWords(const std::string& html) {
    std::string words;
    // A blank seen before a tag is remembered across it, so the words on both sides stay apart. A
    // tag by itself adds no blank: words parted by nothing but a line break tag run together.
    // Entities are left as written.
    bool tag = false, blank = false;
    // Without a body tag find returns npos, the loop does not run and the result is empty.
    for (std::size_t i = html.find("<body"); i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<' || c == '>') {
            tag = c == '<';
            continue;
        }
        if (tag)
            continue;
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            blank = true;
            continue;
        }
        // A blank is written just ahead of the next visible character, which collapses runs and
        // drops leading and trailing ones.
        if (blank && !words.empty())
            words += ' ';
        blank = false;
        words += c;
    }
    return words;
}

// Finds the anchors that have name as their first attribute. A set is enough, as the test asks
// whether a target exists and not how often.
std::set<std::string> Anchors(const std::string& html) {
    std::set<std::string> names;
    static const std::regex anchor("<a name=\"([^\"]*)\"");
    for (std::sregex_iterator it(html.begin(), html.end(), anchor), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

// Targets of links inside the book, in text order with repeats kept. The # in the pattern leaves
// outer links out, and a bare # gives an empty target.
std::vector<std::string> LinkTargets(const std::string& html) {
    std::vector<std::string> targets;
    static const std::regex href("href=\"#([^\"]*)\"");
    for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it)
        targets.push_back((*it)[1]);
    return targets;
}

struct TExpected {
    const char* File;
    const char* Title;
    std::vector<std::string> Authors;
    std::size_t Contents;
    std::vector<std::string> FirstEntries; // the contents' first entries
    int Levels;                            // levels of the contents' nesting
    const char* Heading;                   // the heading the first words follow
    const char* FirstWords;
    std::size_t Pictures;
};

// Both the details test and the link test walk this table, so a row added here needs its file
// under formats/ and has its links checked too. A book without contents has 0 entries, no first
// entries and 0 levels.
const TExpected kBooks[] = {
    {"moby-dick.mobi",
     "Moby-Dick",
     {"Herman Melville"},
     141,
     {"Moby-Dick", "Original Transcriber’s Notes:", "ETYMOLOGY."},
     1,
     "CHAPTER 1. LOOMINGS.",
     "Call me Ishmael. Some years ago—never mind how long precisely—having little or",
     2},
    {"moby-dick.azw3",
     "Moby-Dick",
     {"Herman Melville"},
     141,
     {"Moby-Dick", "Original Transcriber’s Notes:", "ETYMOLOGY."},
     1,
     "Chapter 1. Loomings.",
     "Call me Ishmael. Some years ago—never mind how long precisely—having little or",
     2},
    {"war-of-the-worlds.mobi",
     "The War of the Worlds",
     {"H. G. Wells"},
     32,
     {"Title", "About", "Part 1 - The Coming of the Martians"},
     1,
     "The Eve of the War",
     "No one would have believed in the last years of the nineteenth",
     2},
    {"peter-rabbit.mobi",
     "The Tale of Peter Rabbit",
     {"Beatrix Potter"},
     0,
     {},
     0,
     "The Project Gutenberg EBook of The Tale of Peter Rabbit, by Beatrix Potter",
     "Once upon a time there were four little Rabbits, and their names",
     28},
    {"childrens-literature.azw3",
     "Children's Literature: A Textbook of Sources for Teachers and Teacher-Training Classes",
     {"Charles Madison Curry", "Erle Elsworth Clippinger"},
     31,
     {"SECTION IV FAIRY STORIES—MODERN FANTASTIC TALES", "BIBLIOGRAPHY", "INTRODUCTORY"},
     4,
     "INTRODUCTORY",
     "The difficulties of classification are very apparent here, and once more it",
     1},
    {"wasteland.azw3",
     "The Waste Land",
     {"T.S. Eliot"},
     6,
     {"I. THE BURIAL OF THE DEAD", "II. A GAME OF CHESS", "III. THE FIRE SERMON"},
     1,
     "I. THE BURIAL OF THE DEAD",
     "April is the cruellest month, breeding Lilacs out of the dead land,",
     0},
};

TEST(MobiBooks, EachOpensWithItsDetailsContentsWordsAndPictures) {
    LECTORN_NEEDS_TESTDATA();
    for (const TExpected& e : kBooks) {
        SCOPED_TRACE(e.File);
        const TMobiBook book = ReadMobiBook(Formats(e.File));
        EXPECT_EQ(book.Metadata.Title, e.Title);
        EXPECT_EQ(book.Metadata.Authors, e.Authors);
        EXPECT_EQ(book.Metadata.Language, "en");
        ASSERT_EQ(book.Contents.size(), e.Contents);
        // Starts at -1 so that a book without contents comes to 0 levels. Levels count from 0, so
        // a deepest entry of 3 means 4 levels.
        int deepest = -1;
        for (std::size_t i = 0; i < book.Contents.size(); ++i) {
            if (i < e.FirstEntries.size()) {
                EXPECT_EQ(book.Contents[i].Title, e.FirstEntries[i]);
            }
            deepest = std::max(deepest, book.Contents[i].Level);
        }
        EXPECT_EQ(deepest + 1, e.Levels);
        const std::string words = BodyWords(book.Html);
        // The first words are sought from the heading on, so a copy of them ahead of it does not
        // count. They need not follow at once, which leaves room for a heading that is first met
        // in a printed list of chapters.
        const std::size_t heading = words.find(e.Heading);
        ASSERT_NE(heading, std::string::npos);
        EXPECT_NE(words.find(e.FirstWords, heading), std::string::npos);
        EXPECT_EQ(book.Pictures.size(), e.Pictures);
        EXPECT_FALSE(book.Cover.empty());
        // Each picture is one of the book's, by a name of its own file, shown by the text.
        for (const auto& [name, bytes] : book.Pictures) {
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix check.
            EXPECT_EQ(name.rfind(Formats(e.File) + "!/image", 0), 0u) << name;
            EXPECT_NE(book.Html.find("src=\"" + name + "\""), std::string::npos) << name;
            // Catches a picture that came out empty or as a stub.
            EXPECT_GT(bytes.size(), 1000u);
        }
    }
    // Publisher, date and description have no column in the table, so one book that carries them
    // is read again.
    const TMobiBook withDetails = ReadMobiBook(Formats("war-of-the-worlds.mobi"));
    EXPECT_EQ(withDetails.Metadata.Publisher, "Feedbooks");
    EXPECT_EQ(withDetails.Metadata.Date, "1898-01-15");
    EXPECT_EQ(withDetails.Metadata.Description.rfind("The War of the Worlds (1898)", 0), 0u);
    EXPECT_NE(withDetails.Html.find("<title>The War of the Worlds - H. G. Wells</title>"),
              std::string::npos);
    EXPECT_NE(withDetails.Html.find("<meta name=\"publisher\" content=\"Feedbooks\">"),
              std::string::npos);
}

// filepos and kindle:pos links, and the contents' entries, all lead to anchors of the book;
// a note's link back into an earlier file lands before the line it came from.
TEST(MobiBooks, EveryLinkAndContentsEntryLandsOnAnAnchor) {
    LECTORN_NEEDS_TESTDATA();
    for (const TExpected& e : kBooks) {
        SCOPED_TRACE(e.File);
        const TMobiBook book = ReadMobiBook(Formats(e.File));
        const std::set<std::string> anchors = Anchors(book.Html);
        std::size_t links = 0;
        for (const std::string& target : LinkTargets(book.Html)) {
            // A link cut down to a bare # has an empty target and fails here, unless an anchor has
            // an empty name.
            EXPECT_TRUE(anchors.count(target)) << target;
            ++links;
        }
        for (const TMobiTocEntry& entry : book.Contents)
            EXPECT_TRUE(anchors.count(entry.Anchor)) << entry.Title << " " << entry.Anchor;
        if (std::string(e.File) == "wasteland.azw3") {
            // A fixed count, because the loop above would also pass on a book whose links had all
            // been lost.
            EXPECT_EQ(links, 106u);
            const std::size_t back = book.Html.find("\">Line 20.</a>");
            ASSERT_NE(back, std::string::npos);
            // Goes from the end of the link's tag back to its own href. The pattern is 7
            // characters long, so the sum is where the target's name begins, and the next quote
            // ends it.
            const std::size_t href = book.Html.rfind("href=\"#", back) + 7;
            const std::string target = book.Html.substr(href, book.Html.find('"', href) - href);
            const std::size_t anchor = book.Html.find("<a name=\"" + target + "\"");
            // A target without an anchor gives npos, the largest value, and fails this check. The
            // two lines of the poem enclose the place where the anchor must stand.
            EXPECT_LT(anchor, book.Html.find("Out of this stony rubbish?"));
            EXPECT_GT(anchor, book.Html.find("What are the roots that clutch"));
        }
    }
}

TEST(MobiBooks, MalformedOnesAreRefusedOrOpenWithoutWhatIsBroken) {
    LECTORN_NEEDS_TESTDATA();
    for (const auto& r : test::kRefusedSamples) {
        // A book that opens is marked as a failure without ending the loop, while an exception of
        // another type escapes and fails the test. Messages are compared by their start, which
        // leaves the reason in brackets open.
        try {
            (void)ReadMobiBook(Formats(r.File));
            ADD_FAILURE() << r.File << " opened";
        } catch (const EMobiError& e) {
            EXPECT_EQ(e.Message.rfind(r.Message, 0), 0u) << e.Message;
        }
    }
    // An EXTH header claiming 4 GB is passed over: the text opens without the details.
    const TMobiBook book = ReadMobiBook(Formats("huge-exth.azw3"));
    // The title, contents and text come through while the authors, an EXTH detail, are gone.
    EXPECT_EQ(book.Metadata.Title, "The Waste Land");
    EXPECT_TRUE(book.Metadata.Authors.empty());
    EXPECT_EQ(book.Contents.size(), 6u);
    EXPECT_NE(BodyWords(book.Html).find("April is the cruellest month"), std::string::npos);
}

// A small old-format book: its text's links, pictures and details become the book's own, and
// nothing of it can reach the disk or run.
TEST(MobiBooks, AnOldFormatBookIsWrittenAsTheBooksOwnHtml) {
    test::TKf7Book kf7;
    // The text mixes what must vanish (the guide, the script, the include comment, the click
    // handler, names of local files) with what must stay (the style, the web link, the letters
    // outside ASCII).
    kf7.Text = "<html><head><guide><reference type=\"toc\" filepos=0000000099 /></guide>"
               "<style>p { color: red }</style></head><body>"
               "<p>Caf\xE9 \x80 <a filepos=0000000600>on</a> <img recindex=\"00001\"></p>"
               "<script>alert(1)</script><!--#include file=\"/etc/passwd\" -->"
               "<p onclick=\"x()\" background=\"/etc/x.png\"><a href=\"file:///etc/passwd\">f</a>"
               "<a href=\"javascript:x()\">j</a><a href=\"http://example.org/\">w</a>"
               "<img src=\"/home/user/secret.jpg\"><img recindex=\"00002\"><img recindex=\"9\">"
               "</p>";
    // Blanks fill the text up to byte 600, so the next paragraph starts just where the link above
    // points. The mark-up before it has to stay shorter than that, or resize would cut it.
    kf7.Text.resize(600, ' ');
    kf7.Text += "<p>There</p></body></html>";
    // In this code page é and € take one byte each, against two and three in UTF-8, so an offset
    // counted after conversion would find the last paragraph at 603 and not at 600.
    kf7.Cp1252 = true;
    // recindex counts from 1: 00001 is the JPEG, 00002 a record that is no image, and 9 lies past
    // the end.
    kf7.Resources = {test::SmallJpeg(40, 30), "FONT not a picture"};
    // Tag 100 comes twice, one record for each author, and has to give both in order. Tag 503
    // holds a title other than the header's "A Small Book" and is the one expected below.
    kf7.Exth = {{100, "Ann Author"},         {100, "Bo Writer"}, {101, "Small Press"},
                {104, "9780000000000"},      {524, "de"},        {503, "The Small Book"},
                {103, "About a small book."}};
    // The book is handed over as bytes; the path supplies the start of the pictures' names.
    const TMobiBook book = ReadMobiBook(test::MakeKf7(kf7), "/books/small.mobi");
    EXPECT_FALSE(book.Kf8);
    EXPECT_EQ(book.Metadata.Title, "The Small Book");
    EXPECT_EQ(book.Metadata.Authors, (std::vector<std::string>{"Ann Author", "Bo Writer"}));
    EXPECT_EQ(book.Metadata.Publisher, "Small Press");
    EXPECT_EQ(book.Metadata.Isbn, "9780000000000");
    EXPECT_EQ(book.Metadata.Description, "About a small book.");
    const std::string& html = book.Html;
    EXPECT_NE(html.find("<meta name=\"isbn\" content=\"9780000000000\">"), std::string::npos);
    EXPECT_NE(html.find("Caf\xC3\xA9 \xE2\x82\xAC"), std::string::npos); // é and € in UTF-8
    EXPECT_NE(html.find("p { color: red }"), std::string::npos);
    // The link lands where its offset is, counted in the book's own bytes: before the
    // paragraph at byte 600.
    EXPECT_NE(html.find("<a href=\"#fp600\">on</a>"), std::string::npos);
    EXPECT_NE(html.find("<a name=\"fp600\"></a><p>There"), std::string::npos);
    const std::string picture = "/books/small.mobi!/image00001.jpg";
    // Two resources went in, but the FONT record must not become a picture.
    ASSERT_EQ(book.Pictures.size(), 1u);
    EXPECT_EQ(book.Pictures.count(picture), 1u);
    EXPECT_NE(html.find("<img src=\"" + picture + "\">"), std::string::npos);
    // A record that is no picture, one the book lacks, and a file's name show as missing.
    EXPECT_EQ(std::count(html.begin(), html.end(), '\0'), 0);
    EXPECT_EQ(html.find("secret"), std::string::npos);
    EXPECT_NE(html.find("<img src=\"\"><img src=\"\"><img src=\"\">"), std::string::npos);
    // The whole HTML is searched, head included, so the words inside a dropped element have to go
    // along with its tags.
    for (const char* gone :
         {"alert", "include", "onclick", "background", "/etc/", "javascript", "guide"})
        EXPECT_EQ(html.find(gone), std::string::npos) << gone;
    // Links to a file or a script keep their words but lose their target, while the web link is
    // left as it was.
    EXPECT_NE(html.find("<a href=\"#\">f</a><a href=\"#\">j</a>"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"http://example.org/\">w</a>"), std::string::npos);
}

TEST(MobiBooks, LockedAndBrokenSmallBooksAreRefusedByName) {
    test::TKf7Book kf7;
    kf7.Text = "<p>Secret words</p>";
    // Both types have to be refused, and the message gives the file's name without its folder.
    for (std::uint16_t encryption : {1, 2}) {
        kf7.Encryption = encryption;
        try {
            (void)ReadMobiBook(test::MakeKf7(kf7), "/books/locked.azw");
            ADD_FAILURE() << "opened";
        } catch (const EMobiError& e) {
            EXPECT_EQ(e.Message, "This book is locked (DRM) and can't be opened: locked.azw");
        }
    }
    kf7.Encryption = 0;
    const std::string whole = test::MakeKf7(kf7);
    // The whole book is 391 bytes: 96 of database header and table, 276 of record 0 and 19 of
    // text. The cuts leave nothing, a part of the database name, 4 bytes of record 0 and 99 bytes
    // of it, so none of them reaches the text.
    for (std::size_t size : {std::size_t(0), std::size_t(10), std::size_t(100), whole.size() / 2}) {
        SCOPED_TRACE(size);
        try {
            // Either outcome passes: the book opens without the words that were cut away, or it is
            // refused as damaged under the file's name.
            const TMobiBook book = ReadMobiBook(whole.substr(0, size), "cut.mobi");
            EXPECT_EQ(book.Html.find("Secret"), std::string::npos);
        } catch (const EMobiError& e) {
            EXPECT_EQ(e.Message.rfind("This book is damaged and can't be opened: cut.mobi (", 0),
                      0u)
                << e.Message;
        }
    }
}

// The writer reads mark-up as it comes, broken or not, in one pass.
TEST(MobiMarkup, TagsAreWrittenCleanWhateverTheText) {
    // Names come out in lower case and attribute values in double quotes, with a quote inside a
    // value escaped. A self-closed div gets an end tag, br stands alone, and stray end tags of img
    // and br are dropped. A less-than sign that starts no tag becomes an entity, while a tag or
    // comment left open swallows the rest of the text. The head, svg and object go together with
    // their contents, and xml:lang is dropped where lang stays.
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"<P CLASS=x>One<BR/>two</P>", "<p class=\"x\">One<br>two</p>"},
        {"<div id='a\"b'/>after", "<div id=\"a&quot;b\"></div>after"},
        {"a < b <3 c", "a &lt; b &lt;3 c"},
        {"<p \"onclick=x() title=t>x", "<p title=\"t\">x"},
        {"text<p class=\"never closed>more", "text"},
        {"text<p", "text"},
        {"<!-- a comment <p>inside --><p>out</p><!-- unclosed", "<p>out</p>"},
        {"<?xml version=\"1.0\"?><!DOCTYPE html><p>x</p>", "<p>x</p>"},
        {"<head><title>T</title><meta charset=utf-8></head><body bgcolor=red><p>x</p></body>",
         "<p>x</p>"},
        {"<p>a<mbp:pagebreak/>b</p><svg><text>drawn</text></svg>", "<p>ab</p>"},
        {"<p>x</img></br></p>", "<p>x</p>"},
        {"<object><param name=a>hidden</object>shown", "shown"},
        {"<p xml:lang=en epub:type=z lang=en>x</p>", "<p epub:type=\"z\" lang=\"en\">x</p>"},
    };
    for (const auto& c : cases) {
        // A new part for each row, so Body holds that row's output alone; the empty hooks place no
        // anchors.
        TMarkupPart part;
        WriteMarkup(c.In, {}, part);
        EXPECT_EQ(part.Body, c.Out) << c.In;
    }
    // An anchor placed inside a tag lands right after it; one past the end, at the end.
    const std::vector<std::pair<std::size_t, std::string>> anchors = {{3, "in"}, {99, "end"}};
    TMarkupHooks hooks;
    // The hooks take a pointer to the list, so the list has to outlive the call.
    hooks.PlacedAnchors = &anchors;
    TMarkupPart part;
    WriteMarkup("<p class=x>text</p>", hooks, part);
    EXPECT_EQ(part.Body, "<p class=\"x\"><a name=\"in\"></a>text</p><a name=\"end\"></a>");
}

} // namespace
} // namespace lectorn
