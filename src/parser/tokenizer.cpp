#include "parser/tokenizer.h"

#include "html/entity_table.h"
#include "html/keyword_tables.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lectorn {
namespace {

constexpr char32_t CR = U'\r';
constexpr char32_t LF = U'\n';
constexpr char32_t TAB = U'\t';

bool IsUpperLetter(char32_t c) {
    return c >= U'A' && c <= U'Z';
}
bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool IsAsciiLetter(char32_t c) {
    return IsUpperLetter(c) || (c >= U'a' && c <= U'z');
}
int HexValue(char32_t c) {
    if (IsDigit(c))
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}
char32_t ToUpperAscii(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - 32 : c;
}
bool IsValidScalar(long v) {
    return v >= 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
}

// The character a numeric reference stands for, or 0 when it stays as written. Codes
// 128..159 are read as the Windows-1252 characters books mean by them.
char32_t NumericReferenceChar(long n) {
    if (n == 9)
        return U' ';
    if (n == 10 || (n >= 32 && n <= 127) || (n >= 160 && n <= 255))
        return char32_t(n);
    if (n >= 128 && n <= 159)
        return DecodeCodePageByte(1252, static_cast<unsigned char>(n));
    if (n >= 256 && IsValidScalar(n))
        return char32_t(n);
    return 0;
}

} // namespace

TTokenizer::TTokenizer(std::string_view bytes, TSourceKind kind, int charSet, int codePage)
    : FInput(bytes, charSet, codePage), FKind(kind), FSavedKind(kind), FCharSet(charSet),
      FCodePage(codePage) {}

char32_t TTokenizer::ReadRawChar() {
    if (FKind == TSourceKind::Include) {
        if (FIncludePos < FInclude.size())
            return FInclude[FIncludePos++];
        FKind = FSavedKind;
    }
    return FInput.AtEnd() ? kEndOfInput : FInput.Next();
}

void TTokenizer::SetCurrent(char32_t c) {
    CurrentChar = c;
    UpperChar = ToUpperAscii(c);
}

void TTokenizer::FetchChar() {
    char32_t c;
    if (FHasPending) {
        c = FPendingChar;
        FHasPending = false;
    } else {
        c = ReadRawChar();
    }
    if (c == LF || c == CR) {
        // CR LF, LF CR, CR and LF each become one CR.
        const char32_t x = ReadRawChar();
        const bool pair = (c == LF && x == CR) || (c == CR && x == LF);
        if (!pair) {
            FPendingChar = x;
            FHasPending = true;
        }
        c = CR;
    } else if (c == TAB) {
        c = U' ';
    }
    SetCurrent(c);
    if (c == kEndOfInput && FInsideDeclaration)
        throw EParseError(kOpenCommentMessage);
}

void TTokenizer::NextCharSlow() {
    for (;;) {
        FInsideDeclaration = false;
        FetchChar();
        if (UpperChar != U'<' || ScriptMode)
            return;
        const char32_t x = ReadRawChar();
        if (x == U'?') {
            SkipProcessingInstruction();
            if (CurrentChar == kEndOfInput)
                return;
            continue;
        }
        if (x != U'!') {
            FPendingChar = x;
            FHasPending = true;
            return;
        }
        FInsideDeclaration = true;
        FetchChar();
        if (CurrentChar == U'[') {
            ReadMarkedSection();
        } else if (CurrentChar == U'-') {
            FetchChar();
            if (CurrentChar == U'-') {
                FetchChar();
                if (IncludeHandler && CurrentChar == U'#' && FKind != TSourceKind::Include)
                    ReadIncludeDirective();
                else
                    SkipComment();
            } else {
                SkipDeclaration();
            }
        } else {
            SkipDeclaration();
        }
    }
}

void TTokenizer::SkipComment() {
    for (;;) {
        while (CurrentChar != U'-')
            FetchChar();
        FetchChar();
        if (CurrentChar != U'-')
            continue;
        while (CurrentChar == U'-')
            FetchChar();
        while (CurrentChar == U' ' || CurrentChar == CR)
            FetchChar();
        if (CurrentChar == U'>')
            return;
    }
}

void TTokenizer::SkipDeclaration() {
    while (CurrentChar != U'>')
        FetchChar();
}

