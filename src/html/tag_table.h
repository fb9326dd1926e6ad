// Every tag the reader knows, once: its word, its symbols and the facts the tokenizer, the
// builder and the style step read about it. A new tag is a row here; the look of one the
// builder presents is in the default sheet (css/cascade.cpp).
#pragma once

#include "html/symbols.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace lectorn {

// What a tag is.
enum TTagFact : std::uint16_t {
    tfBlock = 1 << 0,      // the builder starts a new paragraph for it
    tfVoid = 1 << 1,       // no content or end tag to follow (its own reader ends its content)
    tfHead = 1 << 2,       // it stands before the body: the content begins at another tag
    tfHeading = 1 << 3,    // its word is followed by a level 1 to 6, only with which it is
                           // the element (H1..H6)
    tfListLevel = 1 << 4,  // its content is a list level, one indent step in, to its end tag
    tfPage = 1 << 5,       // its background is the page's
    tfCell = 1 << 6,       // its background is its table cell's
    tfAttributes = 1 << 7, // its attributes replace the ones collected before
    tfFontSwitch = 1 << 8, // its look switches font styles on, and its end tag off
    tfContent = 1 << 9,    // content: a paragraph after it is no longer at its start
};

// The elements whose end tag books leave out, in groups by what ends them.
enum TImpliedEnd : std::uint8_t {
    ieParagraph = 1 << 0, // P
    ieItem = 1 << 1,      // LI
    ieTerm = 1 << 2,      // DT, DD
    ieOption = 1 << 3,    // OPTION
    ieCell = 1 << 4,      // TD, TH
    ieRow = 1 << 5,       // TR
};

struct TTagFacts {
    std::uint16_t Flags = 0;  // TTagFact bits
    std::uint8_t Implied = 0; // its group when its end tag may be left out, else 0
    std::uint8_t Ends = 0;    // the groups whose open element its start tag ends
    constexpr bool Is(TTagFact fact) const { return (Flags & fact) != 0; }
    // Whether this start tag ends an open element whose end tag was left out.
    constexpr bool EndsOpen(const TTagFacts& open) const { return (Ends & open.Implied) != 0; }
};

struct TTagRow {
    std::u32string_view Word; // upper case, as the tokenizer reads it
    Symbol StartSymbol;       // symUnlistedTag for the tags the builder reads past
    Symbol EndSymbol;         // symUnlistedTag for tags that have no end tag
    TTagFacts Facts;
};

namespace tag_table {
constexpr Symbol kNone = symUnlistedTag;
// Blocks end an open paragraph; a list item, a term, a cell and a row end their own kind too.
constexpr std::uint8_t kEndsP = ieParagraph;
constexpr TTagFacts kFontSwitch{tfFontSwitch, 0, 0};
constexpr TTagFacts kPlainBlock{tfBlock, 0, kEndsP};
constexpr TTagFacts kBlockWithAttributes{tfBlock | tfAttributes, 0, kEndsP};
constexpr TTagFacts kList{tfBlock | tfListLevel, 0, kEndsP};
constexpr TTagFacts kListWithAttributes{tfBlock | tfListLevel | tfAttributes, 0, kEndsP};
constexpr TTagFacts kCell{tfBlock | tfAttributes | tfCell, ieCell, kEndsP | ieCell};
constexpr TTagFacts kTerm{tfBlock, ieTerm, kEndsP | ieTerm};
constexpr TTagFacts kVoid{tfVoid, 0, 0};
constexpr TTagFacts kVoidWithAttributes{tfVoid | tfAttributes, 0, 0};
constexpr TTagFacts kVoidContent{tfVoid | tfAttributes | tfContent, 0, 0};
constexpr TTagFacts kVoidInHead{tfVoid | tfHead | tfAttributes, 0, 0};
constexpr TTagFacts kAttributesOnly{tfAttributes, 0, 0};
constexpr TTagFacts kNothing{};
} // namespace tag_table

