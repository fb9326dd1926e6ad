/*
 * Feeds short pieces of HTML to TTokenizer and compares the symbols, or the attributes gathered on
 * the way, with expected lists of strings. Symbols() reads up to symEof and so shows the order of
 * tokens, while Attributes() stops after the first symbol and prints that tag's list. Both call
 * NextChar once before the first NextSymbol, and so does the test that drives a tokenizer by hand.
 * Another test reads the keyword tables by row number, so moving a checked row breaks it.
 */
#include "html/keyword_tables.h"
#include "platform/encoding.h"
#include "token_helpers.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

using test::Strings;
using test::Symbols;

// The attributes collected for the first tag of the document, as "SYM=int:'text'".
Strings Attributes(std::string_view html) {
    TTokenizer t(html, TSourceKind::Buffer, 1);
    t.NextChar();
    t.NextSymbol();
    Strings out;
    for (const auto& a : t.TagAttributes)
        out.push_back(std::string(SymbolName(a->Sym)) + "=" + std::to_string(a->IntValue) + ":'" +
                      ToUtf8(a->Text) + "'");
    return out;
}

TEST(Tags, WordsAreMatchedWholeIgnoringCase) {
    EXPECT_EQ(Symbols("<table><TABLE><TaBlE></table>"),
              Strings({"symTABLE", "symTABLE", "symTABLE", "symEndTABLE"}));
    // The digit is HeadingLevel, which Describe appends: <h7> is still taken as a heading, but
    // with level 0.
    EXPECT_EQ(Symbols("<H3><h7></H2>"), Strings({"symH3", "symH0", "symEndH2"}));
    // BR and LI have no end symbol, so their end tags come out as unlisted. "tablex" must not
    // match TABLE by its first five letters.
    EXPECT_EQ(Symbols("</BR><BR/><br ><tablex></li>"),
              Strings({"symUnlistedTag", "symBR", "symBR", "symUnlistedTag", "symUnlistedTag"}));
    EXPECT_EQ(Symbols("<blink>x</blink>"),
              Strings({"symUnlistedTag", "symText 'x'", "symUnlistedTag"}));
    // A blank after "<" turns the tag into text, whereas after "</" the input is still read as a
    // tag up to its ">".
    EXPECT_EQ(Symbols("< p>"), Strings({"symText '<'", "symText ' p'", "symChar '>'"}));
    EXPECT_EQ(Symbols("</ p>x"), Strings({"symUnlistedTag", "symText 'x'"}));
}

TEST(Tags, TheTablesHaveTheirRowsInOrder) {
    EXPECT_EQ(kTagTable[0].Word, U"HTML");
    EXPECT_EQ(kTagTable[47].EndSymbol, symEndTR);
    EXPECT_EQ(kTagTable[48].EndSymbol, symUnlistedTag); // LI has no end tag
    EXPECT_EQ(kTagTable[kListedTagCount - 1].StartSymbol, symMETA);
    // The TEXT attribute shares symText with runs of text, so a BODY tag's text colour is listed
    // under that symbol.
    EXPECT_EQ(AttributeTable()[5].Sym, symText);
    EXPECT_EQ(AttributeTable()[kAttributeTableSize - 1].Sym, symENCTYPE);
    EXPECT_EQ(LookupAttribute(U"HTTP-EQUIV"), symHTTPEQUIV);
    EXPECT_EQ(LookupAttribute(U"ONMOUSEOVER"), symUnlistedAttr);
    EXPECT_EQ(kSymbolCount, int(symEol) + 1);
    EXPECT_STREQ(SymbolName(symEndBLOCKQUOTE), "symEndBLOCKQUOTE");
}