// "<?xml ...?>" and the like are never shown; one the input ends in ends the input.
void TTokenizer::SkipProcessingInstruction() {
    do
        FetchChar();
    while (CurrentChar != U'>' && CurrentChar != kEndOfInput);
}

void TTokenizer::ReadMarkedSection() {
    static constexpr std::u32string_view kCData = U"CDATA[";
    for (char32_t c : kCData) {
        FetchChar();
        if (CurrentChar != c) {
            SkipDeclaration();
            return;
        }
    }
    // The text up to "]]>" is read again as text, its "<", ">" and "&" written as
    // references so that they start nothing. A section the input ends in ends there, its text kept.
    FInsideDeclaration = false;
    std::u32string text;
    int brackets = 0;
    for (;;) {
        FetchChar();
        const char32_t c = CurrentChar;
        if (c == kEndOfInput)
            break;
        if (c == U'>' && brackets >= 2) {
            text.resize(text.size() - 2);
            break;
        }
        brackets = c == U']' ? brackets + 1 : 0;
        if (c == U'<')
            text += U"&lt;";
        else if (c == U'>')
            text += U"&gt;";
        else if (c == U'&')
            text += U"&amp;";
        else
            text.push_back(c);
    }
    if (CurrentChar == kEndOfInput) {
        text.push_back(kEndOfInput);
        ReadIn(std::move(text));
        return;
    }
    ReadIn(std::move(text));
}

// Puts text before the rest of the input, the way an include block is read.
void TTokenizer::ReadIn(std::u32string text) {
    if (FKind == TSourceKind::Include) {
        text.append(FInclude, FIncludePos);
    } else {
        FSavedKind = FKind;
        FKind = TSourceKind::Include;
    }
    FInclude = std::move(text);
    FIncludePos = 0;
}

void TTokenizer::SkipBlanks() {
    while (CurrentChar == U' ' || CurrentChar == TAB || CurrentChar == CR) {
        // Spaces and tabs need no folding: pass them in the input directly.
        if (!FHasPending && FKind != TSourceKind::Include)
            for (char32_t b = FInput.PeekAscii(); b == U' ' || b == TAB; b = FInput.PeekAscii())
                FInput.Skip();
        NextChar();
    }
}

void TTokenizer::RaiseDeferredError() {
    if (FDeferredError)
        std::rethrow_exception(std::exchange(FDeferredError, nullptr));
}

void TTokenizer::NextSymbol() {
    if (!Observer) {
        ReadSymbol();
        return;
    }
    if (NotifySymbolDone) {
        NotifySymbolDone = false;
        Observer->SymbolDone(*this);
    }
    do
        ReadSymbol();
    while (IsTag && Observer->TagRead(*this));
}

void TTokenizer::ReadSymbol() {
    RaiseDeferredError();
    TokenText.clear();
    IsTag = false;
    if (CurrentChar == kEndOfInput) {
        CurrentSymbol = symEof;
    } else if (!ReadTag() && !ReadEntity() && !ReadTextRun()) {
        CurrentSymbol = symChar;
        TokenText.assign(1, CurrentChar);
        NextChar();
    }
    if (AtParagraphStart &&
        (CurrentSymbol == symText || StartTagFacts(CurrentSymbol).Is(tfContent)))
        AtParagraphStart = false;
}

