/*
 * Turns the words of HTML source into symbols, facts, characters and colours by exact comparison
 * with constant tables. Tag and entity lookups go through indexes built on first use and kept
 * until exit, while the shorter attribute and colour tables are scanned from the top. Nothing here
 * changes case: tag, attribute and colour words must arrive in upper case, entity names as
 * written. A miss is an ordinary result, given as null, an empty optional, empty facts or
 * symUnlistedAttr.
 */
#include "html/keyword_tables.h"

#include "html/entity_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lectorn {
namespace {

// The row count must equal kAttributeTableSize: too many rows do not compile, but missing ones
// would be filled with empty words, which an empty attribute word would then match. VALUE is
// listed twice with the same symbol, so which row matches makes no difference.
constexpr TAttributeRow kAttributes[kAttributeTableSize] = {
    {U"HREF", symHREF},
    {U"NAME", symNAME},
    {U"SRC", symSRC},
    {U"ALT", symALT},
    {U"ALIGN", symALIGN},
    {U"TEXT", symText},
    {U"BGCOLOR", symBGCOLOR},
    {U"LINK", symLINK},
    {U"BACKGROUND", symBACKGROUND},
    {U"COLSPAN", symCOLSPAN},
    {U"ROWSPAN", symROWSPAN},
    {U"BORDER", symBORDER},
    {U"CELLPADDING", symCELLPADDING},
    {U"CELLSPACING", symCELLSPACING},
    {U"VALIGN", symVALIGN},
    {U"WIDTH", symWIDTH},
    {U"START", symSTART},
    {U"VALUE", symVALUE},
    {U"TYPE", symTYPE},
    {U"CHECKBOX", symCHECKBOX},
    {U"RADIO", symRADIO},
    {U"METHOD", symMETHOD},
    {U"ACTION", symACTION},
    {U"CHECKED", symCHECKED},
    {U"SIZE", symSIZE},
    {U"MAXLENGTH", symMAXLENGTH},
    {U"COLS", symCOLS},
    {U"ROWS", symROWS},
    {U"MULTIPLE", symMULTIPLE},
    {U"VALUE", symVALUE},
    {U"SELECTED", symSELECTED},
    {U"FACE", symFACE},
    {U"COLOR", symCOLOR},
    {U"TRANSP", symTRANSP},
    {U"CLEAR", symCLEAR},
    {U"ISMAP", symISMAP},
    {U"BORDERCOLOR", symBORDERCOLOR},
    {U"USEMAP", symUSEMAP},
    {U"SHAPE", symSHAPE},
    {U"COORDS", symCOORDS},
    {U"NOHREF", symNOHREF},
    {U"HEIGHT", symHEIGHT},
    {U"PLAIN", symPLAIN},
    {U"TARGET", symTARGET},
    {U"NORESIZE", symNORESIZE},
    {U"SCROLLING", symSCROLLING},
    {U"HSPACE", symHSPACE},
    {U"LANGUAGE", symLANGUAGE},
    {U"FRAMEBORDER", symFRAMEBORDER},
    {U"MARGINWIDTH", symMARGINWIDTH},
    {U"MARGINHEIGHT", symMARGINHEIGHT},
    {U"LOOP", symLOOP},
    {U"ONCLICK", symONCLICK},
    {U"WRAP", symWRAP},
    {U"NOSHADE", symNOSHADE},
    {U"HTTP-EQUIV", symHTTPEQUIV},
    {U"CONTENT", symCONTENT},
    {U"ENCTYPE", symENCTYPE},
};

struct TColorName {
    std::u32string_view Name;
    TColor Color;
};

constexpr TColorName kColorNames[kColorNameCount] = {
    {U"BLACK", RGB(0, 0, 0)},       {U"MAROON", RGB(128, 0, 0)},    {U"GREEN", RGB(0, 128, 0)},
    {U"OLIVE", RGB(128, 128, 0)},   {U"NAVY", RGB(0, 0, 128)},      {U"PURPLE", RGB(128, 0, 128)},
    {U"TEAL", RGB(0, 128, 128)},    {U"GRAY", RGB(128, 128, 128)},  {U"SILVER", RGB(192, 192, 192)},
    {U"RED", RGB(255, 0, 0)},       {U"LIME", RGB(0, 255, 0)},      {U"YELLOW", RGB(255, 255, 0)},
    {U"BLUE", RGB(0, 0, 255)},      {U"FUCHSIA", RGB(255, 0, 255)}, {U"AQUA", RGB(0, 255, 255)},
    {U"WHITE", RGB(255, 255, 255)},
};

// Entity lookups happen for every "&" in a book, so the names go into a hash map once.
const std::unordered_map<std::u32string_view, char32_t>& EntityMap() {
    // The map's keys are views of the literals in the constant tables, so they need no copies and
    // never dangle.
    static const auto map = [] {
        std::unordered_map<std::u32string_view, char32_t> m;
        // emplace keeps an entry already present, so a name repeated in a later table would keep
        // its earlier character.
        for (const TEntityRow& row : kFirstEntities)
            m.emplace(row.Name, row.Char);
        // The character comes from the position alone: "copy" at index 9 gives 169. Moving a name
        // would change what it decodes to.
        for (int i = 0; i < 96; ++i)
            m.emplace(kLatin1Entities[i], char32_t(160 + i));
        for (const TEntityRow& row : kExtraEntities)
            m.emplace(row.Name, row.Char);
        return m;
    }();
    return map;
}

} // namespace

