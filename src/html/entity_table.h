// The named character entities the tokenizer decodes, compared case-sensitively.
#pragma once

#include <algorithm>
#include <string_view>

namespace lectorn {

// Name views a string literal, so a row owns nothing and stays valid for the whole run. Char is a
// single code point, so an entity that stands for two characters cannot be a row.
struct TEntityRow {
    std::u32string_view Name;
    char32_t Char;
};

// Names stand without "&" and ";", as the lookup compares them whole.
inline constexpr TEntityRow kFirstEntities[] = {
    {U"amp", U'&'}, {U"lt", U'<'}, {U"gt", U'>'}, {U"quot", U'"'}};

// Then the Latin-1 names for 160..255 in code order.
inline constexpr std::u32string_view kLatin1Entities[96] = {
    U"nbsp",   U"iexcl",  U"cent",   U"pound",  U"curren", U"yen",    U"brvbar", U"sect",
    U"uml",    U"copy",   U"ordf",   U"laquo",  U"not",    U"shy",    U"reg",    U"macr",
    U"deg",    U"plusmn", U"sup2",   U"sup3",   U"acute",  U"micro",  U"para",   U"middot",
    U"cedil",  U"sup1",   U"ordm",   U"raquo",  U"frac14", U"frac12", U"frac34", U"iquest",
    U"Agrave", U"Aacute", U"Acirc",  U"Atilde", U"Auml",   U"Aring",  U"AElig",  U"Ccedil",
    U"Egrave", U"Eacute", U"Ecirc",  U"Euml",   U"Igrave", U"Iacute", U"Icirc",  U"Iuml",
    U"ETH",    U"Ntilde", U"Ograve", U"Oacute", U"Ocirc",  U"Otilde", U"Ouml",   U"times",
    U"Oslash", U"Ugrave", U"Uacute", U"Ucirc",  U"Uuml",   U"Yacute", U"THORN",  U"szlig",
    U"agrave", U"aacute", U"acirc",  U"atilde", U"auml",   U"aring",  U"aelig",  U"ccedil",
    U"egrave", U"eacute", U"ecirc",  U"euml",   U"igrave", U"iacute", U"icirc",  U"iuml",
    U"eth",    U"ntilde", U"ograve", U"oacute", U"ocirc",  U"otilde", U"ouml",   U"divide",
    U"oslash", U"ugrave", U"uacute", U"ucirc",  U"uuml",   U"yacute", U"thorn",  U"yuml"};

#include "html/entity_tables.inc"

// The longest name of the table: a longer run of letters and digits after "&" is no entity.
inline constexpr int kMaxEntityNameLength = [] {
    // Worked out at compile time from the three tables, so a longer name added to one of them
    // raises the limit by itself. The first table gives 4 ("quot"), and the Latin-1 names raise
    // that to 6 ("frac14").
    std::size_t longest = 0;
    for (const TEntityRow& row : kFirstEntities)
        longest = std::max(longest, row.Name.size());
    for (std::u32string_view name : kLatin1Entities)
        longest = std::max(longest, name.size());
    // These rows come from the included table, which therefore has to stand above this constant.
    for (const TEntityRow& row : kExtraEntities)
        longest = std::max(longest, row.Name.size());
    return int(longest);
}();

} // namespace lectorn