bool TTokenizer::ReadTag() {
    if (UpperChar != U'<')
        return false;
    NextChar();
    bool endTag = false;
    if (CurrentChar == U'/') {
        endTag = true;
        NextChar();
    } else if (!IsUpperLetter(UpperChar)) {
        CurrentSymbol = symText;
        TokenText = U"<";
        return true;
    }
    CurrentSymbol = symUnlistedTag;
    char32_t word[kMaxTokenLength];
    int length = 0;
    while (IsUpperLetter(UpperChar)) {
        if (length < kMaxTokenLength)
            word[length++] = UpperChar;
        NextChar();
    }
    IsTag = true;
    TagIsEnd = endTag;
    TagSelfClosing = false;
    TagName.assign(word, std::size_t(length));
    TagClass.clear();
    TagId.clear();
    TagStyle.clear();
    TagRel.clear();
    TagHref.clear();
    TagMedia.clear();
    TagEpubType.clear();
    TagRole.clear();
    const TTagRow* row = LookupTag(std::u32string_view(word, std::size_t(length)));
    if (row)
        CurrentSymbol = endTag ? row->EndSymbol : row->StartSymbol;
    SkipBlanks();
    HeadingLevel = 0;
    if (row && row->Facts.Is(tfHeading) && UpperChar >= U'1' && UpperChar <= U'6') {
        HeadingLevel = int(UpperChar - U'0');
        NextChar();
    }
    const bool collect = StartTagFacts(CurrentSymbol).Is(tfAttributes);
    if (collect)
        TagAttributes.Clear();
    Symbol sym;
    std::u32string name, text;
    int intValue;
    if (KeepAllAttributes)
        TagAllAttributes.clear();
    while (ReadAttribute(sym, name, text, intValue)) {
        if (sym == symUnlistedAttr || sym == symHREF)
            NoteExtraAttribute(name, text);
        if (KeepAllAttributes && TagAllAttributes.size() < kMaxKeptAttributes)
            TagAllAttributes.push_back(TNamedAttribute{name, text});
        if (collect)
            TagAttributes.Add(std::make_unique<TAttribute>(sym, intValue, std::move(text)));
    }
    while (CurrentChar != U'>' && CurrentChar != kEndOfInput) {
        TagSelfClosing = CurrentChar == U'/';
        NextChar();
    }
    if (HeadingLevel > 0)
        TagName += char32_t(U'0' + HeadingLevel);
    // A style sheet's text is read raw, for the observer: "<!--" around it hides nothing.
    if (Observer && !endTag && !TagSelfClosing && TagName == U"STYLE")
        ScriptMode = true;
    NextChar();
    return true;
}

void TTokenizer::NoteExtraAttribute(std::u32string_view name, const std::u32string& text) {
    if (name == U"CLASS")
        TagClass = text;
    else if (name == U"ID")
        TagId = text;
    else if (name == U"STYLE")
        TagStyle = text;
    else if (name == U"REL")
        TagRel = text;
    else if (name == U"HREF")
        TagHref = text;
    else if (name == U"MEDIA")
        TagMedia = text;
    else if (name == U"ROLE")
        TagRole = text;
    else if (name == U"EPUB:TYPE")
        TagEpubType = text;
}

bool TTokenizer::ReadAttribute(Symbol& sym, std::u32string& name, std::u32string& text,
                               int& intValue) {
    sym = symUnlistedAttr;
    SkipBlanks();
    name.clear();
    if (!IsUpperLetter(UpperChar))
        return false;
    // A prefixed name (epub:type, xml:lang) is one name, as XHTML writes it.
    while (IsUpperLetter(UpperChar) || UpperChar == U'-' || UpperChar == U':') {
        if (int(name.size()) < kMaxTokenLength)
            name.push_back(UpperChar);
        NextChar();
    }
    sym = LookupAttribute(name);
    SkipBlanks();
    text.clear();
    intValue = sym == symBORDER ? 1 : 0;
    if (UpperChar == U'=') {
        NextChar();
        SkipBlanks();
        if (!ReadQuotedValue(text, intValue) && !ReadNumber(text, intValue))
            ReadBareValue(text);
    }
    return true;
}

bool TTokenizer::ReadQuotedValue(std::u32string& text, int& intValue) {
    const char32_t quote = UpperChar;
    if (quote != U'"' && quote != U'\'')
        return false;
    const Symbol saved = CurrentSymbol;
    NextChar();
    while (UpperChar != quote && UpperChar != kEndOfInput) {
        if (CurrentChar == CR) {
            NextChar(); // line ends inside a value are dropped
        } else if (ReadEntity()) {
            if (int(text.size()) < kMaxAttributeValueLength)
                text += TokenText;
        } else {
            if (int(text.size()) < kMaxAttributeValueLength)
                text.push_back(CurrentChar);
            NextChar();
        }
    }
    if (UpperChar == quote)
        NextChar();
    text = TrimBlanks(text);
    std::u32string_view number(text);
    const std::size_t pct = number.find(U'%');
    if (pct != std::u32string_view::npos && pct + 1 == number.size())
        number.remove_suffix(1);
    int value = 0;
    intValue = StrToInt(number, value) ? value : 0;
    CurrentSymbol = saved;
    return true;
}

