// The per-format halves of book_facts.cpp: each reader fills in a book's title and authors
// from its head, or gives the encoded bytes of its cover picture, which book_facts.cpp decodes
// and scales in one place. They throw an Exception saying why for a book that cannot be read
// (a refused container, a damaged head); the caller turns that into the file's name and no
// cover.
#pragma once

#include "app/book_facts.h"

#include <optional>
#include <string>
#include <string_view>

namespace lectorn {

// Title and authors into facts (left as they are where the book says nothing).
void ReadEpubFacts(const std::string& path, TBookFacts& facts);
void ReadComicFacts(const std::string& path, TBookFacts& facts);
void ReadFb2Facts(const std::string& path, TBookFacts& facts);

// The cover picture's bytes, none when the book has none.
std::optional<std::string> ReadEpubCoverBytes(const std::string& path);
std::optional<std::string> ReadComicCoverBytes(const std::string& path);
std::optional<std::string> ReadFb2CoverBytes(const std::string& path);

// An attribute of a start tag's text ("<meta name=author content='A. B.'"), quoted or not;
// names are matched without regard to case, values kept as written. Empty when absent.
std::string TagAttribute(std::string_view tag, std::string_view name);

} // namespace lectorn
