/*
 * Decides whether a file opens as HTML, text or a picture, going from cheap tests to costly ones:
 * first the name, then the kind of container, and last the opening bytes. The first test that fits
 * settles it, so the order is part of the result. The open dialog's filter string is built here as
 * well, from one table of kinds.
 */
#include "app/book_kind.h"

#include "comic/comic_book.h"
#include "epub/epub_container.h"
#include "fb2/fb2_book.h"
#include "mobi/mobi_book.h"
#include "platform/files.h"
#include "util/string_helpers.h"
#include "util/url_path.h"

#include <QMimeDatabase>
#include <QString>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace lectorn {
namespace {

// Bounds both what BookKindOf reads from the file and how far LooksLikeMarkup searches for tags.
constexpr std::size_t kSniffBytes = 4096;

bool IsPlainTextType(const std::string& fileName) {
    // By the name only: the content decides for names the database does not know.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(fileName),
                                                           QMimeDatabase::MatchExtension);
    // HTML and XML types can themselves descend from text/plain in the MIME database, so without
    // the exclusions such files would open as plain text.
    return type.inherits("text/plain") && !type.inherits("text/html") &&
           !type.inherits("application/xhtml+xml") && !type.inherits("application/xml");
}

} // namespace

bool LooksLikeMarkup(std::string_view head) {
    std::size_t i = 0;
    // A UTF-8 byte order mark is not white space, so it has to be stepped over before the blanks
    // are.
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i])))
        ++i;
    if (i + 1 < head.size() && head[i] == '<') {
        const unsigned char next = static_cast<unsigned char>(head[i + 1]);
        // The character after "<" decides: "<p" and "<?xml" pass, while a text starting "<3" goes
        // on to the tag search.
        if (std::isalpha(next) || next == '!' || next == '?')
            return true;
    }
    // Catches mark-up that follows other text, such as "Notes <BODY>", which is found as "<body"
    // in the lowered copy.
    std::string lower(head.substr(0, kSniffBytes));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* tag : {"<html", "<head", "<body", "<title", "<!doctype html"})
        if (lower.find(tag) != std::string::npos)
            return true;
    return false;
}

std::string OpenBookFilter() {
    static const char* const kKinds[][2] = {
        {"html files", "*.htm;*.html;*.xhtml;*.xht"},
        {"Text files", "*.txt"},
        {"EPUB books", "*.epub"},
        {"Kindle books", "*.mobi;*.azw;*.azw3;*.prc"},
        {"Comic books", "*.cbz"},
        {"FictionBooks", "*.fb2;*.fb2.zip"},
    };
    std::string all, each;
    for (const auto& kind : kKinds) {
        // Patterns are joined by ";" within the first filter, while each kind also adds its own
        // "|name|patterns" pair, as in "|Text files|*.txt".
        all += (all.empty() ? "" : ";") + std::string(kind[1]);
        each += std::string("|") + kind[0] + "|" + kind[1];
    }
    return "All books|" + all + each + "|all files|*.*";
}

// Names with a known extension return before the disk is searched, so a missing .txt file still
// counts as text.
TDocKind BookKindOf(const std::string& fileName) {
    const std::string path = SplitAnchor(fileName).File;
    const std::string e = UpperExtension(path);
    if (IsHtmlExtension(e) || e == ".XHTML" || e == ".XHT")
        return dkHTML;
    if (e == ".TXT" || IsPlainTextType(path))
        return dkText;
    if (IsPictureExtension(e))
        return dkImage;
    // A comic book is read as the HTML of its pictures, which its book source gives.
    if (IsComicFile(path))
        return dkHTML;
    const auto found = FindFileIgnoringCase(path);
    if (!found || BookFileProblem(*found))
        return dkHTML;
    // An EPUB, a Kindle book or a FictionBook is read as HTML, which the viewer is given by
    // its book source.
    if (IsEpubFile(*found) || IsMobiFile(*found) || IsFb2File(*found))
        return dkHTML;
    std::ifstream in(*found, std::ios::binary);
    if (!in)
        return dkHTML;
    std::string head(kSniffBytes, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // A short file fills only part of the buffer; cutting it to the count read keeps the padding
    // zeros out of the test. An empty file leaves an empty head and counts as text.
    head.resize(std::size_t(in.gcount()));
    return LooksLikeMarkup(head) ? dkHTML : dkText;
}

} // namespace lectorn
