// The HTML reader: characters of one document (a file, a memory buffer, and blocks handed in
// by the include handler) into symbols for the document builder. One object is the whole
// parsing context, so two parses can never share state.
#pragma once

#include "html/attributes.h"
#include "html/symbols.h"
#include "platform/encoding.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

enum class TSourceKind { File, Buffer, Include };

// Called for '<!--#command attr=value ...-->'. Params holds one line per attribute,
// 'WORD="value"'. Bytes put into Buffer are read in place of the directive (decoded like
// the document); a directive inside such a block is an ordinary comment.
using TIncludeHandler = std::function<void(const std::string& Command,
                                           std::vector<std::string> Params, std::string& Buffer)>;

// The character that ends the input (every source gives it when exhausted).
constexpr char32_t kEndOfInput = 26;

class TTokenizer;

// Sees the symbols as NextSymbol reads them, for the style step of the builder.
class TSymbolObserver {
public:
    virtual ~TSymbolObserver() = default;
    // The reader of the current symbol is done with it: the next one is about to be read.
    // Called once after the observer sets the tokenizer's NotifySymbolDone.
    virtual void SymbolDone(TTokenizer& tokenizer) = 0;
    // A tag was read; true when the observer took it (and any content it read past), so that
    // the symbol after it is read in its place.
    virtual bool TagRead(TTokenizer& tokenizer) = 0;
};

class TTokenizer {
public:
    // bytes are decoded as UTF-8 when they look like it, else in the code page of charSet;
    // they are read in place, character by character, and must outlive the tokenizer.
    // codePage, when not 0, is the one the page declares, read in place of charSet's.
    TTokenizer(std::string_view bytes, TSourceKind kind, int charSet, int codePage = 0);
    TTokenizer(const TTokenizer&) = delete;
    TTokenizer& operator=(const TTokenizer&) = delete;

    // Advances one character, skipping comments and declarations and reading include
    // directives. Throws EParseError when the input ends inside "<!".
    void NextChar() {
        // Most characters of a book need no folding and start nothing.
        if (!FHasPending && FKind != TSourceKind::Include) {
            const char32_t c = FInput.PeekAscii();
            if (c >= U' ' && c != U'<') {
                FInput.Skip();
                FInsideDeclaration = false;
                CurrentChar = c;
                UpperChar = (c >= U'a' && c <= U'z') ? c - 32 : c;
                return;
            }
        }
        NextCharSlow();
    }
    // NextChar while the current character is a space, TAB or line end.
    void SkipBlanks();
    // The next symbol, shown to the Observer when there is one.
    void NextSymbol();
    // The next symbol, the Observer left out.
    void ReadSymbol();
    // At "&": decodes an entity into TokenText (symText); false elsewhere.
    bool ReadEntity();
    // Content readers for TEXTAREA and SCRIPT: raw runs, line ends as symEol.
    void NextTextAreaSymbol();
    void NextScriptSymbol();
    // The start of a symbol of literal content (a TEXTAREA's or a SCRIPT's): the end of the
    // input, a line break, or "<" (symUnlistedTag, TokenText "<") whose tag the caller reads
    // on; false at text.
    bool StartLiteralSymbol();
    // Preformatted and plain text: appends the current character to text, with the plain
    // characters and single spaces that follow it, and moves past them; what NextChar would
    // give one at a time.
    void TakePlainText(std::u32string& text);

    // The current character after line-end folding, and its ASCII upper case.
    char32_t CurrentChar = 0;
    char32_t UpperChar = 0;
    Symbol CurrentSymbol = symEof;
    // Text of the current symbol: a run, a decoded entity, "<", a stray character.
    std::u32string TokenText;
    // The digit of <H1>..<H6>, 0 when absent.
    int HeadingLevel = 0;
    // Attributes of the last tag that collects them.
    TAttributeList TagAttributes;
    // Of every tag: whether the symbol is one, its word (upper case, any tag), whether it is
    // an end tag or ends in "/>", and the attributes style sheets look at.
    bool IsTag = false;
    std::u32string TagName;
    bool TagIsEnd = false;
    bool TagSelfClosing = false;
    std::u32string TagClass, TagId, TagStyle, TagRel, TagHref, TagMedia;
    // Its epub:type and role, which mark notes and the links to them.
    std::u32string TagEpubType, TagRole;
    // Every attribute of the tag, its name upper case and as written ("EPUB:TYPE"), kept
    // only while KeepAllAttributes is set (a style sheet tests attributes).
    struct TNamedAttribute {
        std::u32string Name;
        std::u32string Value;
    };
    bool KeepAllAttributes = false;
    std::vector<TNamedAttribute> TagAllAttributes;
    TSymbolObserver* Observer = nullptr;
    bool NotifySymbolDone = false;
    // Preformatted text: runs keep every blank and line end.
    bool KeepBlanks = false;
    // Script content: "<!" starts nothing.
    bool ScriptMode = false;
    // The builder's "no content since the last paragraph break" mark, cleared by content.
    bool AtParagraphStart = false;
    TIncludeHandler IncludeHandler;

    TSourceKind SourceKind() const { return FKind; }
    // The input's bytes not read yet (a view into the bytes given), for a reader that keeps a
    // stretch of the source as it is written.
    std::string_view InputRest() const { return FInput.Rest(); }
    int CharSet() const { return FCharSet; }
    int CodePage() const { return FCodePage; }
    // An input that ends inside a comment while a text run is read delivers the run first;
    // the error is raised by the next symbol read, or here.
    void RaiseDeferredError();

private:
    void NextCharSlow();
    char32_t ReadRawChar();
    void FetchChar();
    void SetCurrent(char32_t c);
    void SkipComment();
    void SkipDeclaration();
    void SkipProcessingInstruction();
    // After "<![": a CDATA section's text is read as text, the rest as a declaration.
    void ReadMarkedSection();
    void ReadIn(std::u32string text);
    void NoteExtraAttribute(std::u32string_view name, const std::u32string& text);
    bool ReadTag();
    bool ReadAttribute(Symbol& sym, std::u32string& name, std::u32string& text, int& intValue);
    bool ReadQuotedValue(std::u32string& text, int& intValue);
    bool ReadNumber(std::u32string& text, int& intValue);
    void ReadBareValue(std::u32string& text);
    bool ReadNumericEntity();
    void ReadNamedEntity();
    bool ReadTextRun();
    // Appends to run (kTextRunLength long, n filled) the characters after the current one
    // that the input holds as they stand, and moves past them; the count reached.
    int TakeInputRun(char32_t* run, int n, bool foldBlanks);
    void ReadIncludeDirective();

    TByteDecoder FInput;
    std::u32string FInclude;
    std::size_t FIncludePos = 0;
    TSourceKind FKind;
    TSourceKind FSavedKind;
    int FCharSet;
    int FCodePage;
    char32_t FPendingChar = 0;
    bool FHasPending = false;
    bool FInsideDeclaration = false;
    std::exception_ptr FDeferredError;
};

} // namespace lectorn
