/*
 * Follows an EPUB from raw zip bytes to one HTML text. Path resolution and the package and
 * contents parsers are tried alone on literal strings; the book tests build a zip in memory with
 * the fixture, open it through TEpubContainer::OpenMemory and hand the container to ReadEpubBook
 * or ReadEpubItem. They search the HTML for exact substrings, so a change in how anchors, links or
 * tags are spelled shows up here. The last two tests write into the temp folder, since IsEpubFile
 * and LoadZipModuleFrom work on paths.
 */
#include "epub/epub_book.h"
#include "epub/epub_paths.h"
#include "epub/zip_module_loader.h"
#include "epub_fixture.h"
#include "util/limits.h"
#include "util/url_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lectorn {
namespace {

using test::MakeEpub;
using test::MakeZip;
using test::Xhtml;

// A reference is joined to the folder of its base, dots are folded, percent escapes decoded and
// the query dropped. From OEBPS/text/a.xhtml, ../img/p.png starts in OEBPS/text, climbs to OEBPS
// and gives OEBPS/img/p.png. A bare fragment gives an empty path, meaning the same document. From
// OEBPS/a.xhtml the second .. of ../../etc/passwd climbs above the container's root, so the path
// becomes a lone question mark.
TEST(EpubPaths, ReferencesResolveToEntryNames) {
    struct Case {
        const char *Base, *Ref, *Path, *Fragment;
    } cases[] = {
        {"OEBPS/text/a.xhtml", "b.xhtml#n1", "OEBPS/text/b.xhtml", "n1"},
        {"OEBPS/text/a.xhtml", "../img/p.png", "OEBPS/img/p.png", ""},
        {"OEBPS/text/a.xhtml", "#here", "", "here"},
        {"OEBPS/a.xhtml", "./sub/./c%20d.xhtml", "OEBPS/sub/c d.xhtml", ""},
        {"OEBPS/a.xhtml", "b.xhtml#%E6%BC%A2", "OEBPS/b.xhtml", "\xE6\xBC\xA2"},
        {"OEBPS/a.xhtml", "/top.xhtml", "top.xhtml", ""},
        {"OEBPS/a.xhtml", "../../etc/passwd", "?", ""},
        {"a.xhtml", "b.xhtml?x=1#f", "b.xhtml", "f"},
    };
    for (const auto& c : cases) {
        const TEpubRef ref = ResolveRef(c.Base, c.Ref);
        EXPECT_EQ(ref.Path, c.Path) << c.Ref;
        EXPECT_EQ(ref.Fragment, c.Fragment) << c.Ref;
    }
    EXPECT_TRUE(HasUrlScheme("http://x.org/"));
    EXPECT_TRUE(HasUrlScheme("mailto:a@b"));
    EXPECT_FALSE(HasUrlScheme("c.xhtml#a:b"));
    // A single letter before the colon counts as a drive, not as a scheme.
    EXPECT_FALSE(HasUrlScheme("C:/x"));
}

// Hostile and broken containers are refused whole, with a message that says why.
TEST(EpubContainer, HostileAndBrokenContainersAreRefused) {
    const std::string good = MakeEpub({{"a.xhtml", Xhtml("<p>x</p>")}});
    // libzip does not add a second entry under a name already in the archive, so two names of
    // equal length are written and the second is then patched in the bytes. A zip holds a name
    // twice, in the local header and in the central directory, so the loop replaces both. The
    // equal length keeps the stored offsets and sizes true, and the checksums cover only the data.
    std::string duplicate =
        MakeZip({{"mimetype", "application/epub+zip"}, {"dupA", "one"}, {"dupB", "two"}});
    for (std::size_t at = 0; (at = duplicate.find("dupB", at)) != std::string::npos;)
        duplicate.replace(at, 4, "dupA");
    // Bytes is a std::string because zip data holds zero bytes, which would end a C string;
    // Message is only a part of the expected text. The bomb is 30 * 1048576 = 31457280 zero bytes,
    // which deflate shrinks about a thousandfold. The truncated case loses the central directory,
    // which a zip keeps at its end.
    struct Case {
        const char* What;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"parent", MakeZip({{"../x", "x"}}), "reach outside"},
        {"absolute", MakeZip({{"/etc/x", "x"}}), "reach outside"},
        {"deep parent", MakeZip({{"OEBPS/../../x", "x"}}), "reach outside"},
        {"backslashes", MakeZip({{"a\\..\\..\\x", "x"}}), "reach outside"},
        {"symbolic link", MakeZip({{"OEBPS/link", "/etc/passwd", true}}), "symbolic link"},
        {"duplicate", duplicate, "two entries of one name"},
        {"bomb", MakeZip({{"big", std::string(30u << 20, '\0')}}), "zip bomb"},
        {"truncated", good.substr(0, good.size() / 2), "cannot be read"},
        {"not a zip", "<html>no</html>", "cannot be read"},
        {"empty", "", "cannot be read"},
    };
    for (const auto& c : cases) {
        try {
            TEpubContainer::OpenMemory(c.Bytes);
            ADD_FAILURE() << c.What << " was opened";
        } catch (const EEpubError& e) {
            EXPECT_NE(e.Message.find(c.Message), std::string::npos) << c.What << ": " << e.Message;
        }
    }
    EXPECT_NO_THROW(TEpubContainer::OpenMemory(good));
}

