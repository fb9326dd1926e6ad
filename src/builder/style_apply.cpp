#include "builder/style_apply.h"

#include "html/keyword_tables.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "util/limits.h"
#include "util/string_helpers.h"
#include "util/url_path.h"

#include <algorithm>
#include <string_view>

namespace lectorn {
namespace {

using namespace std::literals;

// Deeper elements are read but not followed: their styles are those of the deepest followed.
constexpr std::size_t kMaxOpenElements = 256;
// An end tag closes an open element at most this far down.
constexpr std::size_t kMaxEndTagSearch = 64;
// Style sheet text kept from one book; more is read past.
constexpr std::size_t kMaxSheetBytes = 4u << 20;
constexpr std::size_t kMaxLinkedSheetBytes = 2u << 20;
// Tag names a book may use; past that many, new names are followed nameless.
constexpr std::size_t kMaxTagNames = 4096;
// Different element paths whose style is kept; past that many, new ones are worked out
// each time.
constexpr std::size_t kMaxContexts = 20000;
// Paths of plain elements (no id, no class) kept in the short list of their parent's path.
constexpr std::size_t kMaxPlainChildren = 32;
// All three are negative, so a context of 0 or more is a usable index into FShared.
constexpr int kNoPathYet = -1, kNoPath = -3, kRootPath = -2;

// Runs of separators give no empty entries, so "  a  b " yields "a" and "b", and blank text yields
// an empty list. Letter case and duplicates are kept.
std::vector<std::u32string> SplitClasses(const std::u32string& text) {
    std::vector<std::u32string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == U' ' || text[i] == U'\t' || text[i] == U'\r'))
            ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != U' ' && text[j] != U'\t' && text[j] != U'\r')
            ++j;
        if (j > i)
            out.emplace_back(text, i, j - i);
        i = j;
    }
    return out;
}

bool HasWord(const std::u32string& text, std::u32string_view word) {
    for (const auto& w : SplitClasses(text))
        if (EqualsIgnoringAsciiCase(w, word))
            return true;
    return false;
}

// The sheet text of a STYLE element without the markers books wrap it in for XHTML.
void DropCDataMarkers(std::u32string& text) {
    static constexpr std::u32string_view kOpen = U"<![CDATA[", kClose = U"]]>";
    std::u32string out;
    out.reserve(text.size());
    const std::u32string_view in(text);
    for (std::size_t i = 0; i < in.size();) {
        if (in.substr(i, kOpen.size()) == kOpen) {
            i += kOpen.size();
        } else if (in.substr(i, kClose.size()) == kClose) {
            i += kClose.size();
        } else {
            out.push_back(in[i++]);
            continue;
        }
        // A space takes the marker's place so that the words on its two sides do not run together.
        out.push_back(U' ');
    }
    text = std::move(out);
}

} // namespace

TStyleApplier::TStyleApplier(TStyleTarget& target, const TSectionList& document, bool useStyles,
                             std::u32string_view readerStyle, std::string bookFolder)
    : FTarget(target), FDocument(document), FUseStyles(useStyles),
      FBookFolder(std::move(bookFolder)) {
    FCascade.SetReaderStyle(readerStyle);
    FFollows = FUseStyles || FCascade.HasReaderStyle();
    // The document's own style, which the elements' are worked out over.
    FComputed.reserve(kMaxOpenElements + 2);
    TComputedEntry& root = FComputed.emplace_back();
    root.Own = std::make_unique<TComputedStyle>();
    root.Style = root.Own.get();
    root.Stamp = ++FLastStamp;
}

TComputedStyle TStyleApplier::ReaderStyle() const {
    const TStyleBase base{12, &FDocument.FontName, &FDocument.PreFontName};
    return ComputeStyle(FCascade.ReaderStyle(), *FComputed.front().Style, base, TCssDisplay::Block);
}

