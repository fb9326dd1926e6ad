// The document builder: HTML or plain text into the blocks of a document. One parse runs at a
// time, from the entry call to its return, with all its state in one builder object.
#pragma once

#include "document/section_list.h"
#include "parser/tokenizer.h"

#include <functional>
#include <map>
#include <string>

namespace lectorn {

// Anchor names, upper-cased, with the block that holds each: A NAMEs, and the id of any element
// at the block its content starts in. An A NAME wins over an id of its name, else the first does.
using TAnchorList = std::map<std::u32string, TSectionBase*>;

// META: HTTP-EQUIV, NAME and CONTENT texts (UTF-8; each empty when absent).
using TMetaType = std::function<void(const std::string& HttpEq, const std::string& Name,
                                     const std::string& Content)>;
// BGSOUND: the SRC text, the LOOP count (1 without LOOP), and whether to stop playing.
using TSoundType = std::function<void(const std::string& Src, int Loop, bool Terminate)>;

struct TParseHandlers {
    TMetaType MetaHandler;
    TSoundType SoundHandler;
    TIncludeHandler IncludeHandler;
    // false: the book's style sheets change nothing (they stay hidden).
    bool UseBookStyles = true;
    // The reader's own declarations (UTF-8, as a STYLE attribute writes them): they outweigh
    // the book's for every element, as a user's important rules do.
    std::string ReaderStyle;
};

// What a parse reports besides the blocks.
struct TParseResult {
    std::u32string ParsedTitle;
    std::u32string ParsedBase;
    std::u32string ParsedBaseTarget;
};

// The caller prepares the document (cleared, default fonts set) and the anchor list (empty),
// and lays the document out afterwards. Missing files raise EInOutError. Input ending inside
// a comment keeps what was built: the file entries end normally, the buffer entry then
// raises the EParseError.
TParseResult ParseHtmlFile(TSectionList& document, TAnchorList& anchors,
                           const std::string& fileName, const TParseHandlers& handlers = {});
TParseResult ParseHtmlBuffer(TSectionList& document, TAnchorList& anchors, std::string_view buffer,
                             const TParseHandlers& handlers = {});
// readerStyle is TParseHandlers::ReaderStyle: of it, a plain-text book takes the line height.
TParseResult ParseTextFile(TSectionList& document, TAnchorList& anchors,
                           const std::string& fileName, const std::string& readerStyle = {});
// A plain-text book held in memory.
TParseResult ParseTextBuffer(TSectionList& document, TAnchorList& anchors, std::string_view text,
                             const std::string& readerStyle = {});

} // namespace lectorn
