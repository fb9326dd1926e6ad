/*
 * Turns a zip of pictures into an HTML book and maps the picture names in that HTML back to page
 * numbers. ReadComicBook passes the container's entry names through IsPageEntry, sorts them with
 * NaturalLess and writes one paragraph a page, whose image source is built from the book's name
 * and the page number. ComicPageOfSource recovers the number from such a source, and
 * ComicPageStream fills a stream from the entry the caller then picks out of Pages. No state is
 * kept between calls, so the two directions agree only through the naming they share.
 */
#include "comic/comic_book.h"

#include "epub/epub_book.h"
#include "epub/xhtml_scanner.h"
#include "html/keyword_tables.h"
#include "util/html_escape.h"
#include "util/limits.h"
#include "util/string_helpers.h"
#include "util/url_path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace lectorn {
namespace {

// ComicPageAnchor writes this prefix and ComicPageOfSource looks for it, so one change here moves
// both.
constexpr std::string_view kPageName = "page-";
// What a page's start holds for layout: a JPEG's or a PNG's header.
constexpr std::size_t kPageStartBytes = std::size_t(16) << 10;

// The cast matters because tolower is undefined for negative values, which bytes of UTF-8 names
// can be where char is signed.
char Lower(char c) {
    return char(std::tolower(static_cast<unsigned char>(c)));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of a run of digits, and its start past leading zeros.
std::size_t DigitsEnd(std::string_view s, std::size_t from, std::size_t& significant) {
    // For "0070" from 0, significant becomes 2 and the end 4. For "000" both are 3: zero has an
    // empty run and sorts before every other number.
    std::size_t end = from;
    while (end < s.size() && s[end] == '0')
        ++end;
    significant = end;
    while (end < s.size() && IsDigit(s[end]))
        ++end;
    return end;
}

// Walks both names at once, comparing digit runs as whole numbers and the rest byte by byte.
// "page2" against "page10" reaches runs of length 1 and 2, so the first is smaller.
int CompareNatural(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t si = 0, sj = 0;
            const std::size_t ei = DigitsEnd(a, i, si), ej = DigitsEnd(b, j, sj);
            // Without their leading zeros, the longer run is the larger number.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            // Runs of equal length compare as text in the same order as by value, so no conversion
            // is needed and a long run cannot overflow. "007" and "7" come out equal here and the
            // walk goes on behind them.
            if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        // NUL sorts below any character a name normally holds, which makes a folder's name end
        // first: in "a/" against "a b/" it meets a space and wins.
        const char ca = a[i] == '/' ? '\0' : Lower(a[i]);
        const char cb = b[j] == '/' ? '\0' : Lower(b[j]);
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    // One name has run out without a difference, so the one with something left comes later.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// The whole entry name has to match, so a ComicInfo.xml inside a folder is not found. The pointer
// leads into names, which must outlive it.
const std::string* FindComicInfo(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (EqualsIgnoringAsciiCase(name, "ComicInfo.xml"))
            return &name;
    return nullptr;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

} // namespace

TContainerRules ComicContainerRules() {
    TContainerRules rules;
    rules.Kind = "comic book";
    // Its pages are read one at a time, each held to kMaxComicPageBytes, so all of them may
    // add up to more than an EPUB's text may; the ratio still stops a zip bomb.
    rules.MaxExpandedBytes = std::uint64_t(kMaxComicBytes);
    return rules;
}

// The length test turns down a bare ".cbz", which has nothing before its extension.
bool IsComicFile(const std::string& path) {
    const std::string name = SplitAnchor(path).File;
    return name.size() > 4 && UpperExtension(name) == ".CBZ";
}

// The byte comparison breaks ties such as "p1" and "p01", so two different names never count as
// equal and the page order doesn't hang on the sort.
bool NaturalLess(std::string_view a, std::string_view b) {
    const int c = CompareNatural(a, b);
    return c < 0 || (c == 0 && a < b);
}

bool IsPageEntry(std::string_view name) {
    if (name.empty() || name.back() == '/')
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        // At the last part slash is npos; the oversized count is cut by substr to the rest of the
        // name.
        const std::string_view part = name.substr(start, slash - start);
        if (slash == std::string_view::npos) {
            if (part.empty() || part[0] == '.')
                return false;
            break;
        }
        if (EqualsIgnoringAsciiCase(part, "__MACOSX"))
            return false;
        start = slash + 1;
    }
    // The last dot may belong to a folder: "v1.0/page" gives ".0/page", which matches no extension
    // and is refused.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    for (std::string_view known : {".jpg", ".jpeg", ".png", ".gif", ".bmp"})
        if (EqualsIgnoringAsciiCase(name.substr(dot), known))
            return true;
    return false;
}

std::vector<std::string> ComicPages(const TEpubContainer& container, std::size_t* listed) {
    std::vector<std::string> pages;
    std::size_t count = 0;
    // The count goes on after the limit is reached, so listed can exceed the number of pages
    // returned; ReadComicBook makes its notice from that difference.
    for (std::string& name : container.Names())
        if (IsPageEntry(name) && ++count <= std::size_t(kMaxComicPages))
            pages.push_back(std::move(name));
    std::sort(pages.begin(), pages.end(), NaturalLess);
    if (listed)
        *listed = count;
    return pages;
}

std::string ComicPageAnchor(int page) {
    return std::string(kPageName) + std::to_string(page);
}

std::string ComicPageSource(const std::string& book, int page) {
    return PartName(book, ComicPageAnchor(page));
}

// Accepts just the form ComicPageAnchor gives positive numbers: "page-12" yields 12, while
// "page-", "page-0" and "page-012" yield none. Nine digits at most keep stoi within int. The
// number isn't checked against the book's page count.
std::optional<int> ComicPageOfSource(const std::string& book, const std::string& source) {
    const auto part = SplitPartName(source);
    if (!part || part->Book != book || part->Entry.compare(0, kPageName.size(), kPageName) != 0)
        return std::nullopt;
    const std::string digits = part->Entry.substr(kPageName.size());
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), IsDigit))
        return std::nullopt;
    return std::stoi(digits);
}