TEST(EpubContainer, EntriesAreReadByTheirExactNames) {
    const auto c = TEpubContainer::OpenMemory(
        MakeZip({{"mimetype", "application/epub+zip"}, {"OEBPS/a.txt", "hello"}, {"dir/", ""}}));
    EXPECT_EQ(c->Read("OEBPS/a.txt").value_or(""), "hello");
    EXPECT_FALSE(c->Read("oebps/a.txt"));
    EXPECT_FALSE(c->Read("dir/"));
    EXPECT_FALSE(c->Has("missing"));
}

// ParsePackage works on the text alone; its second argument is the package document's own path,
// and hrefs resolve against that path's folder. So text/a%20b.xhtml in OPS/p.opf becomes
// OPS/text/a b.xhtml. The properties attribute is a list of words, so nav has to be found behind
// scripted.
TEST(EpubPackage, MetadataManifestAndSpine) {
    const TEpubPackage p = ParsePackage(
        R"(<package xmlns="http://www.idpf.org/2007/opf" xmlns:dc="http://purl.org/dc/elements/1.1/">
        <metadata><dc:title> The  Book </dc:title><dc:creator>One</dc:creator>
        <dc:creator>Two</dc:creator><dc:publisher>P</dc:publisher><dc:date>1900</dc:date>
        <dc:language>en</dc:language><dc:rights>Free</dc:rights><dc:identifier>urn:x</dc:identifier>
        </metadata><manifest>
        <item id="n" href="nav.xhtml" media-type="application/xhtml+xml" properties="scripted nav"/>
        <item id="c" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
        <item id="a" href="text/a%20b.xhtml" media-type="application/xhtml+xml"/>
        <item id="b" href="b.xhtml" media-type="application/xhtml+xml"/></manifest>
        <spine toc="c"><itemref idref="a"/><itemref idref="missing"/><itemref idref="b" linear="no"/>
        </spine></package>)",
        "OPS/p.opf");
    EXPECT_EQ(p.Metadata.Title, "The Book");
    EXPECT_EQ(p.Metadata.Creators, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(p.Metadata.Publisher + p.Metadata.Date + p.Metadata.Language + p.Metadata.Rights +
                  p.Metadata.Identifier,
              "P1900enFreeurn:x");
    EXPECT_EQ(p.NavPath, "OPS/nav.xhtml");
    EXPECT_EQ(p.NcxPath, "OPS/toc.ncx");
    ASSERT_EQ(p.Spine.size(), 2u); // an idref the manifest lacks is dropped
    EXPECT_EQ(p.Spine[0].Path, "OPS/text/a b.xhtml");
    EXPECT_TRUE(p.Spine[0].Linear);
    // With the missing idref dropped, b moves up to index 1. An item marked linear=no stays in the
    // spine and only carries the flag; ReadEpubBook is what leaves it out of the flow.
    EXPECT_FALSE(p.Spine[1].Linear);
}