// The number is 0 unless the value reads as one, with a sign or percent sign allowed: "50%" gives
// 50, "-1" gives -1, "12ab" gives 0. BORDER alone counts as 1, ISMAP alone as 0. A repeated
// attribute is kept twice, in source order. After H1=5 nothing more is collected, so WIDTH=10 is
// missing there.
TEST(Tags, AttributeValuesInEveryForm) {
    struct Case {
        const char* html;
        Strings attributes;
    } cases[] = {
        {"<TABLE BORDER>", {"symBORDER=1:''"}},
        {"<TABLE border=0 WIDTH=50%>", {"symBORDER=0:'0'", "symWIDTH=50:'50%'"}},
        {"<TABLE WIDTH='50%'>", {"symWIDTH=50:'50%'"}},
        {"<TABLE WIDTH=\" 75 \">", {"symWIDTH=75:'75'"}},
        {"<FONT SIZE=+2>", {"symSIZE=2:'+2'"}},
        {"<FONT SIZE=-1 color=#ff0000>", {"symSIZE=-1:'-1'", "symCOLOR=0:'#ff0000'"}},
        {"<TD WIDTH = 10 % >", {"symWIDTH=10:'10%'"}},
        {"<P ALIGN=center>", {"symALIGN=0:'center'"}},
        {"<A HREF=\"a b.htm#x\" TARGET=_top>", {"symHREF=0:'a b.htm#x'", "symTARGET=0:'_top'"}},
        {"<A HREF=\"x&amp;y>z\">", {"symHREF=0:'x&y>z'"}},
        {"<A HREF=\"ab\ncd\">", {"symHREF=0:'abcd'"}}, // a value over two lines
        {"<A HREF='ab\r\n  cd'>", {"symHREF=0:'ab  cd'"}},
        {"<A HREF=x&amp;y>", {"symHREF=0:'x&amp;y'"}}, // bare values keep entities
        {"<IMG SRC=a.gif H1=5 WIDTH=10>", {"symSRC=0:'a.gif'", "symUnlistedAttr=0:''"}},
        {"<IMG SRC=a.gif ONMOUSEOVER=\"x()\" ISMAP>",
         {"symSRC=0:'a.gif'", "symUnlistedAttr=0:'x()'", "symISMAP=0:''"}},
        {"<INPUT VALUE=12ab>", {"symVALUE=0:'12AB'"}}, // numbers are read upper-cased
        {"<META HTTP-EQUIV=\"Refresh\" CONTENT=\"5; url=x.htm\">",
         {"symHTTPEQUIV=0:'Refresh'", "symCONTENT=0:'5; url=x.htm'"}},
        {"<BODY BGCOLOR=\"#FFFFFF\" TEXT=black LINK=\"blue\" TEXT=red>",
         {"symBGCOLOR=0:'#FFFFFF'", "symText=0:'black'", "symLINK=0:'blue'", "symText=0:'red'"}},
        {"<A HREF=\"unclosed>text", {"symHREF=0:'unclosed>text'"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Attributes(c.html), c.attributes) << c.html;
}

// The list outlives the tag that filled it: HREF stays through <B> and </A>, until FONT replaces
// the whole list.
TEST(Tags, OnlyAttributeTagsReplaceTheCollectedList) {
    TTokenizer t("<A HREF=x.htm><B CLASS=y></A><FONT SIZE=2>", TSourceKind::Buffer, 1);
    t.NextChar();
    t.NextSymbol();
    t.NextSymbol(); // <B>: attributes read and dropped
    ASSERT_EQ(t.CurrentSymbol, symB);
    ASSERT_EQ(t.TagAttributes.Count(), 1u);
    EXPECT_EQ(t.TagAttributes.Find(symHREF)->Text, U"x.htm");
    t.NextSymbol(); // end tags never collect
    EXPECT_EQ(t.TagAttributes.Count(), 1u);
    t.NextSymbol();
    ASSERT_EQ(t.TagAttributes.Count(), 1u);
    EXPECT_EQ(t.TagAttributes.Find(symSIZE)->IntValue, 2);
    EXPECT_EQ(t.TagAttributes.Find(symHREF), nullptr);
}

// The tag's symbol is still delivered at the end of input, and "c=d" does not come back as text.
TEST(Tags, ATagWithoutItsEndConsumesTheInput) {
    EXPECT_EQ(Symbols("a<b c=d"), Strings({"symText 'a'", "symB"}));
    EXPECT_EQ(Symbols("<p"), Strings({"symP"}));
}

TEST(Tags, LongWordsAreCut) {
    // However much of the word is kept, none of its 400 letters may leak into the text after the
    // tag.
    const std::string word(400, 'x');
    EXPECT_EQ(Symbols("<" + word + " a=1>ok"), Strings({"symUnlistedTag", "symText 'ok'"}));
}

} // namespace
} // namespace lectorn
