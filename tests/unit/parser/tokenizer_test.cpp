/*
 * Checks the main symbol reader, from folding single characters to long runs, comments, the end of
 * input and include directives. NextChar loads the first character, and repeated NextSymbol calls
 * then yield symbols until symEof. KeepBlanks, the second argument of Symbols and Text, selects
 * preformatted reading, in which spaces stay and line ends read as CR. Tests that need the state
 * between symbols, an exception or an include handler drive a tokenizer by hand.
 */
#include "platform/exceptions.h"
#include "token_helpers.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

using test::Strings;
using test::Symbols;
using test::Text;

TEST(Tokenizer, EveryLineEndFormFoldsToOneCr) {
    // Preformatted reading makes the folded line end visible. CR and LF side by side, in either
    // order, are one line end, while two equal characters are two.
    for (const char* input : {"a\r\nb", "a\n\rb", "a\rb", "a\nb"})
        EXPECT_EQ(Symbols(input, true), Strings({"symText 'a\rb'"})) << input;
    // Two line ends stay two.
    EXPECT_EQ(Symbols("a\r\n\r\nb", true), Strings({"symText 'a\r\rb'"}));
    EXPECT_EQ(Symbols("a\n\nb", true), Strings({"symText 'a\r\rb'"}));
    // TAB becomes a space everywhere, kept in preformatted text.
    EXPECT_EQ(Symbols("a\tb", true), Strings({"symText 'a b'"}));
}

TEST(Tokenizer, BlanksAndLineEndsFoldToOneSpaceOutsidePreformattedText) {
    // A blank run at the end of the input also leaves one space, so "b\n" reads as "b ".
    EXPECT_EQ(Symbols("a \t\r\n  b\n"), Strings({"symText 'a b '"}));
    EXPECT_EQ(Symbols("  a  b  ", true), Strings({"symText '  a  b  '"}));
}

TEST(Tokenizer, BlanksFoldTheSameWhateverFollowsThem) {
    // Runs of plain ASCII are read in bulk; blanks before a comment, an entity, a non-ASCII
    // character or the end of a run must fold as they do one character at a time.
    EXPECT_EQ(Symbols("a  <!-- c -->  b"), Strings({"symText 'a b'"}));
    // An entity is a symbol of its own and splits the text; the folded space before it belongs to
    // the first piece.
    EXPECT_EQ(Symbols("a \r\n &amp; b"), Strings({"symText 'a '", "symText '&'", "symText ' b'"}));
    EXPECT_EQ(Symbols("a \n\xC3\xA9 b"), Strings({"symText 'a \xC3\xA9 b'"}));
    // The 99 letters and one space fill a piece of a hundred. The CR LF and space left over belong
    // to the same blank run, so the next piece must start with "r" and not with a second space.
    EXPECT_EQ(Symbols(std::string(99, 'q') + " \r\n r"),
              Strings({"symText '" + std::string(99, 'q') + " '", "symText 'r'"}));
    EXPECT_EQ(Symbols("x \n\n"), Strings({"symText 'x '"}));
    // Preformatted: every space stays, line ends fold to CR, pieces are still a hundred long.
    EXPECT_EQ(Symbols("a  b \r\n c", true), Strings({"symText 'a  b \r c'"}));
    // In preformatted text the second space counts: the first is the hundredth character of its
    // piece, so the second opens the next one.
    EXPECT_EQ(Symbols(std::string(99, 'q') + "  r", true),
              Strings({"symText '" + std::string(99, 'q') + " '", "symText ' r'"}));
}

TEST(Tokenizer, WhatSeparatesWordsReadsTheSameAtEveryOffset) {
    // Runs are read sixteen bytes at a time: put each kind of separator at every offset of
    // those blocks and across their edges.
    struct Case {
        // A separator and what it must read as in normal and in preformatted text. A tag adds no
        // text in either mode.
        const char* separator;
        const char* folded;
        const char* kept; // preformatted
    } cases[] = {
        {" ", " ", " "},          {"  ", " ", "  "},
        {"\n", " ", "\r"},        {" \r\n ", " ", " \r "},
        {"\t", " ", " "},         {"&amp;", "&", "&"},
        {"<b>", "", ""},          {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
        {"\x7f", "\x7f", "\x7f"},
    };
    for (const Case& c : cases)
        for (int k = 0; k <= 40; ++k) {
            // The k letters in front put the separator at offsets 0 to 40, across the block edges
            // at 16 and 32. The 40 - k letters behind it keep the later ". " at offset 40 plus the
            // separator's length.
            const std::string x(std::size_t(k), 'x'), y(std::size_t(40 - k), 'y');
            const std::string html = x + c.separator + y + ". " + x;
            // Text joins the runs, so a split at a tag or an entity does not show here.
            EXPECT_EQ(Text(html), x + c.folded + y + ". " + x) << k << " " << c.separator;
            EXPECT_EQ(Text(html, true), x + c.kept + y + ". " + x) << k << " " << c.separator;
        }
}

TEST(Tokenizer, CommentsAndDeclarationsVanish) {
    // After "<!--" the comment ends at two dashes and ">", with blanks allowed between them;
    // dashes followed by other text do not end it. The opening dashes do not count towards the
    // end, so "<!-->" stays open while "<!---->" is complete. Without both opening dashes, as in
    // "<!-z>", the declaration ends at its ">".
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"x<!-- a - b -->y", "xy"},
        {"x<!-- x -- >y", "xy"},
        {"x<!-- a -- b -->y", "xy"},
        {"x<!---->y", "xy"},
        {"x<!-->still a comment-->y", "xy"},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">z", "z"},
        {"x<!-- one --><!-- two --><!DOCTYPE x>y", "xy"},
        {"x<!>y", "xy"},
        {"x<!-z>y", "xy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.html), c.text) << c.html;
}