// Flattens a table of contents into text, so that one comparison covers order, nesting and
// targets. An entry becomes Level spaces, then title, path and fragment: One.1 at level 1 gives
// one space and One.1>OPS/t/one.xhtml#s1. Level must not be negative, since the cast would turn it
// into a huge count.
std::string Toc(const std::vector<TEpubTocEntry>& entries) {
    std::string s;
    for (const auto& e : entries)
        s += std::string(std::size_t(e.Level), ' ') + e.Title + ">" + e.Path + "#" + e.Fragment +
             "\n";
    return s;
}

// Both parsers give a flat list in reading order, with the depth of nesting in Level. The nav
// parser passes over the landmarks list, takes the one typed toc and counts nested lists from 0;
// the NCX parser counts nested navPoints the same way and leaves docTitle out.
TEST(EpubPackage, NestedTablesOfContents) {
    const char* nav =
        R"(<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><body>
        <nav epub:type="landmarks"><ol><li><a href="x.xhtml">Not this</a></li></ol></nav>
        <nav epub:type="toc"><h1>Contents</h1><ol>
          <li><a href="t/one.xhtml">One <em>first</em></a><ol>
            <li><a href="t/one.xhtml#s1">One.1</a></li>
            <li><span>Heading only</span><ol><li><a href="t/two.xhtml#deep">Deep</a></li></ol></li>
          </ol></li>
          <li><a href="t/two.xhtml">Two</a></li></ol></nav></body></html>)";
    // Markup inside a link adds only its text, as in One first. The span has no href, yet it stays
    // as an entry with an empty path, which keeps Deep at level 2 beneath it.
    EXPECT_EQ(Toc(ParseNavToc(nav, "OPS/nav.xhtml")), "One first>OPS/t/one.xhtml#\n"
                                                      " One.1>OPS/t/one.xhtml#s1\n"
                                                      " Heading only>#\n"
                                                      "  Deep>OPS/t/two.xhtml#deep\n"
                                                      "Two>OPS/t/two.xhtml#\n");
    const char* ncx =
        R"(<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/"><docTitle><text>Book</text></docTitle>
        <navMap><navPoint id="a"><navLabel><text>Part</text></navLabel><content src="p.html"/>
          <navPoint id="b"><navLabel><text>Chapter</text></navLabel><content src="c.html#x"/></navPoint>
        </navPoint><navPoint id="c"><navLabel><text>End</text></navLabel><content src="e.html"/></navPoint>
        </navMap></ncx>)";
    EXPECT_EQ(Toc(ParseNcxToc(ncx, "toc.ncx")), "Part>p.html#\n Chapter>c.html#x\nEnd>e.html#\n");
    EXPECT_TRUE(ParseNavToc("<html><body><nav><ol><li><a", "n").empty());
}