inline TStyleApplier::TNamed* TStyleApplier::SlotOf(const TTokenizer& t) {
    // A listed tag's symbol names it, except a heading's (one symbol for six names).
    const Symbol sym = t.CurrentSymbol;
    if (sym == symUnlistedTag)
        return nullptr;
    if (sym != symH && sym != symEndH)
        return &FBySymbol[sym];
    const std::u32string_view name = t.TagName;
    if (name.size() != 2 || name[1] < U'1' || name[1] > U'6')
        return nullptr;
    return &FHeadings[std::size_t(name[1] - U'1')];
}

inline std::u32string_view TStyleApplier::Intern(const TTokenizer& t, TTagKind& kind) {
    TNamed* slot = SlotOf(t);
    if (slot && slot->Name.data()) {
        kind = slot->Kind;
        return slot->Name;
    }
    return InternNew(t, slot, kind);
}

std::u32string_view TStyleApplier::InternNew(const TTokenizer& t, TNamed* slot, TTagKind& kind) {
    const std::u32string_view name = InternName(t.TagName, kind);
    if (slot && !name.empty())
        *slot = TNamed{name, kind};
    return name;
}

std::u32string_view TStyleApplier::InternName(std::u32string_view name, TTagKind& kind) {
    auto it = FTagNames.find(name);
    if (it == FTagNames.end()) {
        if (FTagNames.size() >= kMaxTagNames) {
            kind = {};
            return {};
        }
        it = FTagNames
                 .emplace(std::u32string(name),
                          TTagKind{ElementFacts(name), FCascade.BookSheet().NamesTag(name)})
                 .first;
    }
    kind = it->second;
    return it->first;
}

void TStyleApplier::SymbolDone(TTokenizer& t) {
    t.NotifySymbolDone = false;
    if (FPending < 0)
        return;
    TOpen& open = FOpen[std::size_t(FPending)];
    FPending = -1;
    Apply(open);
}

// Inline, as every element opens and ends here; the siblings kept only for the sheets that
// ask for them are looked after apart.
[[gnu::always_inline]] inline TCssElement& TStyleApplier::PushElement(std::u32string_view tag) {
    const std::size_t depth = FPath.size();
    TCssElement& element = FPath.Push(tag);
    // The parent's count: FOpen holds it until this element's own entry is added.
    element.Index = (depth == 0 ? FTopChildren : FOpen[depth - 1].Children)++;
    if (FCascade.BookSheet().UsesSiblings())
        element.Preceding = PrecedingAt(depth);
    return element;
}

inline void TStyleApplier::PopElement() {
    if (FCascade.BookSheet().UsesSiblings())
        KeepAsSibling();
    FPath.pop_back();
}

inline TStyleApplier::TAction TStyleApplier::HandleTag(TTokenizer& t) {
    if (t.CurrentSymbol == symUnlistedTag && t.TagName == U"STYLE"sv) {
        if (!t.TagIsEnd)
            ReadStyleElement(t);
        return TAction::Consumed;
    }
    if (!FFollows)
        return TAction::Keep;
    if (t.TagIsEnd) {
        HandleEnd(t);
        return TAction::Keep;
    }
    return HandleStart(t);
}

// True means the tag is used up here and the builder should not see it. The loop is for
// SkipHidden, which can stop on a different tag: when a hidden P is ended by a DIV, the current
// tag is now the DIV and needs handling of its own.
bool TStyleApplier::TagRead(TTokenizer& t) {
    for (;;) {
        switch (HandleTag(t)) {
        case TAction::Keep:
            return false;
        case TAction::Consumed:
            return true;
        case TAction::Again:
            break;
        }
    }
}

void TStyleApplier::HandleEnd(TTokenizer& t) {
    // The open elements hold interned names, one pointer per name: a name never interned
    // is no open element's.
    TNamed* slot = SlotOf(t);
    const char32_t* name = slot ? slot->Name.data() : nullptr;
    if (!name)
        if (const auto it = FTagNames.find(t.TagName); it != FTagNames.end()) {
            name = it->first.data();
            if (slot)
                *slot = TNamed{it->first, it->second};
        }
    const std::size_t n = name ? FPath.size() : 0;
    for (std::size_t k = 0; k < std::min(n, kMaxEndTagSearch); ++k)
        if (FPath[n - 1 - k].Tag.data() == name) {
            const bool pre = FOpen[n - 1 - k].Preformatted;
            PopTo(n - 1 - k);
            if (pre)
                t.CurrentSymbol = symEndPRE;
            break;
        }
}

