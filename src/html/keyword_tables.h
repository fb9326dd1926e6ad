// The reader's HTML vocabulary: tags, attributes, character entities and colour names.
#pragma once

#include "html/symbols.h"
#include "platform/colors.h"

#include <optional>
#include <string_view>

namespace lectorn {

struct TTagRow {
    std::u32string_view Word;
    Symbol StartSymbol;
    Symbol EndSymbol; // symUnlistedTag for tags that have no end tag
};

constexpr int kTagTableSize = 64;
constexpr int kAttributeTableSize = 58;
constexpr int kColorNameCount = 16;

// The row for an upper-cased tag word, or null.
const TTagRow* LookupTag(std::u32string_view upperWord);
// The symbol of an upper-cased attribute word (first matching row), or symUnlistedAttr.
Symbol LookupAttribute(std::u32string_view upperWord);
// True for the tags whose attributes replace the collected attribute list.
bool CollectsAttributes(Symbol symbol);
// The character of an entity name (case-sensitive), if it has one.
std::optional<char32_t> LookupEntity(std::u32string_view name);
// The colour of an upper-cased colour name, if it is one of the sixteen.
std::optional<TColor> LookupColorName(std::u32string_view upperName);

// The META NAME by which a document asks for its pictures fitted to its column, with the
// CONTENT "width" (a book whose pages are pictures): the document's FitsPictures.
inline constexpr std::string_view kPictureFitMeta = "picture-fit";

// The tables themselves, in their order, for tests and dumps.
const TTagRow* TagTable();
struct TAttributeRow {
    std::u32string_view Word;
    Symbol Sym;
};
const TAttributeRow* AttributeTable();

} // namespace lectorn