TEST(Tokenizer, InputEndingInsideACommentIsAnError) {
    for (const char* html : {"text <!-- never closed", "<!DOCTYPE", "a<!-- b -- c", "<!--"}) {
        TTokenizer t(html, TSourceKind::Buffer, 1);
        try {
            t.NextChar();
            // The test of CurrentChar keeps the loop reading while input is left, even if
            // CurrentSymbol already says symEof.
            while (t.CurrentSymbol != symEof || t.CurrentChar != kEndOfInput)
                t.NextSymbol();
            // Reached only when the input ran out and nothing was thrown.
            ADD_FAILURE() << "no error for " << html;
        } catch (const EParseError& e) {
            EXPECT_STREQ(e.what(), "Open Comment at End of HTML File");
        }
    }
}

TEST(Tokenizer, LessThanThatStartsNoTagIsText) {
    // The stray "<" is a symText of its own, but ">" and control characters are symChar. Text
    // joins only symText, so it would keep the first and drop the others.
    EXPECT_EQ(Symbols("a < b"), Strings({"symText 'a '", "symText '<'", "symText ' b'"}));
    EXPECT_EQ(Text("a < b"), "a < b");
    EXPECT_EQ(Symbols("a > b"), Strings({"symText 'a '", "symChar '>'", "symText ' b'"}));
    EXPECT_EQ(Symbols("x\x01y"), Strings({"symText 'x'", "symChar '\x01'", "symText 'y'"}));
}

TEST(Tokenizer, LongRunsArriveInPiecesOfAHundred) {
    const std::string run(250, 'q');
    const auto symbols = Symbols(run);
    // Asserted before the elements are indexed: 250 letters make pieces of 100, 100 and 50.
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0], "symText '" + std::string(100, 'q') + "'");
    EXPECT_EQ(symbols[1], "symText '" + std::string(100, 'q') + "'");
    EXPECT_EQ(symbols[2], "symText '" + std::string(50, 'q') + "'");
}

TEST(Tokenizer, RunsTakeEveryCodePointFromSpaceUp) {
    // Characters of two, three and four bytes stay in one run with the ASCII around them.
    EXPECT_EQ(Symbols("caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x93\x96"),
              Strings({"symText 'caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x93\x96'"}));
    // Character 26 ends the input.
    EXPECT_EQ(Symbols("shown\x1Ahidden"), Strings({"symText 'shown'"}));
}

TEST(Tokenizer, EndOfInputRepeats) {
    TTokenizer t("x", TSourceKind::Buffer, 1);
    t.NextChar();
    t.NextSymbol();
    for (int i = 0; i < 3; ++i) {
        // The "x" is already read, so each further call must report the end again.
        t.NextSymbol();
        EXPECT_EQ(t.CurrentSymbol, symEof);
    }
}

TEST(Tokenizer, AtParagraphStartIsClearedByContentOnly) {
    TTokenizer t("<b><i>x", TSourceKind::Buffer, 1);
    t.NextChar();
    t.AtParagraphStart = true;
    // The caller sets the flag and the tokenizer clears it: the two tags leave it set, and the
    // text "x", read third, clears it.
    t.NextSymbol();
    t.NextSymbol();
    EXPECT_TRUE(t.AtParagraphStart);
    t.NextSymbol();
    EXPECT_FALSE(t.AtParagraphStart);
}

TEST(Tokenizer, IncludeDirectivesAreReadInPlace) {
    std::vector<std::string> commands;
    std::vector<std::vector<std::string>> params;
    TTokenizer t("a<!--#include file=\"x.htm\" Size=3 -->b<!--#date-->c", TSourceKind::Buffer, 1);
    t.IncludeHandler = [&](const std::string& command, std::vector<std::string> p,
                           std::string& buffer) {
        commands.push_back(command);
        params.push_back(p);
        // What the handler puts in buffer is read where the directive stood. For "date" it stays
        // as it was and nothing is inserted, so "b" and "c" join into one run, 'bc'.
        if (command == "include")
            buffer = "<b>in</b><!--#nested-->";
    };
    std::string seen;
    t.NextChar();
    do {
        t.NextSymbol();
        if (t.CurrentSymbol != symEof)
            seen += test::Describe(t) + "|";
    } while (t.CurrentSymbol != symEof);
    EXPECT_EQ(seen, "symText 'a'|symB|symText 'in'|symEndB|symText 'bc'|");
    // A directive inside an included block is an ordinary comment: no nesting.
    EXPECT_EQ(commands, Strings({"include", "date"}));
    // Names arrive in upper case and values in quotes, however they were written: Size=3 becomes
    // SIZE="3".
    EXPECT_EQ(params[0], Strings({"FILE=\"x.htm\"", "SIZE=\"3\""}));
    EXPECT_TRUE(params[1].empty());
}

TEST(Tokenizer, WithoutAnIncludeHandlerDirectivesAreComments) {
    EXPECT_EQ(Text("a<!--#include file=x.htm -->b"), "ab");
}

TEST(Tokenizer, AnUnterminatedIncludeDirectiveIsAnOpenComment) {
    TTokenizer t("a<!--#include file=x", TSourceKind::Buffer, 1);
    // With a handler set, the input ends while a directive is being read, and this must raise the
    // same kind of error as an open comment.
    t.IncludeHandler = [](const std::string&, std::vector<std::string>, std::string&) {};
    EXPECT_THROW(
        {
            t.NextChar();
            for (int i = 0; i < 10; ++i)
                t.NextSymbol();
        },
        EParseError);
}

} // namespace
} // namespace lectorn
