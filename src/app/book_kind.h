// What a book file is, so that it is opened as what it is wherever it comes from (the
// command line, a drop, the desktop entry, the saved last book).
#pragma once

#include "viewer/html_viewer.h"

#include <string>

namespace lectorn {

// By the extension first (.txt and other plain-text types as text; .bmp, .gif, .jpg, .jpeg,
// .png as pictures; .htm, .html, .xhtml, .xht as HTML), else by the content: HTML when its
// start looks like mark-up or it is an EPUB, else plain text. A file that cannot be read counts as
// HTML, so that loading it reports why.
TDocKind BookKindOf(const std::string& fileName);

// The open dialog's filters ("Desc|pattern;pattern|..."): first "All books", every kind of
// book the reader opens (HTML, text, EPUB, Kindle books, FictionBooks, comic books), then each
// kind, then all files.
std::string OpenBookFilter();

// True when the start of a file looks like HTML mark-up.
bool LooksLikeMarkup(std::string_view head);

} // namespace lectorn