inline void TStyleApplier::AwaitBuilt(TOpen& open, TTokenizer& t) {
    const bool builderBlock = open.Kind.Facts.Is(tfBlock);
    if (!open.Declared) {
        // Nothing to apply once its start tag is built.
        open.Block = builderBlock;
        FPending = -1;
        return;
    }
    const bool madeBlock = open.Declared->Display == TCssDisplay::Block;
    open.Block = builderBlock || madeBlock;
    open.BreakAround = madeBlock && !builderBlock;
    open.ParentSize = FTarget.HeldFontSize();
    FPending = int(FOpen.size()) - 1;
    t.NotifySymbolDone = true;
}

TStyleApplier::TAction TStyleApplier::HandleStart(TTokenizer& t) {
    TTagKind kind;
    const std::u32string_view tag = Intern(t, kind);
    if (tag == U"LINK"sv && HasWord(t.TagRel, U"stylesheet") && !HasWord(t.TagRel, U"alternate") &&
        CssMediaApplies(t.TagMedia)) {
        LoadLinkedSheet(t.TagHref);
        t.KeepAllAttributes = FCascade.BookSheet().UsesAttributes();
    }
    if (!FInBody) {
        FInBody = !kind.Facts.Is(tfHead);
        if (tag != U"BODY"sv && FInBody)
            OpenImpliedBody();
    } else if (FBodyImplied && tag == U"BODY"sv) {
        // A BODY tag after the content began: the body it would open is open already.
        return TAction::Keep;
    }
    CloseImplied(kind);
    // Only a STYLE attribute, an id, a class, or a rule that ends in the tag or in any element
    // may style it; any, when selectors look at places and siblings.
    const bool styled = !t.TagStyle.empty() ||
                        (FCascade.HasRules() && (kind.SheetNamed || FCascade.MayStyleAnyElement() ||
                                                 !t.TagId.empty() || !t.TagClass.empty())) ||
                        FStructure;
    const bool isVoid = kind.Facts.Is(tfVoid) || t.TagSelfClosing;
    if (!styled && (isVoid || FPath.size() >= kMaxOpenElements)) {
        ++(FOpen.empty() ? FTopChildren : FOpen.back().Children);
        return TAction::Keep;
    }
    // Made in place, and most elements have neither id nor class to copy.
    TCssElement& element = PushElement(tag);
    if (!t.TagId.empty())
        element.Id = t.TagId;
    if (!t.TagClass.empty())
        element.Classes = SplitClasses(t.TagClass);
    if (FCascade.BookSheet().UsesAttributes())
        for (const auto& a : t.TagAllAttributes)
            if (element.Attributes.size() < std::size_t(kMaxKeptAttributes) &&
                FCascade.BookSheet().TestsAttribute(a.Name))
                element.Attributes.push_back(TCssAttribute{
                    a.Name, a.Value.substr(0, std::size_t(kMaxSelectorAttributeValue))});
    const int parent = styled ? ContextOfInnermost() : kNoPathYet;
    TOpen& open = FOpen.emplace_back();
    open.Kind = kind;
    if (styled)
        open.Declared = DeclaredOfNew(t.TagStyle, parent, open);
    const TCssStyle* declared = open.Declared;
    const bool hidden = declared && declared->Display == TCssDisplay::None;
    if (hidden || isVoid || FPath.size() > kMaxOpenElements) {
        if (open.OwnStyle)
            FOwnStyles.pop_back();
        FOpen.pop_back();
        PopElement();
        if (hidden)
            return isVoid ? TAction::Consumed : SkipHidden(t, tag, kind);
        return TAction::Keep;
    }
    // white-space: pre on a paragraph, a division or a span-like element: the builder reads
    // it as PRE, up to its own end tag.
    const Symbol sym = t.CurrentSymbol;
    if (declared && declared->WhiteSpace == TCssWhiteSpace::Pre &&
        (sym == symP || sym == symDIV || sym == symUnlistedTag)) {
        open.Preformatted = true;
        t.CurrentSymbol = symPRE;
    }
    AwaitBuilt(open, t);
    return TAction::Keep;
}

