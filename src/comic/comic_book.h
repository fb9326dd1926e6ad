// Comic books (.cbz): a zip of pictures, each picture a page, read through the EPUB module's
// container and its checks (no entry reaching outside the book, no zip bomb). The pages are
// the JPEG, PNG, GIF and BMP entries in natural order ("page2" before "page10", folders
// included); other entries (a readme, a Mac's __MACOSX/ copies) are no pages. The book for the
// viewer is HTML of one picture a page, each fitted to the view's width, named so that the
// application hands the pictures over from the container, read again whenever they are
// decoded; ComicInfo.xml, when there is one, gives the title and the details.
#pragma once

#include "epub/epub_container.h"
#include "util/memory_stream.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

// What ComicInfo.xml says of the book; empty fields where it says nothing.
struct TComicInfo {
    std::string Title;
    std::string Series;               // "Name #3", or the name alone
    std::vector<std::string> Authors; // the writers, then the pencillers, each named once
    std::string Year, Date;           // the year alone, and a full date when it gives one
    std::string Publisher, Genre, Language, Summary, Web;
    int PageCount = 0; // as it claims, not as counted
    int CoverPage = 0; // the front cover's page, from 0
};

struct TComicBook {
    std::string Html; // UTF-8
    // The pages' entry names in reading order; page n (from 1) is Pages[n - 1].
    std::vector<std::string> Pages;
    TComicInfo Info;
    std::vector<std::string> Notices; // pages left out
};

// The container rules of a comic book: its own name in messages, and room for books of large
// scans, whose pages are read one at a time (comic_book.cpp says why).
TContainerRules ComicContainerRules();

// True for a file named .cbz (any letter case), an anchor after "#" aside.
bool IsComicFile(const std::string& path);

// Natural order of entry names: runs of digits compare by their value, letters without regard
// to case, and a folder's name ends before any character (so "a/" comes before "a b/");
// names equal in that order keep their byte order, so that the order is total.
bool NaturalLess(std::string_view a, std::string_view b);

// Whether an entry is a page: a JPEG, PNG, GIF or BMP by its name, outside a __MACOSX folder,
// and not a hidden file (AppleDouble "._name" copies among them).
bool IsPageEntry(std::string_view name);

// The pages of a container in reading order, at most kMaxComicPages of them (the first in the
// container's order); listed sets to how many it holds.
std::vector<std::string> ComicPages(const TEpubContainer& container, std::size_t* listed = nullptr);

// ComicInfo.xml's details; none when it is not such a document (or declares a DTD, which a
// ComicInfo never needs). Read with Qt's XML reader: nothing outside the document is loaded.
std::optional<TComicInfo> ParseComicInfo(std::string_view xml);

// The anchor name of page n (from 1) in the book's HTML.
std::string ComicPageAnchor(int page);
// The picture name page n (from 1) has in the book's HTML: "book.cbz!/page-n".
std::string ComicPageSource(const std::string& book, int page);
// The page a picture name stands for (from 1); none for any other name.
std::optional<int> ComicPageOfSource(const std::string& book, const std::string& source);

// A page's picture as the viewer is handed it: the entry's start, enough for its header, and
// the whole entry read again whenever it is decoded (none beyond kMaxComicPageBytes). The
// stream keeps the container, which the picture may outlive in the cache. False for an entry
// the container cannot read.
bool ComicPageStream(const std::shared_ptr<const TEpubContainer>& container,
                     const std::string& entry, TMemoryStream& stream);

// The book of a container; book is the file's name for the viewer (the pictures' names are
// made of it). The title is ComicInfo's, else the file's name without its extension. Raises
// EEpubError when the container holds no page.
TComicBook ReadComicBook(const TEpubContainer& container, const std::string& book);
// Of a file; raises EEpubError when it cannot be read or is refused.
TComicBook ReadComicBook(const std::string& path);

// The HTML of a comic book file, none for any other file.
std::optional<std::string> ComicBookSource(const std::string& path);

} // namespace lectorn
