// Every test book and HTML file parses and lays out; a real book reads as its words.
#include "build_helpers.h"
#include "testdata.h"

#include "document/line_text.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "util/string_helpers.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace lectorn {
namespace {

using test::BuildFixture;

std::vector<fs::path> TestFiles() {
    std::vector<fs::path> files;
    const fs::path root(test::TestDataDir());
    for (const char* dir : {"books", "html"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            if (it->is_regular_file() && (ext == ".htm" || ext == ".html" || ext == ".txt"))
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class Corpus : public BuildFixture {};

// Checks that can fail, over every page of every test book, laid out at a wide and a narrow
// width. Pages are split among shards so that ctest runs them side by side.
constexpr int kShards = 8;

class CorpusInvariants : public BuildFixture, public ::testing::WithParamInterface<int> {
protected:
    // At most a few reports per page and rule: one fault tends to repeat on every line.
    void Report(const fs::path& file, int width, const std::string& what) {
        if (++Reports[what.substr(0, what.find(':'))] <= 3)
            ADD_FAILURE() << file.string() << " at width " << width << ": " << what;
    }

    // A line of a text block as the checks see it. A section gives its line records; a
    // plain-text line is one line, read through the block interface and the queries it
    // answers as the preformatted line it stands for.
    struct TLine {
        int Start = 0, Len = 0;  // in the block's text
        int Top = 0, Height = 0; // from the block's top
        int SpaceBefore = 0;     // above the text band
        int Indent = 0;          // the left edge in the cell
        int Right = 0;           // where a section's line ends, trailing blanks left out
    };
    struct TTextBlock {
        TSectionBase* Block = nullptr;
        const TSectionText* Chars = nullptr;
        std::vector<TLine> Lines;
        bool Preformatted = false;
    };

    static std::optional<TTextBlock> TextBlock(TSectionBase* b) {
        TTextBlock t;
        t.Block = b;
        if (auto* s = dynamic_cast<TSection*>(b)) {
            t.Chars = &s->Chars;
            t.Preformatted = dynamic_cast<TPreFormated*>(s) != nullptr;
            for (const LineRec& line : s->LineList)
                t.Lines.push_back({line.Start, line.LineLen, line.Top, line.Total(),
                                   line.SpaceBefore, line.LineIndent,
                                   line.LineIndent + s->TextWidth(line.Start, line.LineLen, true)});
            return t;
        }
        auto* l = dynamic_cast<TTextLine*>(b);
        if (!l)
            return std::nullopt;
        t.Chars = &l->Chars;
        t.Preformatted = true;
        // A line wider than a preformatted line may be is laid out by a section of its own,
        // whose lines it keeps to itself: its text and place are checked, not its lines.
        if (CharsWidth(l->Chars, l->Font(), 0, l->IndexCount) <= kPreformattedWidth)
            t.Lines.push_back(
                {0, l->IndexCount, 0, l->Font().Height, 0, l->Level * kListIndentStep, 0});
        return t;
    }

    void CheckLines(const fs::path& file, int width) {
        int blockIndex = -1, nextCursor = 0, blockBottom = 0, bottom = 0;
        for (const auto& b : Doc) {
            ++blockIndex;
            const std::string where = " (block " + std::to_string(blockIndex) + ")";
            // Blocks follow one another in the flow, and so do their cursor indexes.
            if (b->CursorStart != nextCursor)
                Report(file, width,
                       "cursor indexes leave out or repeat some: " + std::to_string(nextCursor) +
                           " then " + std::to_string(b->CursorStart) + where);
            nextCursor = b->CursorStart + b->IndexCount;
            if (b->DocTop < blockBottom)
                Report(file, width, "blocks overlap:" + where);
            blockBottom = b->DocTop + b->FlowHeight;
            const std::optional<TTextBlock> t = TextBlock(b.get());
            if (!t)
                continue;
            if (dynamic_cast<const TTextLine*>(b.get()) && int(t->Chars->size()) != b->IndexCount)
                Report(file, width, "a plain-text line's indexes are not its text:" + where);
            // Lines follow one another down the page, inside their blocks.
            int next = 0;
            for (const TLine& line : t->Lines) {
                const std::u32string text =
                    t->Chars->substr(std::size_t(line.Start), std::size_t(line.Len));
                if (line.Start != next)
                    Report(file, width, "lines leave out or repeat text:" + where);
                next = line.Start + line.Len;
                if (b->DocTop + line.Top < bottom)
                    Report(file, width, "lines overlap: \"" + ToUtf8(text) + "\"" + where);
                bottom = b->DocTop + line.Top + line.Height;
                if (line.Top < 0 || line.Top + line.Height > b->FlowHeight)
                    Report(file, width,
                           "a line outside its block: \"" + ToUtf8(text) + "\"" + where);
                // Preformatted lines are never broken; markers stand for objects of their own
                // width.
                if (t->Preformatted || text.find_first_of(U"\x02\x04") != std::u32string::npos)
                    continue;
                const std::u32string shown = TrimBlanks(text);
                const bool oneWord = shown.find(U' ') == std::u32string::npos;
                if (line.Right > width && !oneWord)
                    Report(file, width,
                           "line wider than its cell: \"" + ToUtf8(shown) + "\" ends at " +
                               std::to_string(line.Right) + where);
            }
            if (!t->Lines.empty() && next != b->IndexCount)
                Report(file, width, "lines leave out the end of the text:" + where);
        }
    }

    // A cursor index turned into a point and back gives the same index (or one at the same
    // point), on every line of the screens painted at the top and in the middle of the page;
    // a line's first index is at its left edge and its top.
    void CheckRoundTrips(const fs::path& file, int width, int height) {
        constexpr int kScreen = 700;
        TBitmap screen(width, kScreen);
        TCanvas out(screen);
        for (int viewTop : {0, std::max(height / 2 - kScreen / 2, 0)}) {
            Doc.SetViewTop(viewTop);
            Doc.Draw(out, TPaintArea::Whole({0, 0, width, kScreen}), width, 0, 0);
            for (const auto& b : Doc) {
                const std::optional<TTextBlock> t = TextBlock(b.get());
                if (!t)
                    continue;
                for (const TLine& line : t->Lines) {
                    const int top = b->DocTop + line.Top;
                    if (line.Len == 0 || top < viewTop || top + line.Height > viewTop + kScreen)
                        continue;
                    // Pictures and controls in a line answer points over them themselves.
                    if (t->Chars->substr(std::size_t(line.Start), std::size_t(line.Len))
                            .find_first_of(U"\x02\x04") != std::u32string::npos)
                        continue;
                    for (int rel : {line.Start, line.Start + line.Len / 2}) {
                        const int cursor = b->CursorStart + rel;
                        const std::optional<TPoint> point = Doc.IndexToPoint(Canvas, cursor);
                        if (!point) {
                            Report(file, width,
                                   "IndexToPoint finds no point: " + std::to_string(cursor));
                            continue;
                        }
                        const int x = point->X, y = point->Y;
                        if (rel == line.Start && (x != line.Indent || y != top))
                            Report(file, width,
                                   "IndexToPoint of a line's start is off its corner: " +
                                       std::to_string(cursor) + " at (" + std::to_string(x) + "," +
                                       std::to_string(y) + ") for (" + std::to_string(line.Indent) +
                                       "," + std::to_string(top) + ")");
                        const std::optional<TCaretHit> hit =
                            Doc.IndexAtPoint(Canvas, x, y + line.SpaceBefore);
                        const int back = hit ? hit->Index : -1;
                        // A character of no width (a soft hyphen, a combining mark) shares
                        // its point with the next index: either index is right there.
                        if (back != cursor && Doc.IndexToPoint(Canvas, back) != point)
                            Report(file, width,
                                   "IndexAtPoint(IndexToPoint) differs: " + std::to_string(cursor) +
                                       " -> (" + std::to_string(x) + "," + std::to_string(y) +
                                       ") -> " + std::to_string(back));
                    }
                }
            }
        }
        Doc.SetViewTop(0);
    }

    // A word taken from each of up to 40 text blocks spread over the page is found where it
    // stands, matching case and ignoring it.
    void CheckFind(const fs::path& file, int width) {
        std::vector<TTextBlock> blocks;
        for (const auto& b : Doc)
            if (auto t = TextBlock(b.get()); t && b->IndexCount > 0)
                blocks.push_back(*t);
        const std::size_t step = std::max<std::size_t>(blocks.size() / 40, 1);
        for (std::size_t i = 0; i < blocks.size(); i += step) {
            const TTextBlock& t = blocks[i];
            const std::u32string text = t.Chars->str();
            // The first word of at least three ASCII letters.
            std::size_t at = 0, len = 0;
            for (std::size_t k = 0; k < text.size() && len < 3;) {
                std::size_t e = k;
                while (e < text.size() && text[e] < 128 && std::isalpha(int(text[e])))
                    ++e;
                if (e - k >= 3) {
                    at = k;
                    len = e - k;
                }
                k = e + 1;
            }
            if (len < 3)
                continue;
            const std::u32string word = text.substr(at, len);
            std::u32string upper = word;
            for (char32_t& c : upper)
                c = char32_t(std::toupper(int(c)));
            const int start = t.Block->CursorStart;
            const int expected = start + int(at);
            const int exact = Doc.SearchFrom(start, word, true).value_or(-1);
            const int folded = Doc.SearchFrom(start, upper, false).value_or(-1);
            if (exact != expected || folded != expected)
                Report(file, width,
                       "find: \"" + ToUtf8(word) + "\" at " + std::to_string(expected) +
                           " found at " + std::to_string(exact) + " and, ignoring case, at " +
                           std::to_string(folded));
        }
    }

    std::map<std::string, int> Reports;
};

TEST_P(CorpusInvariants, HoldOnEveryPageAtTwoWidths) {
    LECTORN_NEEDS_TESTDATA();
    const auto files = TestFiles();
    ASSERT_GT(files.size(), 500u) << "test data missing";
    for (std::size_t i = std::size_t(GetParam()); i < files.size(); i += kShards) {
        const fs::path& file = files[i];
        Doc.Clear();
        Anchors.clear();
        Reports.clear();
        try {
            if (file.extension() == ".txt")
                ParseTextFile(Doc, Anchors, file.string());
            else
                ParseHtmlFile(Doc, Anchors, file.string());
        } catch (const Exception& e) {
            ADD_FAILURE() << file << ": " << e.Message;
            continue;
        }
        for (int width : {600, 120}) {
            const int height = Layout(width);
            CheckLines(file, width);
            CheckRoundTrips(file, width, height);
            CheckFind(file, width);
        }
        // Copying everything works too and counts what it copies.
        Doc.SelFrom = 0;
        Doc.SelTo = Doc.IndexCount;
        EXPECT_EQ(std::size_t(Doc.SelectionCount()), Doc.SelectionText().size()) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, CorpusInvariants, ::testing::Range(0, kShards));

// The words of an HTML page, read independently of the engine: head, comments and tags
// dropped, the common entities decoded.
std::vector<std::string> WordsOfHtml(std::string html) {
    html = std::regex_replace(html, std::regex("<head[^]*?</head>", std::regex::icase), " ");
    html = std::regex_replace(html, std::regex("<!--[^]*?-->"), " ");
    html = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    const std::pair<const char*, const char*> entities[] = {{"&nbsp;", "\xC2\xA0"},
                                                            {"&mdash;", "\xE2\x80\x94"},
                                                            {"&ndash;", "\xE2\x80\x93"},
                                                            {"&lsquo;", "\xE2\x80\x98"},
                                                            {"&rsquo;", "\xE2\x80\x99"},
                                                            {"&ldquo;", "\xE2\x80\x9C"},
                                                            {"&rdquo;", "\xE2\x80\x9D"},
                                                            {"&lt;", "<"},
                                                            {"&gt;", ">"},
                                                            {"&quot;", "\""},
                                                            {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        html = std::regex_replace(html, std::regex(from), to);
    std::vector<std::string> words;
    std::istringstream in(html);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::vector<std::string> WordsOf(const std::u32string& text) {
    std::vector<std::string> words;
    std::istringstream in(ToUtf8(text));
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

TEST_F(Corpus, ASmallBookReadsAsItsWords) {
    LECTORN_NEEDS_TESTDATA();
    const std::string path =
        test::TestData("html/html-gutenberg/peter-rabbit-14838/14838-h/14838-h.htm");
    const auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes) << path;
    ParseHtmlFile(Doc, Anchors, path);
    Layout(800);
    const std::vector<std::string> shown = WordsOf(AllText());
    const std::vector<std::string> expected = WordsOfHtml(*bytes);
    ASSERT_GT(expected.size(), 1000u);
    // Report the first difference with its neighbourhood rather than two long lists.
    std::size_t i = 0;
    while (i < shown.size() && i < expected.size() && shown[i] == expected[i])
        ++i;
    auto around = [i](const std::vector<std::string>& v) {
        std::string s;
        for (std::size_t k = i >= 5 ? i - 5 : 0; k < std::min(v.size(), i + 5); ++k)
            s += v[k] + " ";
        return s;
    };
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_EQ(i, expected.size()) << "shown: " << around(shown)
                                  << "\nexpected: " << around(expected);
}

} // namespace
} // namespace lectorn
