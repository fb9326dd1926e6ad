// An EPUB publication as one continuous HTML book: the spine's linear items in order, each
// item's start and each id in it an anchor, links between items turned into links to those
// anchors, style sheets gathered into the head. Nothing of the publication is executed or
// reaches the disk: scripts, comments (which could be include commands), embedded media and
// SVG are left out, the last shown as missing pictures.
#pragma once

#include "epub/epub_container.h"
#include "epub/epub_package.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lectorn {

struct TEpubBook {
    std::string Html; // UTF-8
    TEpubMetadata Metadata;
    // The navigation document's toc, else the NCX's navMap, else the spine in order.
    std::vector<TEpubTocEntry> Contents;
    std::vector<std::string> Items;   // the entry names of the linear spine items, in order
    std::vector<std::string> Notices; // items skipped or unreadable
};

// The start of a book written as HTML, its head open: UTF-8, the title (the book's, then " - "
// and its authors), and a META element of each detail (name, content) that has content.
std::string BookHtmlStart(const std::string& title, const std::vector<std::string>& authors,
                          const std::vector<std::pair<std::string, std::string>>& details);

// The anchor name of an item's start (empty fragment) or of a place in it.
std::string EpubAnchorName(const std::string& path, const std::string& fragment);

// Both raise EEpubError when the container or its package document cannot be read.
// Book is the book file's name for the viewer: pictures' SRC values are their part names, and
// links to spine items outside the flow lead to their part names (with no book they lead
// nowhere).
TEpubBook ReadEpubBook(const TEpubContainer& container, const std::string& book = {});
TEpubBook ReadEpubBook(const std::string& path);
// A spine item outside the flow (linear="no") as a document of its own, written as the book's
// items are; its links into the flow lead to Book and an anchor. None when Entry is no such
// item. Raises EEpubError as ReadEpubBook does.
std::optional<std::string> ReadEpubItem(const TEpubContainer& container, const std::string& book,
                                        const std::string& entry);

// One spine item's part of the book: its body's mark-up, its style sheets and its title.
struct TEpubItemPart {
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Sheets; // (entry name or "", text)
    std::string Title;
    std::string Notice;
    bool ScannerGaveUp = false; // with TXhtmlReading::ScannerOnly
};

// How an item's XHTML is read: by the fast scanner, and by the XML reader where the scanner
// gives up (as books are); for tests and the fuzzer, which compare the two, by either alone.
enum class TXhtmlReading { ScannerFirst, ScannerOnly, XmlReaderOnly };

// Every spine item written as ReadEpubBook (in the flow) or ReadEpubItem (outside it) writes it.
std::vector<TEpubItemPart> WriteEpubSpine(const TEpubContainer& container, const std::string& book,
                                          TXhtmlReading reading);

// The HTML of an EPUB file, none for any other file: how the viewer is given EPUB books.
std::optional<std::string> EpubBookSource(const std::string& path);

} // namespace lectorn