// The tokenizer's tags first, in their order (kListedTagCount rows, each with its symbols),
// then the tags that have none but whose facts the style step needs.
inline constexpr TTagRow kTagTable[] = {
    // clang-format off
    {U"HTML",       symHTML,       symEndHTML,       {tfBlock | tfHead | tfPage, 0, 0}},
    {U"TITLE",      symTITLE,      symEndTITLE,      {tfHead, 0, 0}},
    {U"BODY",       symBODY,       symEndBODY,       {tfBlock | tfPage | tfAttributes, 0, 0}},
    {U"HEAD",       symHEAD,       symEndHEAD,       {tfHead, 0, 0}},
    {U"B",          symB,          symEndB,          tag_table::kFontSwitch},
    {U"I",          symI,          symEndI,          tag_table::kFontSwitch},
    {U"H",          symH,          symEndH,
     {tfBlock | tfHeading | tfAttributes | tfContent, 0, tag_table::kEndsP}},
    {U"EM",         symEM,         symEndEM,         tag_table::kFontSwitch},
    {U"STRONG",     symSTRONG,     symEndSTRONG,     tag_table::kFontSwitch},
    {U"U",          symU,          symEndU,          tag_table::kFontSwitch},
    {U"CITE",       symCITE,       symEndCITE,       tag_table::kFontSwitch},
    {U"VAR",        symVAR,        symEndVAR,        tag_table::kFontSwitch},
    {U"TT",         symTT,         symEndTT,         tag_table::kNothing},
    {U"CODE",       symCODE,       symEndCODE,       tag_table::kNothing},
    {U"KBD",        symKBD,        symEndKBD,        tag_table::kNothing},
    {U"SAMP",       symSAMP,       symEndSAMP,       tag_table::kNothing},
    {U"OL",         symOL,         symEndOL,         tag_table::kListWithAttributes},
    {U"UL",         symUL,         symEndUL,         tag_table::kListWithAttributes},
    {U"DIR",        symDIR,        symEndDIR,        tag_table::kList},
    {U"MENU",       symMENU,       symEndMENU,       tag_table::kList},
    {U"DL",         symDL,         symEndDL,         tag_table::kList},
    {U"A",          symA,          symEndA,          tag_table::kAttributesOnly},
    {U"ADDRESS",    symADDRESS,    symEndADDRESS,    tag_table::kPlainBlock},
    {U"BLOCKQUOTE", symBLOCKQUOTE, symEndBLOCKQUOTE, tag_table::kList},
    {U"PRE",        symPRE,        symEndPRE,        tag_table::kPlainBlock},
    {U"CENTER",     symCENTER,     symEndCENTER,     tag_table::kPlainBlock},
    {U"TABLE",      symTABLE,      symEndTABLE,
     {tfBlock | tfAttributes | tfContent, 0, tag_table::kEndsP}},
    {U"TD",         symTD,         symEndTD,         tag_table::kCell},
    {U"TH",         symTH,         symEndTH,         tag_table::kCell},
    {U"CAPTION",    symCAPTION,    symEndCAPTION,    tag_table::kBlockWithAttributes},
    {U"FORM",       symFORM,       symEndFORM,       tag_table::kBlockWithAttributes},
    {U"TEXTAREA",   symTEXTAREA,   symEndTEXTAREA,   tag_table::kVoidContent},
    {U"SELECT",     symSELECT,     symEndSELECT,     {tfAttributes | tfContent, 0, 0}},
    {U"OPTION",     symOPTION,     symEndOPTION,     {tfAttributes, ieOption, ieOption}},
    {U"FONT",       symFONT,       symEndFONT,       tag_table::kAttributesOnly},
    {U"SUB",        symSUB,        symEndSUB,        tag_table::kNothing},
    {U"SUP",        symSUP,        symEndSUP,        tag_table::kNothing},
    {U"BIG",        symBIG,        symEndBIG,        tag_table::kNothing},
    {U"SMALL",      symSMALL,      symEndSMALL,      tag_table::kNothing},
    {U"P",          symP,          symEndP,
     {tfBlock | tfAttributes, ieParagraph, tag_table::kEndsP}},
    {U"MAP",        symMAP,        symEndMAP,        tag_table::kAttributesOnly},
    {U"FRAMESET",   symFRAMESET,   symEndFRAMESET,   {tfHead | tfAttributes, 0, 0}},
    {U"NOFRAMES",   symNOFRAMES,   symEndNOFRAMES,   tag_table::kNothing},
    {U"SCRIPT",     symSCRIPT,     symEndSCRIPT,     tag_table::kVoidInHead},
    {U"DIV",        symDIV,        symEndDIV,        tag_table::kBlockWithAttributes},
    {U"S",          symS,          symEndS,          tag_table::kFontSwitch},
    {U"STRIKE",     symSTRIKE,     symEndSTRIKE,     tag_table::kFontSwitch},
    {U"TR",         symTR,         symEndTR,
     {tfBlock | tfAttributes, ieRow, tag_table::kEndsP | ieCell | ieRow}},
    {U"LI",         symLI,         tag_table::kNone, {tfBlock, ieItem, tag_table::kEndsP | ieItem}},
    {U"BR",         symBR,         tag_table::kNone, tag_table::kVoidContent},
    {U"HR",         symHR,         tag_table::kNone,
     {tfBlock | tfVoid | tfAttributes | tfContent, 0, tag_table::kEndsP}},
    {U"DD",         symDD,         tag_table::kNone, tag_table::kTerm},
    {U"DT",         symDT,         tag_table::kNone, tag_table::kTerm},
    {U"IMG",        symIMG,        tag_table::kNone, tag_table::kVoidContent},
    {U"BASE",       symBASE,       tag_table::kNone, tag_table::kVoidInHead},
    {U"BUTTON",     symBUTTON,     tag_table::kNone, tag_table::kNothing},
    {U"INPUT",      symINPUT,      tag_table::kNone, tag_table::kVoidContent},
    {U"SELECTED",   symSELECTED,   tag_table::kNone, tag_table::kNothing},
    {U"BASEFONT",   symBASEFONT,   tag_table::kNone, tag_table::kVoidWithAttributes},
    {U"AREA",       symAREA,       tag_table::kNone, tag_table::kVoidWithAttributes},
    {U"FRAME",      symFRAME,      tag_table::kNone, tag_table::kVoidInHead},
    {U"BGSOUND",    symBGSOUND,    tag_table::kNone, tag_table::kVoidInHead},
    {U"WRAP",       symWRAP,       tag_table::kNone, tag_table::kAttributesOnly},
    {U"META",       symMETA,       tag_table::kNone, tag_table::kVoidInHead},
    // Read past by the builder (symUnlistedTag).
    {U"LINK",       tag_table::kNone, tag_table::kNone, {tfVoid | tfHead, 0, 0}},
    {U"STYLE",      tag_table::kNone, tag_table::kNone, {tfVoid | tfHead, 0, 0}},
    {U"NOSCRIPT",   tag_table::kNone, tag_table::kNone, {tfHead, 0, 0}},
    {U"COL",        tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    {U"PARAM",      tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    {U"WBR",        tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    {U"EMBED",      tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    {U"SOURCE",     tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    {U"TRACK",      tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    {U"ISINDEX",    tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    {U"KEYGEN",     tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    {U"SPACER",     tag_table::kNone, tag_table::kNone, tag_table::kVoid},
    // clang-format on
};

constexpr int kTagRowCount = int(std::size(kTagTable));
constexpr int kListedTagCount = 64;

namespace tag_table {
constexpr bool RowsInOrder() {
    for (int i = 0; i < kTagRowCount; ++i)
        if ((kTagTable[i].StartSymbol != kNone) != (i < kListedTagCount))
            return false;
    return true;
}
static_assert(RowsInOrder(), "the tokenizer's tags, with their symbols, come first");

// The tokenizer and the builder act on a tag by its symbol: a tag without one can be none of
// what they make of it (a style sheet's display: block may make it a block).
constexpr std::uint16_t kBySymbolOnly =
    tfBlock | tfHeading | tfListLevel | tfAttributes | tfFontSwitch | tfContent;
constexpr bool UnlistedRowsClaimOnlyTheirs() {
    for (int i = kListedTagCount; i < kTagRowCount; ++i)
        if (kTagTable[i].Facts.Flags & kBySymbolOnly)
            return false;
    return true;
}
static_assert(UnlistedRowsClaimOnlyTheirs(), "a tag without a symbol is read past by the builder");

// The facts of each start symbol (none for symbols no tag starts with).
constexpr std::array<TTagFacts, kSymbolCount> kByStart = [] {
    std::array<TTagFacts, kSymbolCount> facts{};
    for (int i = 0; i < kListedTagCount; ++i)
        facts[kTagTable[i].StartSymbol] = kTagTable[i].Facts;
    return facts;
}();
} // namespace tag_table

// The facts of the tag a start symbol stands for.
constexpr const TTagFacts& StartTagFacts(Symbol startSymbol) {
    return tag_table::kByStart[startSymbol];
}

} // namespace lectorn