bool ComicPageStream(const std::shared_ptr<const TEpubContainer>& container,
                     const std::string& entry, TMemoryStream& stream) {
    auto start = container->ReadStart(entry, kPageStartBytes);
    if (!start || start->empty())
        return false;
    // Reached only once the start was read, so a false return leaves stream untouched.
    stream.Data = std::move(*start);
    stream.ReadAgain = [container, entry] {
        return container->Read(entry, std::uint64_t(kMaxComicPageBytes));
    };
    return true;
}

TComicBook ReadComicBook(const TEpubContainer& container, const std::string& book) {
    TComicBook comic;
    std::size_t listed = 0;
    comic.Pages = ComicPages(container, &listed);
    if (comic.Pages.empty())
        throw EEpubError("The comic book has no pages: it holds no JPEG, PNG, GIF or BMP "
                         "pictures");
    const std::vector<std::string> names = container.Names();
    // Each step may fail without harm to the book: info then keeps its empty fields and cover page
    // 0.
    if (const std::string* infoName = FindComicInfo(names))
        if (const auto xml = container.Read(*infoName, std::uint64_t(kMaxComicInfoBytes)))
            if (auto info = ParseComicInfo(*xml))
                comic.Info = std::move(*info);
    TComicInfo& info = comic.Info;
    // The claimed cover may lie past the last page kept; the first page stands in for it. Number
    // has already ruled out negative values.
    if (info.CoverPage >= int(comic.Pages.size()))
        info.CoverPage = 0;
    const std::string title =
        info.Title.empty() ? std::filesystem::path(book).stem().string() : info.Title;
    const std::vector<std::pair<std::string, std::string>> details = {
        {"author", Joined(info.Authors)},
        {"series", info.Series},
        {"publisher", info.Publisher},
        {"year", info.Year},
        {"date", info.Date},
        {"language", info.Language},
        {"subject", info.Genre},
        {"description", info.Summary},
        {"source", info.Web}};
    std::string& html = comic.Html;
    html = BookHtmlStart(title, info.Authors, details);
    html += "<meta name=\"";
    html += kPictureFitMeta;
    html += "\" content=\"width\">\n</head><body>\n";
    // An estimate to spare regrowth: each page repeats the book's name once within about 80 bytes
    // of markup.
    html.reserve(html.size() + comic.Pages.size() * (book.size() + 80));
    for (std::size_t i = 0; i < comic.Pages.size(); ++i) {
        const int page = int(i) + 1;
        html += "<p align=\"center\"><a name=\"" + ComicPageAnchor(page) + "\"></a><img src=\"";
        // The source contains the file's name, which may hold characters special to HTML; the
        // anchor above is letters, a hyphen and digits and needs no escaping.
        AppendHtmlEscaped(html, ComicPageSource(book, page), true);
        html += "\" alt=\"Page " + std::to_string(page) + "\"></p>\n";
    }
    if (listed > comic.Pages.size()) {
        comic.Notices.push_back("This comic book holds " + std::to_string(listed) +
                                " pages; only the first " + std::to_string(kMaxComicPages) +
                                " are shown.");
        html += "<p><i>";
        AppendHtmlEscaped(html, comic.Notices.back(), false);
        html += "</i></p>\n";
    }
    html += "</body></html>\n";
    return comic;
}

TComicBook ReadComicBook(const std::string& path) {
    const auto container = TEpubContainer::OpenFile(path, ComicContainerRules());
    return ReadComicBook(*container, path);
}

std::optional<std::string> ComicBookSource(const std::string& path) {
    // The name is tested before anything is opened, so other files cost no read and raise no
    // error.
    if (!IsComicFile(path))
        return std::nullopt;
    return ReadComicBook(path).Html;
}

} // namespace lectorn