const TTagRow* LookupTag(std::u32string_view upperWord) {
    // Every tag of a book is looked up: rows are grouped by first letter (words are A..Z).
    static const auto byLetter = [] {
        // One group per letter, holding pointers into the constant table; "TABLE" goes to group
        // 19. A row whose word began outside A..Z would index past the array.
        std::array<std::vector<const TTagRow*>, 26> groups;
        for (const TTagRow& row : kTagTable)
            groups[std::size_t(row.Word[0] - U'A')].push_back(&row);
        return groups;
    }();
    // Has to come before the indexing below: an empty word has no first letter, and a digit or a
    // lower-case letter has no group.
    if (upperWord.empty() || upperWord[0] < U'A' || upperWord[0] > U'Z')
        return nullptr;
    for (const TTagRow* row : byLetter[std::size_t(upperWord[0] - U'A')])
        if (row->Word == upperWord)
            return row;
    return nullptr;
}

TTagFacts ElementFacts(std::u32string_view upperName) {
    // A heading is its word and its level.
    if (upperName.size() == 2 && upperName[1] >= U'1' && upperName[1] <= U'6')
        if (const TTagRow* row = LookupTag(upperName.substr(0, 1)); row && row->Facts.Is(tfHeading))
            return row->Facts;
    // "H1" has been answered above from row H. "P1" gets here, since P is no heading, and finds no
    // row.
    const TTagRow* row = LookupTag(upperName);
    // A bare "H" has a row but is no element without its level, so it gets empty facts.
    return row && !row->Facts.Is(tfHeading) ? row->Facts : TTagFacts{};
}

Symbol LookupAttribute(std::u32string_view upperWord) {
    for (const TAttributeRow& row : kAttributes)
        if (row.Word == upperWord)
            return row.Sym;
    return symUnlistedAttr;
}

std::optional<char32_t> LookupEntity(std::u32string_view name) {
    const auto& map = EntityMap();
    auto it = map.find(name);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

std::optional<TColor> LookupColorName(std::u32string_view upperName) {
    // BLACK is colour 0, so a miss needs the empty optional to differ from it.
    for (const TColorName& row : kColorNames)
        if (row.Name == upperName)
            return row.Color;
    return std::nullopt;
}

// The pointer carries no length; callers stop at kAttributeTableSize.
const TAttributeRow* AttributeTable() {
    return kAttributes;
}

} // namespace lectorn
