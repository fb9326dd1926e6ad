// The reader's HTML vocabulary: tags, attributes, character entities and colour names.
#pragma once

#include "html/symbols.h"
#include "html/tag_table.h"
#include "platform/colors.h"

#include <optional>
#include <string_view>

namespace lectorn {

constexpr int kAttributeTableSize = 58;
constexpr int kColorNameCount = 16;

// The row for an upper-cased tag word, or null.
const TTagRow* LookupTag(std::u32string_view upperWord);
// The facts of an element by its upper-cased name as style sheets see it ("H1" for a level 1
// heading); none for names outside the tag table.
TTagFacts ElementFacts(std::u32string_view upperName);
// The symbol of an upper-cased attribute word (first matching row), or symUnlistedAttr.
Symbol LookupAttribute(std::u32string_view upperWord);
// The character of an entity name (case-sensitive), if it has one.
std::optional<char32_t> LookupEntity(std::u32string_view name);
// The colour of an upper-cased colour name, if it is one of the sixteen.
std::optional<TColor> LookupColorName(std::u32string_view upperName);

// The META NAME by which a document asks for its pictures fitted to its column, with the
// CONTENT "width" (a book whose pages are pictures): the document's FitsPictures.
inline constexpr std::string_view kPictureFitMeta = "picture-fit";

// The attribute table, in its order, for tests and dumps.
struct TAttributeRow {
    std::u32string_view Word;
    Symbol Sym;
};
const TAttributeRow* AttributeTable();

} // namespace lectorn
