// A book's annotations written out for the reader to keep: Markdown or HTML, the book's title
// and author first, then each chapter's entries in book order.
#pragma once

#include "app/annotations.h"

#include <string>
#include <vector>

namespace lectorn {

// An entry as the export shows it.
struct TExportEntry {
    std::string Chapter; // the heading it stands under; empty before the first
    TAnnotationKind Kind = TAnnotationKind::Highlight;
    std::string Quote;  // a highlight's text
    std::string Name;   // a bookmark's
    std::string Note;   // possibly several lines
    std::string Colour; // a highlight's colour name
    std::int64_t Created = 0;
    bool Found = true; // false: not found in this edition
};

struct TExportBook {
    std::string Title, Author;
    std::vector<TExportEntry> Entries; // in book order
};

enum class TExportFormat { Markdown, Html };

std::string AnnotationsMarkdown(const TExportBook& book);
std::string AnnotationsHtml(const TExportBook& book);
// The export's format from the save dialog's chosen filter or the file's extension.
TExportFormat ExportFormatOf(const std::string& fileName, const std::string& filter);

} // namespace lectorn
