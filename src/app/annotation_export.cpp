/*
 * Turns a TExportBook into one Markdown or HTML string, and picks which of the two a save should
 * use. Both writers put the title and author first, then give ByChapter two callbacks that append
 * to the same string, one for a heading and one for an entry. An entry comes out as its quote or
 * bookmark name, then its note if it has one, then a line with its kind, date and whether it was
 * found. Titles, names, quotes and notes pass through MarkdownText or Html to be escaped.
 */
#include "app/annotation_export.h"

#include "util/html_escape.h"

#include <QDateTime>

#include <sstream>

namespace lectorn {
namespace {

std::string Date(std::int64_t ms) {
    // The day is that of the local time zone, so a moment near midnight may show another date
    // elsewhere.
    return QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd").toStdString();
}

// What an entry is, in a word or two: "yellow highlight", "bookmark".
std::string KindText(const TExportEntry& e) {
    return e.Kind == TAnnotationKind::Bookmark ? "bookmark" : e.Colour + " highlight";
}

// Text read as text in Markdown: its marks escaped, and a line that would start a heading,
// list or quote made plain.
std::string MarkdownText(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        if (std::string_view("\\`*_[]<>|").find(c) != std::string_view::npos ||
            (lineStart && std::string_view("#+-=>").find(c) != std::string_view::npos))
            out += '\\';
        out += c;
        // Leading spaces keep the line start alive, so "  # x" becomes "  \# x", while the "#" in
        // "a # x" stays bare.
        lineStart = c == '\n' || (lineStart && c == ' ');
    }
    return out;
}

// Each line of text after the given lead ("> " for a quote).
std::string Lines(const std::string& text, const std::string& lead) {
    std::string out;
    std::istringstream in(text);
    // An empty line inside the text still gets the lead, which keeps a quote of several paragraphs
    // in one block. Empty text gives nothing at all.
    for (std::string line; std::getline(in, line);)
        out += lead + MarkdownText(line) + "\n";
    return out;
}

// Text as HTML, its line ends as line breaks.
std::string Html(const std::string& text) {
    std::string out;
    std::string_view rest = text;
    // Each turn takes one line and its line end. What follows the last line end is added after the
    // loop, so "a\nb" gives "a<br>b".
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;
         rest.remove_prefix(end + 1)) {
        AppendHtmlEscaped(out, rest.substr(0, end), true);
        out += "<br>";
    }
    AppendHtmlEscaped(out, rest, true);
    return out;
}

// The entries a chapter at a time: chapter(name) at each new chapter, entry(e) for each.
template <class Chapter, class Entry>
void ByChapter(const TExportBook& book, Chapter&& chapter, Entry&& entry) {
    // Null until the first entry, so that an empty chapter name there still gets its heading. Only
    // neighbours are compared: entries must come in book order, or a chapter's heading is
    // repeated.
    const std::string* last = nullptr;
    for (const TExportEntry& e : book.Entries) {
        if (!last || *last != e.Chapter)
            chapter(e.Chapter);
        last = &e.Chapter;
        entry(e);
    }
}

} // namespace

std::string AnnotationsMarkdown(const TExportBook& book) {
    std::string out = "# " + MarkdownText(book.Title.empty() ? "Untitled" : book.Title) + "\n\n";
    if (!book.Author.empty())
        out += "by " + MarkdownText(book.Author) + "\n\n";
    ByChapter(
        book,
        [&](const std::string& chapter) {
            out += "## " + MarkdownText(chapter.empty() ? "Before the first chapter" : chapter) +
                   "\n\n";
        },
        [&](const TExportEntry& e) {
            if (e.Kind == TAnnotationKind::Bookmark)
                out += "- Bookmark: " + MarkdownText(e.Name) + "\n\n";
            else
                out += Lines(e.Quote, "> ") + "\n";
            if (!e.Note.empty())
                out += Lines(e.Note, "") + "\n";
            out += "*" + KindText(e) + ", " + Date(e.Created) +
                   (e.Found ? "" : ", not found in this edition") + "*\n\n";
        });
    return out;
}

std::string AnnotationsHtml(const TExportBook& book) {
    const std::string title = Html(book.Title.empty() ? "Untitled" : book.Title);
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                      "</title></head>\n<body>\n<h1>" + title + "</h1>\n";
    if (!book.Author.empty())
        out += "<p>by " + Html(book.Author) + "</p>\n";
    ByChapter(
        book,
        [&](const std::string& chapter) {
            out +=
                "<h2>" + Html(chapter.empty() ? "Before the first chapter" : chapter) + "</h2>\n";
        },
        [&](const TExportEntry& e) {
            if (e.Kind == TAnnotationKind::Bookmark)
                out += "<p>Bookmark: " + Html(e.Name) + "</p>\n";
            else
                out += "<blockquote>" + Html(e.Quote) + "</blockquote>\n";
            if (!e.Note.empty())
                out += "<p>" + Html(e.Note) + "</p>\n";
            out += "<p><em>" + Html(KindText(e)) + ", " + Date(e.Created) +
                   (e.Found ? "" : ", not found in this edition") + "</em></p>\n";
        });
    return out + "</body></html>\n";
}

TExportFormat ExportFormatOf(const std::string& fileName, const std::string& filter) {
    // The chosen filter outranks the file name: "notes.md" saved under an HTML filter is HTML.
    // Without a telling filter the extension decides in any case of letters, and an unknown one
    // means Markdown.
    if (filter.find("HTML") != std::string::npos)
        return TExportFormat::Html;
    if (filter.find("Markdown") != std::string::npos)
        return TExportFormat::Markdown;
    const QString name = QString::fromStdString(fileName).toLower();
    return name.endsWith(".html") || name.endsWith(".htm") ? TExportFormat::Html
                                                           : TExportFormat::Markdown;
}

} // namespace lectorn