bool TTokenizer::ReadNumber(std::u32string& text, int& intValue) {
    if (UpperChar != U'+' && UpperChar != U'-' && !IsDigit(UpperChar))
        return false;
    intValue = 0;
    text.clear();
    if (UpperChar == U'+' || UpperChar == U'-') {
        text.push_back(UpperChar);
        NextChar();
    }
    while (CurrentChar != TAB && CurrentChar != CR && CurrentChar != kEndOfInput &&
           CurrentChar != U' ' && CurrentChar != U'%' && CurrentChar != U'>') {
        if (int(text.size()) < kMaxAttributeValueLength)
            text.push_back(UpperChar);
        NextChar();
    }
    SkipBlanks();
    int value = 0;
    intValue = StrToInt(text, value) ? value : 0;
    if (CurrentChar == U'%') {
        text.push_back(U'%');
        NextChar();
    }
    return true;
}

void TTokenizer::ReadBareValue(std::u32string& text) {
    while (UpperChar != TAB && UpperChar != CR && UpperChar != kEndOfInput && UpperChar != U' ' &&
           UpperChar != U'>') {
        if (int(text.size()) < kMaxAttributeValueLength)
            text.push_back(CurrentChar);
        NextChar();
    }
}

bool TTokenizer::ReadEntity() {
    if (UpperChar != U'&')
        return false;
    NextChar();
    CurrentSymbol = symText;
    if (CurrentChar == U'#') {
        NextChar();
        if (!ReadNumericEntity())
            return true;
    } else {
        ReadNamedEntity();
    }
    return true;
}

// "&#" read. Decimal digits, or "x" and hexadecimal digits; six digits leave the reference as
// written with the rest in the input. Returns false when TokenText is final.
bool TTokenizer::ReadNumericEntity() {
    const bool hex = UpperChar == U'X';
    std::u32string written = hex ? std::u32string(U"&#") + CurrentChar : U"&#";
    if (hex)
        NextChar();
    long value = 0;
    int digits = 0;
    for (;;) {
        const int d =
            hex ? HexValue(CurrentChar) : (IsDigit(CurrentChar) ? int(CurrentChar - U'0') : -1);
        if (d < 0)
            break;
        written.push_back(CurrentChar);
        value = value * (hex ? 16 : 10) + d;
        ++digits;
        NextChar();
        if (digits == kMaxEntityDigits) {
            TokenText = written;
            return false;
        }
    }
    const bool semicolon = CurrentChar == U';';
    if (semicolon)
        NextChar();
    const char32_t c = digits > 0 ? NumericReferenceChar(value) : 0;
    if (c != 0) {
        TokenText.assign(1, c);
    } else {
        TokenText = written;
        if (semicolon)
            TokenText.push_back(U';');
    }
    return false;
}

void TTokenizer::ReadNamedEntity() {
    // "&" and the name, in place: books hold tens of thousands of entities. A name one
    // character longer than any of the table's stays as written, the rest in the input.
    constexpr int kStop = kMaxEntityNameLength + 1;
    char32_t written[kStop + 2] = {U'&'};
    int n = 1;
    while (IsDigit(CurrentChar) || IsAsciiLetter(CurrentChar)) {
        written[n++] = CurrentChar;
        NextChar();
        if (n - 1 == kStop) {
            TokenText.assign(written, std::size_t(n));
            return;
        }
    }
    const bool semicolon = CurrentChar == U';';
    if (semicolon)
        NextChar();
    const std::u32string_view name(written + 1, std::size_t(n - 1));
    if (auto c = LookupEntity(name)) {
        TokenText.assign(1, *c);
    } else if (name == U"apos") {
        TokenText.assign(1, U'\'');
    } else {
        if (semicolon)
            written[n++] = U';';
        TokenText.assign(written, std::size_t(n));
    }
}

namespace {

// Bytes a text run takes as they stand: printable ASCII that starts no tag or entity.
// Bytes >= 0x80 are decoded, and controls, blanks and line ends are folded, by NextChar.
// Entries are 0 or 1, so the run loop can combine them without branching.
struct TRunBytes {
    unsigned char Plain[256] = {};
    unsigned char Blank[256] = {};
    unsigned char Space[256] = {};
    constexpr TRunBytes() {
        for (int b = 0x21; b < 0x80; ++b)
            Plain[b] = b != '&' && b != '<' && b != '>';
        Blank[int(' ')] = Blank[int('\t')] = Blank[int('\r')] = Blank[int('\n')] = 1;
        Space[int(' ')] = 1;
    }
};
constexpr TRunBytes kRunBytes;

#if defined(__SSE2__)
// The bytes of v that Plain holds: 0x21..0x7f (0x80 and up are negative as signed bytes)
// except '&', '<' and '>'.
__m128i PlainBytes(__m128i v) {
    __m128i ok = _mm_cmpgt_epi8(v, _mm_set1_epi8(0x20));
    ok = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), ok);
    ok = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), ok);
    return _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), ok);
}