void TStyleApplier::OpenImpliedBody() {
    FBodyImplied = true;
    // The HEAD a book left open ends where its content begins.
    for (std::size_t k = FPath.size(); k-- > 0;)
        if (FPath[k].Tag == U"HEAD"sv) {
            PopTo(k);
            break;
        }
    if (FPath.size() >= kMaxOpenElements)
        return;
    TTagKind kind;
    PushElement(InternName(U"BODY", kind));
    const int parent = FCascade.HasRules() ? ContextOfInnermost() : kNoPathYet;
    TOpen& open = FOpen.emplace_back();
    open.Kind = kind;
    if (FCascade.HasRules())
        open.Declared = DeclaredOfNew({}, parent, open);
    open.Block = true;
    open.ParentSize = FTarget.HeldFontSize();
    // Before the element that implied it is built.
    Apply(open);
}

inline int TStyleApplier::PathOf(int parent, const TCssElement& e) {
    // Most often the element is a plain one like the last found in its parent.
    if (parent >= 0 && !FStructure && e.Id.empty() && e.Classes.empty()) {
        const std::vector<TChildPath>& children = FShared[std::size_t(parent)]->PlainChildren;
        if (!children.empty() && children[0].Tag == e.Tag.data())
            return children[0].Context;
    }
    return FindPath(parent, e);
}

[[gnu::always_inline]] inline const TCssStyle*
TStyleApplier::DeclaredOfNew(std::u32string_view inlineText, int parent, TOpen& open) {
    // Books repeat one STYLE attribute on many elements: it is read once.
    if (!inlineText.empty() && inlineText != FInlineText)
        ReadInlineStyle(inlineText);
    const bool hasInline = !inlineText.empty() && !FInlineStyle.Empty();
    open.Context = PathOf(parent, FPath.back());
    if (open.Context >= 0 && !hasInline) {
        TSharedStyle& shared = *FShared[std::size_t(open.Context)];
        if (!shared.Known)
            LearnShared(shared);
        open.Shared = &shared;
        return shared.Declares ? &shared.Declared : nullptr;
    }
    return OwnDeclared(hasInline ? &FInlineStyle : nullptr, open);
}

void TStyleApplier::ReadInlineStyle(std::u32string_view inlineText) {
    FInlineText = inlineText;
    FInlineStyle = TCssInlineStyle(ParseCssDeclarations(FInlineText));
}

void TStyleApplier::LearnShared(TSharedStyle& shared) {
    shared.Known = true;
    shared.Declares = FCascade.DeclaredStyle(FPath, nullptr, shared.Declared);
}

const TCssStyle* TStyleApplier::OwnDeclared(const TCssInlineStyle* inlineStyle, TOpen& open) {
    TCssStyle& own = FOwnStyles.emplace_back();
    if (FCascade.DeclaredStyle(FPath, inlineStyle, own)) {
        open.OwnStyle = true;
        return &own;
    }
    FOwnStyles.pop_back();
    return nullptr;
}