TEST(EpubBook, OneContinuousBookWithLinksBetweenItems) {
    const auto book = ReadEpubBook(*TEpubContainer::OpenMemory(MakeEpub(
        {{"a.xhtml", Xhtml("<h1 id=\"top\">First</h1><p>See <a href=\"b.xhtml#n%E6%BC%A2\">the "
                           "note</a> and <a href=\"http://x.org/\">away</a><a "
                           "href=\"file:///etc/passwd\">disk</a>.</p>",
                           "<link rel=\"stylesheet\" href=\"s.css\"/>")},
         {"b.xhtml", Xhtml("<p id=\"n\xE6\xBC\xA2\">Second&nbsp;&amp; <a "
                           "href=\"a.xhtml#top\">here</a><a href=\"#n\">self</a>"
                           "<a href=\"a.xhtml\">back</a><br/></p>",
                           "<link rel=\"stylesheet\" href=\"s.css\"/>")}},
        {{"OEBPS/s.css", "p { color: red }"}, {"OEBPS/out.xhtml", Xhtml("<p>Aside</p>")}},
        "<item id=\"o\" href=\"out.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "<itemref idref=\"o\" linear=\"no\"/>")));
    const std::string& h = book.Html;
    auto at = [&](const std::string& s) { return h.find(s); };
    EXPECT_NE(at("<title>A Test - Ann Author</title>"), std::string::npos);
    EXPECT_NE(at("<meta name=\"author\" content=\"Ann Author\">"), std::string::npos);
    EXPECT_LT(at("<a name=\"OEBPS/a.xhtml#\"></a>"), at("First"));
    EXPECT_LT(at("First"), at("<a name=\"OEBPS/b.xhtml#\"></a>"));
    EXPECT_NE(at("<a name=\"OEBPS/b.xhtml#n\xE6\xBC\xA2\"></a>"), std::string::npos);
    EXPECT_NE(at("href=\"#OEBPS/b.xhtml#n\xE6\xBC\xA2\""), std::string::npos);
    EXPECT_NE(at("href=\"#OEBPS/a.xhtml#top\""), std::string::npos);
    EXPECT_NE(at("href=\"#OEBPS/a.xhtml#\""), std::string::npos);
    // A bare fragment gets the path of the item it stands in. The link is written even though
    // b.xhtml has no id n, so link targets are not looked up.
    EXPECT_NE(at("href=\"#OEBPS/b.xhtml#n\""), std::string::npos);
    EXPECT_NE(at("href=\"http://x.org/\""), std::string::npos);
    EXPECT_EQ(at("file:"), std::string::npos);
    EXPECT_NE(at("Second\xC2\xA0&amp; "), std::string::npos);
    EXPECT_NE(at("<br>"), std::string::npos);
    // HTML has no end tag for br, and browsers read a stray one as a second line break.
    EXPECT_EQ(at("</br>"), std::string::npos);
    EXPECT_EQ(at("Aside"), std::string::npos); // outside the flow
    EXPECT_LT(at("p { color: red }"), at("<body>"));
    EXPECT_EQ(h.find("p { color: red }", at("p { color: red }") + 1), std::string::npos);
    // Without a navigation document or an NCX the spine is the table of contents.
    EXPECT_EQ(Toc(book.Contents), "t>OEBPS/a.xhtml#\nt>OEBPS/b.xhtml#\n");
    EXPECT_TRUE(book.Notices.empty());
}

// Items outside the flow are linked by their part names and read on their own; their links
// into the flow lead to the book's anchors. Without a book's name they lead nowhere.
TEST(EpubBook, ItemsOutsideTheFlowAreLinkedAndReadOnTheirOwn) {
    const auto container = TEpubContainer::OpenMemory(MakeEpub(
        {{"a.xhtml", Xhtml("<p id=\"back\">In <a href=\"out.xhtml#n2\">note</a>"
                           "<a href=\"out.xhtml\">notes</a><img src=\"p.png\"/></p>")}},
        {{"OEBPS/out.xhtml",
          Xhtml("<p id=\"n2\">Aside <a href=\"a.xhtml#back\">return</a><a href=\"#n2\">self</a>"
                "<a href=\"../../x.xhtml\">away</a><img src=\"p.png\"/></p><script>x()</script>",
                "<title>Notes</title>")}},
        "<item id=\"o\" href=\"out.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "<itemref idref=\"o\" linear=\"no\"/>"));
    const std::string book = "/b/x.epub";
    const std::string h = ReadEpubBook(*container, book).Html;
    // A part is addressed as the book's name, then !/ and the entry, then a number sign and the
    // anchor. The anchor is itself path#fragment, so the link out.xhtml#n2 names OEBPS/out.xhtml
    // twice.
    EXPECT_NE(h.find("href=\"/b/x.epub!/OEBPS/out.xhtml#OEBPS/out.xhtml#n2\""), std::string::npos);
    EXPECT_NE(h.find("href=\"/b/x.epub!/OEBPS/out.xhtml\""), std::string::npos);
    EXPECT_NE(h.find("src=\"/b/x.epub!/OEBPS/p.png\""), std::string::npos);
    // Without a book's name no part can be addressed, so the link falls back to the in-book form,
    // whose anchor this HTML does not hold.
    EXPECT_EQ(ReadEpubBook(*container).Html.find("x.epub"), std::string::npos);
    EXPECT_NE(ReadEpubBook(*container).Html.find("href=\"#OEBPS/out.xhtml#n2\""),
              std::string::npos);

    const auto item = ReadEpubItem(*container, book, "OEBPS/out.xhtml");
    ASSERT_TRUE(item.has_value());
    EXPECT_NE(item->find("<title>A Test - Ann Author</title>"), std::string::npos);
    EXPECT_NE(item->find("<a name=\"OEBPS/out.xhtml#n2\"></a>"), std::string::npos);
    // A link into the flow opens the book itself, so it has the book's name and the anchor but no
    // !/ part.
    EXPECT_NE(item->find("href=\"/b/x.epub#OEBPS/a.xhtml#back\""), std::string::npos);
    EXPECT_NE(item->find("href=\"#OEBPS/out.xhtml#n2\""), std::string::npos);
    EXPECT_NE(item->find("href=\"#?#\""), std::string::npos); // above the container: nowhere
    EXPECT_NE(item->find("src=\"/b/x.epub!/OEBPS/p.png\""), std::string::npos);
    EXPECT_EQ(item->find("In "), std::string::npos);
    EXPECT_EQ(item->find("x()"), std::string::npos);
    // Only items outside the flow are read on their own.
    for (const char* other : {"OEBPS/a.xhtml", "OEBPS/content.opf", "META-INF/container.xml",
                              "../OEBPS/out.xhtml", "OEBPS/missing.xhtml"})
        EXPECT_FALSE(ReadEpubItem(*container, book, other).has_value()) << other;
    const auto part = SplitPartName(PartName(book, "OEBPS/out.xhtml"));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Book, book);
    EXPECT_EQ(part->Entry, "OEBPS/out.xhtml");
    EXPECT_FALSE(SplitPartName(book).has_value());
}