// Widens the sixteen bytes at p into out and returns how many of them, from the first, the
// byte loop of TakeRunBytes would take (p[16] must exist; out must have room for sixteen).
int TakeSixteen(const unsigned char* p, char32_t* out, bool foldBlanks) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i spaces = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
    if (foldBlanks)
        spaces = _mm_and_si128(
            spaces, PlainBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1))));
    // One bit per byte taken; the bits above the sixteen are clear, so the first byte not
    // taken is found within seventeen bits.
    const unsigned taken = unsigned(_mm_movemask_epi8(_mm_or_si128(PlainBytes(bytes), spaces)));
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    auto* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
    return __builtin_ctz(~taken);
}
#endif

// Copies plain bytes of input into run from n on, up to its end; the count reached. When
// blanks fold, a stretch of blanks followed by a plain byte becomes one space; blanks
// before anything else are left for the caller (a comment may follow them).
int TakeRunBytes(std::string_view input, char32_t* run, int n, int limit, bool foldBlanks,
                 std::size_t& taken) {
    const auto* const start = reinterpret_cast<const unsigned char*>(input.data());
    const auto* const end = start + input.size();
    const auto* p = start;
    while (n < limit && p < end) {
        const auto* const stop = p + std::min<std::ptrdiff_t>(end - p, limit - n);
        // Below ahead, the byte after p exists.
        const auto* const ahead = stop < end ? stop : end - 1;
        char32_t* out = run + n;
        // Words and the single spaces between them: a space before plain text is what
        // folding would give. Taking both in one loop leaves it only at the end of a line.
        const unsigned keepSpaces = foldBlanks ? 0 : 1;
#if defined(__SSE2__)
        // Sixteen bytes at a time while they all qualify; the loop below finishes.
        while (end - p >= 17 && run + limit - out >= 16) {
            const int k = TakeSixteen(p, out, foldBlanks);
            p += k;
            out += k;
            if (k < 16)
                break;
        }
#endif
        while (p < ahead) {
            const unsigned char b = *p;
            const unsigned take =
                kRunBytes.Plain[b] | (kRunBytes.Space[b] & (keepSpaces | kRunBytes.Plain[p[1]]));
            if (take == 0)
                break;
            *out++ = b;
            ++p;
        }
        if (p == ahead && p < stop && kRunBytes.Plain[*p])
            *out++ = *p++;
        n = int(out - run);
        if (p == stop)
            break;
        if (foldBlanks && kRunBytes.Blank[*p]) {
            const auto* b = p + 1;
            while (b < end && kRunBytes.Blank[*b])
                ++b;
            if (b == end || !kRunBytes.Plain[*b])
                break;
            run[n++] = U' ';
            p = b;
        } else if (!foldBlanks && *p == ' ') {
            run[n++] = U' ';
            ++p;
        } else {
            break;
        }
    }
    taken = std::size_t(p - start);
    return n;
}

} // namespace

int TTokenizer::TakeInputRun(char32_t* run, int n, bool foldBlanks) {
    // What follows is taken straight from the input while it needs no decoding or folding;
    // the rest goes through NextChar.
    if (FHasPending || FKind == TSourceKind::Include)
        return n;
    std::size_t taken = 0;
    n = TakeRunBytes(FInput.Rest(), run, n, kTextRunLength, foldBlanks, taken);
    FInput.Skip(taken);
    return n;
}