int TStyleApplier::FindPath(int parent, const TCssElement& e) {
    if (parent == kNoPath || FStructure)
        return kNoPath;
    // Only the ids and classes the sheet names tell paths apart: an element of others
    // shares the path of a plain one.
    const bool id = !e.Id.empty() && FCascade.BookSheet().MentionsId(e.Id);
    const bool classes =
        !e.Classes.empty() && std::any_of(e.Classes.begin(), e.Classes.end(), [&](const auto& c) {
            return FCascade.BookSheet().MentionsClass(c);
        });
    if (!id && !classes) {
        std::vector<TChildPath>& children =
            parent == kRootPath ? FRootChildren : FShared[std::size_t(parent)]->PlainChildren;
        // The last found goes first: books repeat one element in one parent many times.
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].Tag == e.Tag.data()) {
                if (i > 0)
                    std::swap(children[0], children[i]);
                return children[0].Context;
            }
        // A list that was never full holds every plain path of this parent.
        if (children.size() < kMaxPlainChildren) {
            const int context = NewPath();
            if (context >= 0)
                children.push_back(TChildPath{e.Tag.data(), context});
            return context;
        }
    }
    return KeyedPathOf(parent, e, id);
}

int TStyleApplier::KeyedPathOf(int parent, const TCssElement& e, bool id) {
    TContextKey key{parent, e.Tag.data(), id ? e.Id : std::u32string(), {}};
    for (const auto& c : e.Classes)
        if (FCascade.BookSheet().MentionsClass(c))
            key.Classes.push_back(c);
    if (auto it = FContexts.find(key); it != FContexts.end())
        return it->second;
    const int context = NewPath();
    if (context >= 0)
        FContexts.emplace(std::move(key), context);
    return context;
}

void TStyleApplier::SheetAdded() {
    // A sheet may set apart elements that shared a path, and changes what the paths declare:
    // the cache starts again, and the open elements find their paths again when asked, from
    // the outermost in. The one whose start tag waits keeps what it was given.
    if (FPending >= 0) {
        TOpen& pending = FOpen[std::size_t(FPending)];
        if (pending.Declared && !pending.OwnStyle) {
            pending.Declared = &FOwnStyles.emplace_back(*pending.Declared);
            pending.OwnStyle = true;
        }
    }
    for (TOpen& open : FOpen) {
        open.Context = kNoPathYet;
        open.Shared = nullptr;
    }
    // The tags the sheets name now.
    for (auto& [name, kind] : FTagNames)
        kind.SheetNamed = FCascade.BookSheet().NamesTag(name);
    auto refresh = [this](TNamed& slot) {
        if (slot.Name.data())
            slot.Kind = FTagNames.find(slot.Name)->second;
    };
    std::for_each(FBySymbol.begin(), FBySymbol.end(), refresh);
    std::for_each(FHeadings.begin(), FHeadings.end(), refresh);
    for (TComputedEntry& e : FComputed)
        if (!e.Own) {
            e.Own = std::make_unique<TComputedStyle>(*e.Style);
            e.Style = e.Own.get();
        }
    FShared.clear();
    FContexts.clear();
    FRootChildren.clear();
    FStructure = FCascade.BookSheet().UsesStructure();
}

int TStyleApplier::NewPath() {
    if (FShared.size() >= kMaxContexts)
        return kNoPath;
    FShared.push_back(std::make_unique<TSharedStyle>());
    return int(FShared.size()) - 1;
}

int TStyleApplier::ContextOfInnermost() {
    if (FOpen.empty())
        return kRootPath;
    if (FOpen.back().Context != kNoPathYet)
        return FOpen.back().Context;
    // Elements opened before the first sheet have no path yet: they get theirs now, from
    // the outermost of them in.
    std::size_t j = FOpen.size();
    while (j > 0 && FOpen[j - 1].Context == kNoPathYet)
        --j;
    int parent = j == 0 ? kRootPath : FOpen[j - 1].Context;
    for (; j < FOpen.size(); ++j)
        FOpen[j].Context = parent = PathOf(parent, FPath[j]);
    return parent;
}

