// Comic books: the natural order of their pages, which entries are pages, ComicInfo.xml's
// details, the test data's books as SOURCE.md describes them, and the malformed ones refused
// without a big allocation or a file written.
#include "builder/builder.h"
#include "comic/comic_book.h"
#include "comic_fixture.h"
#include "document/section.h"
#include "images/image_obj.h"
#include "testdata.h"
#include "unit/epub/epub_fixture.h"
#include "util/limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace lectorn {
namespace {

namespace fs = std::filesystem;

// Gives the path of a test book by its name alone. The tests that call it state their need of the
// test data first.
std::string Formats(const std::string& name) {
    return test::TestData("formats/" + name);
}

TEST(ComicPages, NaturalOrderTakesNumbersByValueAndFoldersWhole) {
    // Neighbours each pin one rule. With equal values the longer spelling goes first (01 before
    // 1). Folder names are compared whole: byte by byte "ch1 extra/" would come before "ch1/",
    // since a space sorts below a slash. Case does not count, so "Chapter 2" precedes "chapter
    // 10". The last two numbers exceed the 64-bit maximum, 18446744073709551615, so a comparison
    // that read them into an integer could not tell them apart.
    const std::vector<std::string> ordered = {"01.jpg",
                                              "1.jpg",
                                              "ch1/page1.jpg",
                                              "ch1/page2.jpg",
                                              "ch1 extra/page1.jpg",
                                              "ch1-b/page1.jpg",
                                              "Chapter 2/x.jpg",
                                              "chapter 10/x.jpg",
                                              "page1.jpg",
                                              "Page2.jpg",
                                              "page2a.jpg",
                                              "page10.jpg",
                                              "page0011.jpg",
                                              "page99999999999999999998.jpg",
                                              "page99999999999999999999.jpg"};
    // Both directions are asked, since a comparison that said true either way would pass the first
    // check alone.
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_TRUE(NaturalLess(ordered[i], ordered[i + 1])) << ordered[i] << " " << ordered[i + 1];
        EXPECT_FALSE(NaturalLess(ordered[i + 1], ordered[i])) << ordered[i];
    }
    // A name is not less than itself: std::sort requires this of its comparison.
    EXPECT_FALSE(NaturalLess("page1.jpg", "page1.jpg"));
    std::vector<std::string> shuffled = ordered;
    // The fixed seed repeats the same shuffle on each run. The sort also compares names that are
    // not neighbours in the list, and as no two of them tie, only one result is right.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::sort(shuffled.begin(), shuffled.end(), NaturalLess);
    EXPECT_EQ(shuffled, ordered);
}

TEST(ComicPages, OnlyPicturesOutsideMacFoldersArePages) {
    // The last extension decides, in any case, and needs a dot before it: "p.jpg.txt" and plain
    // "jpg" fail. The Mac folder must match as a whole folder name, so "not__MACOSX" is an
    // ordinary one, and a file name that starts with a dot is no page.
    const struct {
        const char* Name;
        bool Page;
    } cases[] = {{"page1.jpg", true},       {"a/b/PAGE.JPEG", true},
                 {"p.png", true},           {"p.Gif", true},
                 {"p.bmp", true},           {"p.jpegs", false},
                 {"readme.txt", false},     {"ComicInfo.xml", false},
                 {"folder/", false},        {"jpg", false},
                 {"p.jpg.txt", false},      {"__MACOSX/a/._p.jpg", false},
                 {"__macosx/p.jpg", false}, {"a/._p.jpg", false},
                 {".hidden.png", false},    {"not__MACOSX/p.jpg", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPageEntry(c.Name), c.Page) << c.Name;
    // An anchor after the name is ignored, while a name that is nothing but the extension is no
    // comic.
    EXPECT_TRUE(IsComicFile("/b/x.CBZ#page-3"));
    EXPECT_FALSE(IsComicFile("/b/x.cbz.txt"));
    EXPECT_FALSE(IsComicFile(".cbz"));
}

TEST(ComicInfoXml, GivesTheDetailsAndRefusesADtd) {
    // The sample repeats Bo Writer in two roles, to be listed once, and names an inker, who is not
    // counted among the authors.
    const auto info = ParseComicInfo(R"(<?xml version="1.0"?>
<ComicInfo><Title> The  Title </Title><Series>Tales</Series><Number>3</Number>
<Writer>Ann Author, Bo Writer</Writer><Penciller>Bo Writer, Cy Artist</Penciller>
<Inker>Di Inker</Inker><Year>1999</Year><Month>7</Month><Day>4</Day>
<Summary>One <b>bold</b> line.</Summary><LanguageISO>fr</LanguageISO><PageCount>12</PageCount>
<Pages><Page Image="0"/><Page Image="2" Type="FrontCover"/></Pages></ComicInfo>)");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Title, "The Title");
    EXPECT_EQ(info->Series, "Tales #3");
    EXPECT_EQ(info->Authors, (std::vector<std::string>{"Ann Author", "Bo Writer", "Cy Artist"}));
    EXPECT_EQ(info->Year, "1999");
    // Month 7 and day 4 are padded to two digits.
    EXPECT_EQ(info->Date, "1999-07-04");
    // Text inside the nested tag goes with the tag, and the two spaces left around it become one.
    EXPECT_EQ(info->Summary, "One line.");
    EXPECT_EQ(info->Language, "fr");
    EXPECT_EQ(info->PageCount, 12);
    // The cover comes from the Image number of the page typed FrontCover, not from that page's
    // place in the list, which would give 1.
    EXPECT_EQ(info->CoverPage, 2);

    // A DTD could declare entities: a ComicInfo has none, so the file says nothing.
    EXPECT_FALSE(ParseComicInfo("<!DOCTYPE ComicInfo [<!ENTITY a \"aaaa\">]>"
                                "<ComicInfo><Title>&a;</Title></ComicInfo>"));
    // Another root element gives nothing, even with a Title inside it.
    EXPECT_FALSE(ParseComicInfo("<Other><Title>x</Title></Other>"));
    EXPECT_FALSE(ParseComicInfo("not xml"));
    // What comes before a fault stands; the details are cut to a sane length.
    const auto cut =
        ParseComicInfo("<ComicInfo><Title>Kept</Title><Series>" +
                       std::string(kMaxBookDetailBytes + 10, 'x') + "</Series><Year>19</Oops>");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Title, "Kept");
    // The series is 10 bytes over the limit and is cut to exactly the limit, not dropped.
    EXPECT_EQ(cut->Series.size(), std::size_t(kMaxBookDetailBytes));
}

