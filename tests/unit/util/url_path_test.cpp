/*
 * Checks how a name found in a book becomes a file path: UrlToLocalPath removes the file scheme,
 * decodes percent escapes and turns backslashes into slashes, while UrlToServerPath puts a root
 * folder before names that start with a slash.
 */
#include "util/url_path.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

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

TEST(UrlToServerPath, PutsTheRootBeforeRootRelativeNames) {
    EXPECT_EQ(UrlToServerPath("/images/a.gif", "/srv/site"), "/srv/site/images/a.gif");
    // A relative name is returned without the root, and an empty name stays empty instead of
    // becoming the root folder.
    EXPECT_EQ(UrlToServerPath("images/a.gif", "/srv/site"), "images/a.gif");
    EXPECT_EQ(UrlToServerPath("", "/srv/site"), "");
}

} // namespace
} // namespace lectorn