void TStyleApplier::CloseImplied(const TTagKind& kind) {
    // Most tags end nothing.
    if (kind.Facts.Ends == 0)
        return;
    // Down from the innermost element to the first block that needs its end tag; what the
    // new tag ends on the way is closed (a P in an LI, then the LI, for a new LI).
    std::size_t looked = 0;
    for (std::size_t k = FPath.size(); k-- > 0 && looked++ < kMaxEndTagSearch;) {
        const TTagFacts& open = FOpen[k].Kind.Facts;
        if (open.Implied) {
            if (kind.Facts.EndsOpen(open))
                PopTo(k);
            continue;
        }
        if (open.Is(tfBlock))
            return;
    }
}

TStyleApplier::TAction TStyleApplier::SkipHidden(TTokenizer& t, std::u32string_view tag,
                                                 const TTagKind& kind) {
    const bool implied = kind.Facts.Implied != 0;
    int depth = 0;
    for (;;) {
        t.ReadSymbol();
        if (t.CurrentSymbol == symEof)
            return TAction::Keep;
        if (!t.IsTag)
            continue;
        if (t.TagName == U"STYLE"sv) {
            if (!t.TagIsEnd)
                ReadStyleElement(t);
            continue;
        }
        if (t.TagName == tag) {
            if (t.TagIsEnd) {
                if (depth == 0)
                    return TAction::Consumed;
                --depth;
            } else if (!t.TagSelfClosing) {
                if (implied && depth == 0)
                    return TAction::Again;
                ++depth;
            }
            continue;
        }
        if (t.TagIsEnd) {
            // An element around the hidden one ends: so does the hidden one.
            for (const auto& e : FPath)
                if (e.Tag == t.TagName)
                    return TAction::Again;
        } else if (implied && depth == 0 && ElementFacts(t.TagName).EndsOpen(kind.Facts)) {
            return TAction::Again;
        }
    }
}

void TStyleApplier::ReadStyleElement(TTokenizer& t) {
    static constexpr std::u32string_view kEnd = U"</style";
    std::u32string text;
    if (!t.TagSelfClosing) {
        for (;;) {
            const char32_t c = t.CurrentChar;
            if (c == kEndOfInput)
                break;
            text.push_back(c == U'\r' ? U'\n' : c);
            t.NextChar();
            if ((c | 0x20) == U'e' && text.size() >= kEnd.size() &&
                EqualsIgnoringAsciiCase(std::u32string_view(text).substr(text.size() - kEnd.size()),
                                        kEnd)) {
                text.resize(text.size() - kEnd.size());
                break;
            }
        }
    }
    t.ScriptMode = false;
    if (!t.TagSelfClosing) {
        while (t.CurrentChar != U'>' && t.CurrentChar != kEndOfInput)
            t.NextChar();
        if (t.CurrentChar == U'>')
            t.NextChar();
    }
    // The start tag's attributes are still the tokenizer's: the content is read by hand.
    if (!FUseStyles || !CssMediaApplies(t.TagMedia) || FSheetBytes + text.size() > kMaxSheetBytes)
        return;
    FSheetBytes += text.size();
    DropCDataMarkers(text);
    FCascade.AddBookSheet(text);
    SheetAdded();
    t.KeepAllAttributes = FCascade.BookSheet().UsesAttributes();
}

void TStyleApplier::LoadLinkedSheet(const std::u32string& href) {
    if (!FUseStyles || FBookFolder.empty() || href.empty())
        return;
    std::string name = ToUtf8(href.substr(0, href.find_first_of(U"?#")));
    // Only sheets beside the book: no other machines, no absolute paths.
    if (name.empty() || name.find(':') != std::string::npos || name[0] == '/' || name[0] == '\\')
        return;
    const std::string path = FBookFolder + UrlToLocalPath(name);
    auto bytes = ReadFileBytes(path);
    if (!bytes || bytes->size() > kMaxLinkedSheetBytes ||
        FSheetBytes + bytes->size() > kMaxSheetBytes)
        return;
    FSheetBytes += bytes->size();
    const std::string wide = TranscodeWideInput(*bytes);
    FCascade.AddBookSheet(DecodeInput(wide.empty() ? *bytes : wide, FDocument.Charset));
    SheetAdded();
}