// What SOURCE.md gives for each comic book of the test data.
TEST(ComicBooks, TheTestBooksHaveTheirPagesInOrderAndTheirDetails) {
    LECTORN_NEEDS_TESTDATA();
    std::vector<std::string> peter;
    // Pages 5 and 15 are PNGs among JPEGs: the number orders them, whatever the extension.
    for (int n = 1; n <= 20; ++n)
        peter.push_back("page" + std::to_string(n) + (n == 5 || n == 15 ? ".png" : ".jpg"));
    const TComicBook rabbit = ReadComicBook(Formats("peter-rabbit-pictures.cbz"));
    EXPECT_EQ(rabbit.Pages, peter);
    const TComicInfo& info = rabbit.Info;
    EXPECT_EQ(info.Title, "The Tale of Peter Rabbit");
    EXPECT_EQ(info.Series, "Peter Rabbit #1");
    EXPECT_EQ(info.Authors, std::vector<std::string>{"Beatrix Potter"});
    EXPECT_EQ(info.Year, "1902");
    EXPECT_EQ(info.Publisher, "Frederick Warne & Co.");
    EXPECT_EQ(info.Language, "en");
    EXPECT_EQ(info.PageCount, 20);
    EXPECT_EQ(info.CoverPage, 0);
    EXPECT_NE(rabbit.Html.find("<title>The Tale of Peter Rabbit - Beatrix Potter</title>"),
              std::string::npos);

    const TComicBook mixed = ReadComicBook(Formats("mixed-pages.cbz"));
    EXPECT_EQ(mixed.Pages, (std::vector<std::string>{"Chapter 1/01.jpg", "Chapter 1/02.gif",
                                                     "Chapter 1/03-04.jpg", "Chapter 1/05.png",
                                                     "Chapter 1/06.jpg"}));
    // The details stay empty when the book gives none; only the HTML title falls back to the
    // file's name without its extension.
    EXPECT_TRUE(mixed.Info.Title.empty());
    EXPECT_NE(mixed.Html.find("<title>mixed-pages</title>"), std::string::npos);
}

