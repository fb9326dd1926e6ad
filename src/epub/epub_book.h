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
#include <vector>

namespace lectorn {

struct TEpubBook {
    std::string Html; // UTF-8
    TEpubMetadata Metadata;
    // The navigation document's toc, else the NCX's navMap, else the spine in order.
    std::vector<TEpubTocEntry> Contents;
    std::vector<std::string> Notices; // items skipped or unreadable
};

// The anchor name of an item's start (empty fragment) or of a place in it.
std::string EpubAnchorName(const std::string& path, const std::string& fragment);

// Both raise EEpubError when the container or its package document cannot be read.
// Pictures' SRC values are their entry names after PicturePrefix (which keeps the pictures of
// two books apart in a cache of pictures by name).
TEpubBook ReadEpubBook(const TEpubContainer& container, const std::string& picturePrefix = {});
TEpubBook ReadEpubBook(const std::string& path);

// The HTML of an EPUB file, none for any other file: how the viewer is given EPUB books.
std::optional<std::string> EpubBookSource(const std::string& path);

} // namespace lectorn