bool TTokenizer::ReadTextRun() {
    // The run is gathered in a fixed buffer: this loop sees nearly every character of a book.
    char32_t run[kTextRunLength];
    int n = 0;
    try {
        while (n < kTextRunLength && (CurrentChar == CR || CurrentChar >= 32) &&
               CurrentChar != U'&' && CurrentChar != U'<' && CurrentChar != U'>') {
            if (!KeepBlanks && (CurrentChar == U' ' || CurrentChar == CR)) {
                run[n++] = U' ';
                SkipBlanks();
            } else {
                run[n++] = CurrentChar;
                n = TakeInputRun(run, n, !KeepBlanks);
                NextChar();
            }
        }
    } catch (const EParseError&) {
        // The text before a comment the input ends in is kept.
        if (n == 0)
            throw;
        FDeferredError = std::current_exception();
    }
    if (n == 0)
        return false;
    TokenText.assign(run, std::size_t(n));
    CurrentSymbol = symText;
    return true;
}

void TTokenizer::TakePlainText(std::u32string& text) {
    char32_t run[kTextRunLength];
    run[0] = CurrentChar;
    text.append(run, std::size_t(TakeInputRun(run, 1, false)));
    NextChar();
}

bool TTokenizer::StartLiteralSymbol() {
    RaiseDeferredError();
    TokenText.clear();
    if (CurrentChar == kEndOfInput) {
        CurrentSymbol = symEof;
    } else if (CurrentChar == CR) {
        CurrentSymbol = symEol;
        NextChar();
    } else if (CurrentChar == U'<') {
        TokenText = U"<";
        NextChar();
        CurrentSymbol = symUnlistedTag;
    } else {
        return false;
    }
    return true;
}

void TTokenizer::NextTextAreaSymbol() {
    if (StartLiteralSymbol()) {
        if (CurrentSymbol != symUnlistedTag)
            return;
        while (CurrentChar != TAB && CurrentChar != CR && CurrentChar != U' ' &&
               CurrentChar != U'>' && CurrentChar != kEndOfInput) {
            if (int(TokenText.size()) < kMaxTokenLength)
                TokenText.push_back(CurrentChar);
            NextChar();
        }
        if (EqualsIgnoringAsciiCase(TokenText, U"</textarea"))
            CurrentSymbol = symEndTEXTAREA;
    } else if (!ReadEntity()) {
        while (int(TokenText.size()) < kTextRunLength && CurrentChar != CR &&
               CurrentChar != kEndOfInput && CurrentChar != U'&' && CurrentChar != U'<') {
            TokenText.push_back(CurrentChar);
            NextChar();
        }
        if (!TokenText.empty()) {
            CurrentSymbol = symText;
        } else {
            CurrentSymbol = symChar;
            TokenText.assign(1, CurrentChar);
            NextChar();
        }
    }
}

void TTokenizer::NextScriptSymbol() {
    if (StartLiteralSymbol()) {
        if (CurrentSymbol != symUnlistedTag)
            return;
        for (int i = 0; i < 7 && (UpperChar == U'/' || IsUpperLetter(UpperChar)); ++i) {
            TokenText.push_back(CurrentChar);
            NextChar();
        }
        if (CurrentChar == U'>') {
            TokenText.push_back(U'>');
            NextChar();
        }
        if (EqualsIgnoringAsciiCase(TokenText, U"</script>"))
            CurrentSymbol = symEndSCRIPT;
    } else {
        while (int(TokenText.size()) < kTextRunLength && CurrentChar != CR &&
               CurrentChar != kEndOfInput && CurrentChar != U'<') {
            TokenText.push_back(CurrentChar);
            NextChar();
        }
        CurrentSymbol = symText;
    }
}

void TTokenizer::ReadIncludeDirective() {
    NextChar();
    std::u32string command;
    while (IsUpperLetter(UpperChar)) {
        if (int(command.size()) < kMaxTokenLength)
            command.push_back(CurrentChar);
        NextChar();
    }
    std::vector<std::string> params;
    Symbol sym;
    std::u32string name, text;
    int intValue;
    while (ReadAttribute(sym, name, text, intValue))
        params.push_back(ToUtf8(name) + "=\"" + ToUtf8(text) + "\"");
    // Still inside the comment: input that ends here is an open comment, not a hang.
    FInsideDeclaration = true;
    SkipComment();
    std::string buffer;
    IncludeHandler(ToUtf8(command), std::move(params), buffer);
    if (!buffer.empty()) {
        FSavedKind = FKind;
        FInclude = DecodeInput(buffer, FCharSet, FCodePage);
        FIncludePos = 0;
        FKind = TSourceKind::Include;
    }
}

} // namespace lectorn