// The book's HTML: one picture a page, each at its page's anchor, fitted to the column.
TEST(ComicBooks, EachPageIsOnePictureFittedToTheColumn) {
    // The pages are stored in the wrong order and hold no real picture data, so this also shows
    // that building the book does not need to decode them.
    const std::string zip =
        test::MakeZip({{"b/page10.png", "x"},
                       {"b/page2.jpg", "x"},
                       {"notes.txt", "not a page"},
                       {"ComicInfo.xml", "<ComicInfo><Title>T</Title></ComicInfo>"}});
    const auto container = TEpubContainer::OpenMemory(zip, ComicContainerRules());
    const TComicBook book = ReadComicBook(*container, "/c/x.cbz");
    EXPECT_EQ(book.Pages, (std::vector<std::string>{"b/page2.jpg", "b/page10.png"}));
    // The number is the place in reading order, counted from 1, not the one in the entry's name:
    // page 2 here is "b/page10.png".
    EXPECT_EQ(ComicPageSource("/c/x.cbz", 2), "/c/x.cbz!/page-2");
    EXPECT_EQ(ComicPageOfSource("/c/x.cbz", "/c/x.cbz!/page-2"), 2);
    // Only the exact spelling that ComicPageSource gives leads back to a page: another book, a
    // leading zero, a missing number, an entry's own path and the bare book are all turned down.
    for (const char* other : {"/c/y.cbz!/page-2", "/c/x.cbz!/page-02", "/c/x.cbz!/page-",
                              "/c/x.cbz!/b/page2.jpg", "/c/x.cbz"})
        EXPECT_FALSE(ComicPageOfSource("/c/x.cbz", other)) << other;

    TSectionList doc;
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    TAnchorList anchors;
    const TParseResult parsed = ParseHtmlBuffer(doc, anchors, book.Html);
    EXPECT_EQ(parsed.ParsedTitle, U"T");
    EXPECT_TRUE(doc.FitPictures);
    std::vector<std::u32string> sources;
    for (std::size_t i = 0; i < doc.Count(); ++i)
        if (auto* section = dynamic_cast<TSection*>(doc[i]))
            for (const auto& img : section->InlineImages())
                sources.push_back(static_cast<TImageObj&>(*img).SrcName);
    EXPECT_EQ(sources, (std::vector<std::u32string>{U"/c/x.cbz!/page-1", U"/c/x.cbz!/page-2"}));
    // The anchor's digit is made by adding to U'0', which works for pages 1 to 9 only.
    for (int page : {1, 2})
        EXPECT_TRUE(anchors.count(U"PAGE-" + std::u32string(1, char32_t(U'0' + page))));

    // A book without pictures is refused with the reason.
    const auto empty =
        TEpubContainer::OpenMemory(test::MakeZip({{"readme.txt", "x"}}), ComicContainerRules());
    try {
        ReadComicBook(*empty, "/c/e.cbz");
        ADD_FAILURE() << "a comic book without pages opened";
    } catch (const EEpubError& e) {
        EXPECT_NE(std::string(e.what()).find("no pages"), std::string::npos) << e.what();
    }
}

// SOURCE.md's malformed comic books: each refused with a message that names the problem,
// without inflating what an entry claims and without writing a file anywhere.
TEST(ComicBooks, MalformedOnesAreRefusedWithoutABigAllocationOrAFileWritten) {
    LECTORN_NEEDS_TESTDATA();
    // The process id keeps test runs at the same time apart. Leftovers are removed first because
    // copy_file fails when its target exists.
    const fs::path folder = fs::temp_directory_path() / ("lectorn-cbz-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "books");
    // Taken before the first book: the peak never falls, so the later difference is what these
    // books added to it.
    const long peak = test::PeakResidentBytes();
    for (const auto& c : test::kMalformedComics) {
        SCOPED_TRACE(c.File);
        // The copy sits one folder down, so that "../evil.jpg" written beside it would land in the
        // folder listed below.
        const fs::path copy = folder / "books" / c.File;
        fs::copy_file(Formats(c.File), copy);
        try {
            ReadComicBook(copy.string());
            ADD_FAILURE() << "opened";
        } catch (const EEpubError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
            // Comics are opened by the EPUB container's code and share its exception, but the
            // message must not call the book an EPUB.
            EXPECT_EQ(std::string(e.what()).find("EPUB"), std::string::npos) << e.what();
        }
    }
    EXPECT_LT(test::PeakResidentBytes() - peak, 64L << 20);
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(entry.path().lexically_relative(folder).string());
    // Directory iteration has no set order. Sorted, "zip-bomb-512mib" comes before "zip-bomb.cbz",
    // as '-' is below '.'.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"books", "books/path-traversal.cbz",
                                               "books/zip-bomb-512mib.cbz", "books/zip-bomb.cbz"}));
    fs::remove_all(folder);
}

// A comic of more pages than are shown opens with the first ones and says so.
TEST(ComicBooks, PagesBeyondTheLimitAreLeftOutWithANotice) {
    std::vector<test::TZipEntry> entries;
    // Stored from the highest number down, so the two entries past the limit are p2 and p1. The
    // cut comes before the sorting: were it the other way round, p1 would be the first page.
    for (int n = kMaxComicPages + 2; n >= 1; --n)
        entries.push_back({"p" + std::to_string(n) + ".jpg", ""});
    const auto container =
        TEpubContainer::OpenMemory(test::MakeZip(entries), ComicContainerRules());
    const TComicBook book = ReadComicBook(*container, "/c/x.cbz");
    ASSERT_EQ(book.Pages.size(), std::size_t(kMaxComicPages));
    EXPECT_EQ(book.Pages.front(), "p3.jpg"); // the first in the container's order are kept
    // The count must hold before the notice is read; the same text has to appear in the HTML,
    // where the reader sees it.
    ASSERT_EQ(book.Notices.size(), 1u);
    EXPECT_NE(book.Html.find(book.Notices[0]), std::string::npos);
}

} // namespace
} // namespace lectorn