// A broken item shows a notice in its place; the rest reads on. Nothing that could run or
// reach the disk is carried into the book.
TEST(EpubBook, BrokenItemsAndActiveContent) {
    const auto book = ReadEpubBook(*TEpubContainer::OpenMemory(MakeEpub(
        {{"a.xhtml", Xhtml("<p>Before</p>")},
         {"bad.xhtml", Xhtml("<p>Half <b>open</p>")},
         {"c.xhtml",
          Xhtml("<p onclick=\"x()\">After</p><!--#include file=\"/etc/hostname\"-->"
                "<script>alert(1)</script><svg xmlns=\"http://www.w3.org/2000/svg\"><text>Vector"
                "</text></svg><video src=\"v.mp4\">Film</video><bgsound src=\"s.wav\"/>"
                "<meta http-equiv=\"refresh\" content=\"0; url=/etc/passwd\"/>")}})));
    const std::string& h = book.Html;
    EXPECT_NE(h.find("Before"), std::string::npos);
    EXPECT_NE(h.find("After"), std::string::npos);
    EXPECT_NE(h.find("could not be read: OEBPS/bad.xhtml"), std::string::npos);
    // Text read before the error is dropped too: a broken item gives its notice and nothing else.
    EXPECT_EQ(h.find("Half"), std::string::npos);
    ASSERT_EQ(book.Notices.size(), 1u);
    for (const char* absent :
         {"onclick", "include", "alert", "Vector", "Film", "bgsound", "refresh", "<video", "<svg"})
        EXPECT_EQ(h.find(absent), std::string::npos) << absent;
    EXPECT_NE(h.find("<img src=\"\" alt=\"\">"), std::string::npos); // the SVG's placeholder
}

TEST(EpubBook, MissingPartsOfThePublication) {
    EXPECT_THROW(ReadEpubBook(*TEpubContainer::OpenMemory(
                     MakeZip({{"mimetype", "application/epub+zip"}, {"a.xhtml", "<p/>"}}))),
                 EEpubError);
    const std::string noPackage = MakeZip(
        {{"META-INF/container.xml",
          "<container><rootfiles><rootfile full-path=\"x.opf\"/></rootfiles></container>"}});
    EXPECT_THROW(ReadEpubBook(*TEpubContainer::OpenMemory(noPackage)), EEpubError);
    // A package document naming files that are not there: those items are skipped with a
    // notice.
    const auto book = ReadEpubBook(*TEpubContainer::OpenMemory(
        MakeEpub({{"a.xhtml", Xhtml("<p>Kept</p>")}}, {},
                 "<item id=\"m\" href=\"missing.xhtml\" media-type=\"application/xhtml+xml\"/>",
                 "<itemref idref=\"m\"/>")));
    EXPECT_NE(book.Html.find("Kept"), std::string::npos);
    // The manifest lists missing.xhtml, so it stays in the spine and is reported when the zip
    // lacks it. An idref that the manifest itself lacks is dropped earlier, by ParsePackage.
    EXPECT_NE(book.Html.find("Missing from the book: OEBPS/missing.xhtml"), std::string::npos);
    EXPECT_EQ(book.Notices.size(), 1u);
}

