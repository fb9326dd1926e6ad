// Every test book and HTML file parses and lays out; a real book reads as its words.
#include "build_helpers.h"

#include "platform/exceptions.h"
#include "platform/files.h"

#include <filesystem>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace lectorn {
namespace {

using test::BuildFixture;

std::vector<fs::path> TestFiles() {
    std::vector<fs::path> files;
    const fs::path root(LECTORN_TESTDATA);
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

TEST_F(Corpus, EveryFileParsesAndLaysOut) {
    const auto files = TestFiles();
    ASSERT_GT(files.size(), 500u) << "test data missing";
    for (const fs::path& file : files) {
        Doc.Clear();
        Anchors.clear();
        const bool text = file.extension() == ".txt";
        try {
            if (text)
                ParseTextFile(Doc, Anchors, file.string());
            else
                ParseHtmlFile(Doc, Anchors, file.string());
        } catch (const Exception& e) {
            ADD_FAILURE() << file << ": " << e.Message;
            continue;
        }
        for (int width : {600, 120}) {
            const int height = Layout(width);
            EXPECT_GE(height, 0) << file;
        }
        // Painting the first screen and copying everything must work too.
        Paint(600, 400);
        EXPECT_GE(Doc.SelectionCount(), 0);
    }
}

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
    const std::string path = std::string(LECTORN_TESTDATA) +
                             "/html/html-gutenberg/peter-rabbit-14838/14838-h/14838-h.htm";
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
