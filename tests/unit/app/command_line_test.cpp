#include "app/command_line.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

// An unquoted path arrives split at its blanks and is joined again with single ones. No arguments
// still mean Run, with an empty path.
TEST(CommandLine, JoinsUnquotedPathsAndReadsFileUrls) {
    struct Case {
        std::vector<std::string> args;
        std::string book;
    } cases[] = {
        {{}, ""},
        {{"/home/r/My", "Books/a", "b.htm"}, "/home/r/My Books/a b.htm"},
        {{"\"/home/r/My Books/a.htm\""}, "/home/r/My Books/a.htm"},
        {{"file:///home/r/My%20Book.htm"}, "/home/r/My Book.htm"},
        {{"  story.txt "}, "story.txt"},
    };
    for (const Case& c : cases) {
        const TCommandLine cmd = ParseCommandLine(c.args);
        EXPECT_EQ(cmd.Action, TCommandAction::Run);
        EXPECT_EQ(cmd.BookPath, c.book);
    }
    EXPECT_EQ(ParseCommandLine({"--help"}).Action, TCommandAction::Help);
    EXPECT_EQ(ParseCommandLine({"--version"}).Action, TCommandAction::Version);
}

TEST(CommandLine, APositionForTheWindowAndBooksThatLookLikeOptions) {
    // The bare -- ends the options, so a name starting with a dash is taken as the book.
    const TCommandLine placed = ParseCommandLine({"--position", "130,-20", "--", "-h.htm"});
    EXPECT_EQ(placed.Action, TCommandAction::Run);
    ASSERT_TRUE(placed.Position);
    EXPECT_EQ(*placed.Position, std::make_pair(130, -20));
    EXPECT_EQ(placed.BookPath, "-h.htm");
    EXPECT_FALSE(ParseCommandLine({"book.htm"}).Position);
    // A position needs exactly two numbers; too few, too many, letters or an empty value give
    // Error.
    for (const char* bad : {"130", "a,b", "1,2,3", ""})
        EXPECT_EQ(ParseCommandLine({"--position", bad}).Action, TCommandAction::Error) << bad;
    EXPECT_EQ(ParseCommandLine({"--position"}).Action, TCommandAction::Error);
}

TEST(CommandLine, AThumbnailNeedsItsBookPictureAndSize) {
    const TCommandLine cmd =
        ParseCommandLine({"--thumbnail", "file:///b/My%20Book.epub", "/tmp/t.png", "256"});
    EXPECT_EQ(cmd.Action, TCommandAction::Thumbnail);
    EXPECT_EQ(cmd.BookPath, "/b/My Book.epub");
    EXPECT_EQ(cmd.OutFile, "/tmp/t.png");
    EXPECT_EQ(cmd.ThumbnailSize, 256);
    const std::vector<std::string> bad[] = {
        {"--thumbnail"},
        {"--thumbnail", "a.epub", "t.png"},
        {"--thumbnail", "a.epub", "t.png", "0"},
        {"--thumbnail", "a.epub", "t.png", "100000"},
        {"--thumbnail", "a.epub", "t.png", "12px"},
        {"--thumbnail", "a.epub", "t.png", "128", "more"},
        {"--thumbnail", "", "t.png", "128"},
        {"--width", "300", "--thumbnail", "a.epub", "t.png", "128"},
    };
    for (const auto& args : bad) {
        const TCommandLine wrong = ParseCommandLine(args);
        EXPECT_EQ(wrong.Action, TCommandAction::Error) << args.size();
        EXPECT_NE(wrong.Error.find("--thumbnail"), std::string::npos);
    }
}

} // namespace
} // namespace lectorn