void TStyleApplier::PopTo(std::size_t index) {
    while (FPath.size() > index)
        PopInnermost();
}

void TStyleApplier::PopInnermost() {
    TOpen& open = FOpen.back();
    if (open.Applied) {
        FTarget.RestoreStyle(open.Saved);
        FComputed.pop_back();
    }
    if (FPending == int(FOpen.size()) - 1)
        FPending = -1;
    if (open.OwnStyle)
        FOwnStyles.pop_back();
    FOpen.pop_back();
    PopElement();
}

std::span<const TCssElement> TStyleApplier::PrecedingAt(std::size_t depth) {
    if (FSiblings.size() < depth + 2)
        FSiblings.resize(depth + 2);
    FSiblings[depth + 1].clear();
    return FSiblings[depth];
}

void TStyleApplier::KeepAsSibling() {
    const std::size_t depth = FPath.size() - 1;
    if (depth + 1 >= FSiblings.size())
        return;
    std::vector<TCssElement>& siblings = FSiblings[depth];
    if (siblings.size() >= std::size_t(kMaxSelectorSiblings))
        siblings.erase(siblings.begin(), siblings.begin() + kMaxSelectorSiblings / 2);
    TCssElement& kept = siblings.emplace_back(std::move(FPath.back()));
    kept.Preceding = {};
    // Its attributes, within a budget: a later sibling's selectors may test them.
    std::size_t chars = 0;
    std::erase_if(kept.Attributes, [&](const TCssAttribute& a) {
        chars += a.Value.size();
        return chars > std::size_t(kMaxSiblingAttributeChars);
    });
    FSiblings[depth + 1].clear();
}

void TStyleApplier::Apply(TOpen& open) {
    if (!open.Declared)
        return;
    // The style in force is the innermost applied element's, with the font and alignment the
    // builder holds now (its own rules change them too).
    TComputedEntry& parent = FComputed.back();
    if (!FTarget.HoldsStyle(*parent.Style)) {
        if (!parent.Own)
            parent.Own = std::make_unique<TComputedStyle>(*parent.Style);
        FTarget.HoldStyle(*parent.Own);
        parent.Style = parent.Own.get();
        parent.Stamp = ++FLastStamp;
    }
    TSharedStyle* shared = open.Shared;
    const std::uint64_t parentStamp = parent.Stamp;
    TComputedEntry& entry = FComputed.emplace_back();
    if (shared && shared->ComputedOver == parentStamp &&
        shared->ComputedParentSize == open.ParentSize && shared->ComputedBlock == open.Block) {
        entry.Style = &shared->Computed;
        entry.Stamp = shared->ComputedStamp;
    } else {
        const TStyleBase base{open.ParentSize, &FDocument.FontName, &FDocument.PreFontName};
        TComputedStyle style =
            ComputeStyle(*open.Declared, *FComputed[FComputed.size() - 2].Style, base,
                         open.Block ? TCssDisplay::Block : TCssDisplay::Inline);
        entry.Stamp = ++FLastStamp;
        if (shared) {
            shared->ComputedOver = parentStamp;
            shared->ComputedParentSize = open.ParentSize;
            shared->ComputedBlock = open.Block;
            shared->ComputedStamp = entry.Stamp;
            shared->Computed = std::move(style);
            entry.Style = &shared->Computed;
        } else {
            entry.Own = std::make_unique<TComputedStyle>(std::move(style));
            entry.Style = entry.Own.get();
        }
    }
    const TCssStyle& d = *open.Declared;
    using B = TStyledElement::TBackground;
    const TStyledElement element{open.Block, open.BreakAround,
                                 d.Italic || d.Bold || d.Decoration || d.FontSize || d.Family ||
                                     d.Color,
                                 open.Kind.Facts.Is(tfPage)   ? B::Page
                                 : open.Kind.Facts.Is(tfCell) ? B::Cell
                                                              : B::None};
    open.Saved = FTarget.ApplyStyle(*entry.Style, element);
    open.Applied = true;
}

} // namespace lectorn