// A spine past the bound opens with its first items and says where it stops; one at the
// bound opens whole.
TEST(EpubBook, SpineIsBounded) {
    for (const int listed : {kMaxSpineItems, kMaxSpineItems + 1}) {
        const auto book =
            ReadEpubBook(*TEpubContainer::OpenMemory(test::MakeLongSpineEpub(listed)));
        EXPECT_EQ(book.Items.size(), std::size_t(kMaxSpineItems)) << listed;
        // Counts the text in the HTML itself, so that the bound is shown to hold for what is
        // written and not only for Items.
        std::size_t lines = 0;
        for (std::size_t at = 0; (at = book.Html.find("A line.", at)) != std::string::npos; ++at)
            ++lines;
        EXPECT_EQ(lines, std::size_t(kMaxSpineItems)) << listed;
        if (listed == kMaxSpineItems) {
            EXPECT_TRUE(book.Notices.empty());
            continue;
        }
        const std::string notice = "This book's spine lists 10001 items; only the first 10000 "
                                   "are shown.";
        EXPECT_EQ(book.Notices, std::vector<std::string>{notice});
        EXPECT_GT(book.Html.find(notice), book.Html.rfind("A line."));
    }
}

// An EPUB is known by its name or, under any other name, by the mimetype entry that opens it.
TEST(EpubContainer, EpubFilesAreKnownByNameOrContent) {
    const std::string dir = ::testing::TempDir();
    auto write = [&](const std::string& name, const std::string& bytes) {
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete before its path is returned.
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    };
    EXPECT_TRUE(IsEpubFile(write("book.bin", MakeEpub({{"a.xhtml", Xhtml("<p>x</p>")}}))));
    EXPECT_TRUE(IsEpubFile(write("named.EPUB", "anything")));
    // Being a zip is not enough: with neither the extension nor an opening mimetype entry it is no
    // EPUB.
    EXPECT_FALSE(IsEpubFile(write("plain.zip", MakeZip({{"a.txt", "x"}}))));
    EXPECT_FALSE(IsEpubFile(write("page.htm", "<html>")));
    EXPECT_FALSE(IsEpubFile(dir + "missing.bin"));
}

// The zip reader is looked for where the program is: an empty folder, or one holding a file of
// its name that is no library, is passed over with the reason, never a crash.
TEST(ZipModule, LookedForInOrderAndMissedWithAReason) {
    const std::string empty = ::testing::TempDir() + "zip-module-empty";
    const std::string broken = ::testing::TempDir() + "zip-module-broken";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(broken);
    std::ofstream(broken + "/" + kZipModuleName) << "not a library";

    TZipModuleLoad missing = LoadZipModuleFrom({empty});
    EXPECT_EQ(missing.Module, nullptr);
    EXPECT_NE(missing.Error.find(std::string(kZipModuleName) +
                                 " is nowhere to be found (looked in " + empty + ")"),
              std::string::npos)
        << missing.Error;
    // The empty folder is passed over first; a file that is there but does not load gets another
    // reason than one that is not there.
    TZipModuleLoad unloadable = LoadZipModuleFrom({empty, broken});
    EXPECT_EQ(unloadable.Module, nullptr);
    EXPECT_NE(unloadable.Error.find("cannot be loaded"), std::string::npos) << unloadable.Error;

    // The tests sit in the build tree, so they find the module built there, after the others.
    std::vector<std::string> dirs = ZipModuleDirs();
    // Putting the two bad folders first makes the search fail twice before it can succeed, so a
    // failed folder must not end it.
    dirs.insert(dirs.begin(), {empty, broken});
    const TZipModuleLoad found = LoadZipModuleFrom(dirs);
    ASSERT_NE(found.Module, nullptr) << found.Error;
    EXPECT_EQ(found.Module->Version, kZipModuleVersion);
    EXPECT_TRUE(found.Error.empty());
}

} // namespace
} // namespace lectorn
