// What the fuzz targets of books do with the HTML a book is read into: build it, as the viewer
// would, into a document of the reader's default fonts.
#pragma once

#include "builder/builder.h"

#include <string>

inline void BuildHtmlBook(const std::string& html) {
    lectorn::TSectionList doc;
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, lectorn::clBlack, lectorn::clBlue,
                        lectorn::clWhite);
    lectorn::TAnchorList anchors;
    lectorn::ParseHtmlBuffer(doc, anchors, html);
}
