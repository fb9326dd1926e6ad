/*
 * Exercises the functions that turn the names found in books into file names, and those that join
 * and split compound names. URL decoding and the server root are checked first, then the "#"
 * anchor, then the "!/" mark between a book and an entry inside it. The expectations compare
 * returned values only, so no file has to exist.
 */
#include "util/url_path.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

// Decoding starts over after a replaced escape: "a%2541" becomes "a%41" and then "aA". An escape
// at the very start, one cut short or one with bad digits leaves the rest as it stands.
TEST(UrlToLocalPath, DecodesEscapesAndStripsTheScheme) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"file:///home/Reader/My%20Book.htm", "/home/Reader/My Book.htm"},
        {"FILE:///home/a.htm", "/home/a.htm"},
        {"file://books/a.htm", "books/a.htm"},
        {"file:///C|/Books/My%20Book.htm", "/C:/Books/My Book.htm"},
        {"Chapter%201/Story.HTM", "Chapter 1/Story.HTM"}, // case kept
        {"C:\\Books\\Story.htm", "C:/Books/Story.htm"},
        {"Story.htm", "Story.htm"},
        {"%41bc", "%41bc"},     // "%" first: no decoding
        {"a%4", "a%4"},         // too short
        {"a%zz%41", "a%zz%41"}, // a bad escape stops decoding
        {"a%2541", "aA"},       // decoded again from the start
        {"caf%C3%A9.htm", "caf\xC3\xA9.htm"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlToLocalPath(c.name), c.expected) << c.name;
}

// Only a leading slash brings the root in; relative and empty names come back unchanged.
TEST(UrlToServerPath, PutsTheRootBeforeRootRelativeNames) {
    EXPECT_EQ(UrlToServerPath("/images/a.gif", "/srv/site"), "/srv/site/images/a.gif");
    EXPECT_EQ(UrlToServerPath("images/a.gif", "/srv/site"), "images/a.gif");
    EXPECT_EQ(UrlToServerPath("", "/srv/site"), "");
}

TEST(SplitAnchor, CutsAtTheFirstHash) {
    struct Case {
        const char* name;
        const char* file;
        const char* anchor;
    } cases[] = {
        {"book.htm#ch2", "book.htm", "ch2"},
        {"#top", "", "top"}, // within the page
        {"book.htm", "book.htm", ""},
        {"book.htm#", "book.htm", ""},
        {"a#b#c", "a", "b#c"}, // the anchor keeps later marks
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const TAnchoredName split = SplitAnchor(c.name);
        EXPECT_EQ(split.File, c.file) << c.name;
        EXPECT_EQ(split.Anchor, c.anchor) << c.name;
    }
    EXPECT_EQ(AnchoredName("book.htm", "ch2"), "book.htm#ch2");
    EXPECT_EQ(AnchoredName("book.htm", ""), "book.htm");
}

// An empty book adds no mark, while an empty entry still gets one. Splitting needs the full "!/",
// so a name ending in "!" alone yields nothing.
TEST(PartName, JoinsAndSplitsAtTheFirstMark) {
    EXPECT_EQ(PartName("/b/book.epub", "OPS/a.xhtml"), "/b/book.epub!/OPS/a.xhtml");
    EXPECT_EQ(PartName("", "OPS/a.xhtml"), "OPS/a.xhtml");
    EXPECT_EQ(PartName("/b/book.epub", ""), "/b/book.epub!/");
    const auto split = SplitPartName("/b/x!/book.epub!/OPS/a!/b.xhtml");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->Book, "/b/x");
    EXPECT_EQ(split->Entry, "book.epub!/OPS/a!/b.xhtml");
    EXPECT_FALSE(SplitPartName("/b/book.epub"));
    EXPECT_FALSE(SplitPartName("/b/book!"));
}

} // namespace
} // namespace lectorn
