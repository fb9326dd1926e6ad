// Generated from the symbol list in symbols.h (same order).
#include "html/symbols.h"

namespace lectorn {
namespace {
// The position is the symbol's value, so each name must stand exactly where its symbol stands in
// the list: symHTML is 0 and symEndP, closing the second row, is 5. A name left out in the middle
// would shift all later ones by one without a compile error and leave a null pointer at the end.
// Start and end symbols are not at a fixed distance, symHTML being 0 and symEndHTML 10, so an end
// symbol cannot be computed from its start symbol; the tag table pairs them.
constexpr const char* kNames[kSymbolCount] = {
    "symHTML",        "symTITLE",       "symBODY",
    "symHEAD",        "symP",           "symEndP",
    "symB",           "symEndB",        "symI",
    "symEndI",        "symEndHTML",     "symEndTITLE",
    "symEndBODY",     "symEndHEAD",     "symBR",
    "symH",           "symEndH",        "symEM",
    "symEndEM",       "symSTRONG",      "symEndSTRONG",
    "symU",           "symEndU",        "symHR",
    "symCITE",        "symVAR",         "symEndCITE",
    "symEndVAR",      "symBASE",        "symTT",
    "symCODE",        "symKBD",         "symSAMP",
    "symEndTT",       "symEndCODE",     "symEndKBD",
    "symEndSAMP",     "symOL",          "symEndOL",
    "symLI",          "symUL",          "symEndUL",
    "symDIR",         "symEndDIR",      "symMENU",
    "symEndMENU",     "symDL",          "symEndDL",
    "symDD",          "symDT",          "symADDRESS",
    "symEndADDRESS",  "symBLOCKQUOTE",  "symEndBLOCKQUOTE",
    "symPRE",         "symEndPRE",      "symIMG",
    "symCENTER",      "symEndCENTER",   "symUnlistedAttr",
    "symA",           "symEndA",        "symHREF",
    "symNAME",        "symSRC",         "symALT",
    "symALIGN",       "symChar",        "symUnlistedTag",
    "symText",        "symEof",         "symLINK",
    "symBGCOLOR",     "symBACKGROUND",  "symTABLE",
    "symEndTABLE",    "symTD",          "symEndTD",
    "symTR",          "symEndTR",       "symTH",
    "symEndTH",       "symCOLSPAN",     "symROWSPAN",
    "symBORDER",      "symCELLPADDING", "symCELLSPACING",
    "symVALIGN",      "symWIDTH",       "symCAPTION",
    "symEndCAPTION",  "symSTART",       "symBUTTON",
    "symINPUT",       "symVALUE",       "symTYPE",
    "symCHECKBOX",    "symRADIO",       "symFORM",
    "symEndFORM",     "symMETHOD",      "symACTION",
    "symCHECKED",     "symSIZE",        "symMAXLENGTH",
    "symTEXTAREA",    "symEndTEXTAREA", "symCOLS",
    "symROWS",        "symSELECT",      "symEndSELECT",
    "symOPTION",      "symEndOPTION",   "symSELECTED",
    "symMULTIPLE",    "symFONT",        "symEndFONT",
    "symCOLOR",       "symFACE",        "symBASEFONT",
    "symTRANSP",      "symSUB",         "symEndSUB",
    "symSUP",         "symEndSUP",      "symCLEAR",
    "symISMAP",       "symBIG",         "symEndBIG",
    "symSMALL",       "symEndSMALL",    "symBORDERCOLOR",
    "symMAP",         "symEndMAP",      "symAREA",
    "symSHAPE",       "symCOORDS",      "symNOHREF",
    "symUSEMAP",      "symHEIGHT",      "symPLAIN",
    "symFRAMESET",    "symEndFRAMESET", "symFRAME",
    "symTARGET",      "symNOFRAMES",    "symEndNOFRAMES",
    "symNORESIZE",    "symSCROLLING",   "symHSPACE",
    "symSCRIPT",      "symEndSCRIPT",   "symLANGUAGE",
    "symDIV",         "symEndDIV",      "symS",
    "symEndS",        "symSTRIKE",      "symEndSTRIKE",
    "symFRAMEBORDER", "symMARGINWIDTH", "symMARGINHEIGHT",
    "symBGSOUND",     "symLOOP",        "symONCLICK",
    "symWRAP",        "symNOSHADE",     "symMETA",
    "symHTTPEQUIV",   "symCONTENT",     "symENCTYPE",
    "symEol",
};
} // namespace

// Gives the spelling of a symbol as static text, which the caller must not free and may keep for
// as long as it likes.
const char* SymbolName(Symbol symbol) {
    // The comparison comes before the index, so kSymbolCount itself and anything above it give "?"
    // rather than a read past the table. As long as the table is full, the result is not null and
    // can be printed directly.
    return symbol < kSymbolCount ? kNames[symbol] : "?";
}

} // namespace lectorn
