// A FictionBook (.fb2, or the one .fb2 of a .fb2.zip) as one HTML book for the viewer: the
// bodies' sections as headings and their contents entries, the paragraphs, poems, citations,
// epigraphs and tables as their HTML kin, the notes bodies after the main text, the base64
// binaries as pictures held in memory (the coverpage's first), and title-info's details as the
// head's title and META elements. The XML is read by the EPUB module's scanner and, where it
// gives up, by Qt's XML reader; neither ever reads a DTD or an entity from outside the document.
#pragma once

#include "epub/epub_book.h"
#include "platform/exceptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lectorn {

// Why a FictionBook cannot be opened, in words a reader is shown.
class EFb2Error : public Exception {
public:
    using Exception::Exception;
};

struct TFb2Metadata {
    std::string Title;
    std::vector<std::string> Authors; // "First Middle Last", or the nickname
    std::vector<std::string> Genres;
    std::string Language, Date;
    std::string Annotation; // its paragraphs as one line of plain text
    std::string Series;     // "Name #3", or the name alone
    std::string Publisher, Year, Isbn;
};

// One line of the contents: a titled section of a body, or a notes body's title.
struct TFb2ContentsEntry {
    std::string Title;  // its title's lines joined by a blank
    std::string Anchor; // the anchor name of its heading
    int Level = 0;      // 0 at the top
};

struct TFb2Book {
    std::string Html; // UTF-8
    TFb2Metadata Metadata;
    std::vector<TFb2ContentsEntry> Contents;
    // The binaries decoded, by id; the first of an id is kept.
    std::unordered_map<std::string, std::string> Pictures;
    std::string Cover; // the id of the coverpage's picture, "" for none
    // Where the document stops short (the XML is damaged after some of the text).
    std::vector<std::string> Notices;
    bool ScannerGaveUp = false; // with TXhtmlReading::ScannerOnly
};

// A FictionBook's XML. Book is the book file's name for the viewer: pictures' SRC values are
// its part names (PartName(book, id)). Raises EFb2Error for a document that is no
// FictionBook, too large, or damaged before any text of its bodies.
TFb2Book ReadFb2Document(std::string_view xml, const std::string& book = {},
                         TXhtmlReading reading = TXhtmlReading::ScannerFirst);
// A .fb2 file, or the .fb2 in a .fb2.zip (read by the EPUB container's checks). Raises
// EFb2Error, or EEpubError for a refused or damaged zip.
TFb2Book ReadFb2File(const std::string& path, const std::string& book);
// The bytes of a .fb2.zip, read as ReadFb2File reads the file.
TFb2Book ReadFb2Zip(std::string_view bytes, const std::string& book);

// The container rules of a .fb2.zip: one book read of it, at most kMaxFictionBookBytes.
TContainerRules Fb2ZipRules();

// True for a .fb2 or .fb2.zip name (any letter case), or a file that starts as FictionBook XML.
bool IsFb2File(const std::string& path);

// The HTML of a FictionBook file, none for any other file (pictures are the placeholder).
std::optional<std::string> Fb2BookSource(const std::string& path);

} // namespace lectorn
