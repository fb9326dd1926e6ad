// The style step of the builder: follows the open elements as the tokenizer reads their tags,
// collects the book's style sheets (STYLE elements, linked sheets beside the book), asks the
// cascade for each element's computed style, and has the builder apply it when the element's
// start tag is built and restore the style before it when the element ends.
#pragma once

#include "css/cascade.h"
#include "css/css_style.h"
#include "document/section_list.h"
#include "html/tag_table.h"
#include "parser/tokenizer.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lectorn {

// What an element is to the builder applying its style.
struct TStyledElement {
    bool Block = false;       // it starts a new paragraph: alignment, margins and indent apply
    bool BreakAround = false; // an inline element made a block: lines break before and after
    // The cascade declares its font, or part of it: it has a font of its own on the stack
    // (the same as its parent's, it may be).
    bool OwnFont = false;
    enum class TBackground : std::uint8_t { None, Page, Cell } Background = TBackground::None;
};

// The part of the style in force that paragraphs take when they are made.
struct TBlockStyle {
    TJustify Justify = TJustify::Left;
    int StyleLevel = 0; // the list levels margins add
    TLineHeight LineHeight;
    bool operator==(const TBlockStyle&) const = default;
};

// What the builder puts back when an element ends.
struct TSavedStyle {
    std::optional<TBlockStyle> Block; // the one before, when the element's was another
    bool FontPushed = false;          // the top font is the element's
    bool IndentPending = false;       // its first-line indent waits for a paragraph
    bool BreakAround = false;
    // The builder's own bold and italic (of B, I and the phrase tags) that the element's font
    // turned off, and gets back when it ends.
    std::uint8_t ClearedStyles = 0;
};

// What the style step knows of a tag: the tag table's facts, and whether a rule of the book's
// sheets ends in it.
struct TTagKind {
    TTagFacts Facts;
    bool SheetNamed = false;
};

// What the builder lets the style step do.
class TStyleTarget {
public:
    virtual ~TStyleTarget() = default;
    // Whether style has what the builder holds of the style in force: its top font (all but
    // the variant) and the alignment new paragraphs get.
    virtual bool HoldsStyle(const TComputedStyle& style) const = 0;
    // Brings style up to it.
    virtual void HoldStyle(TComputedStyle& style) const = 0;
    // The size of the top font (points at the default size 12).
    virtual int HeldFontSize() const = 0;
    // An element's computed style takes effect, its start tag built. What it returns is
    // handed back to RestoreStyle.
    virtual TSavedStyle ApplyStyle(const TComputedStyle& style, const TStyledElement& element) = 0;
    // The element ends: the style before it is in force again.
    virtual void RestoreStyle(const TSavedStyle& saved) = 0;
};

class TStyleApplier : public TSymbolObserver {
public:
    // useStyles false: the book's style sheets are read past unseen and change nothing.
    // readerStyle: the reader's declarations, over every element's. bookFolder (with a final
    // "/", or empty) is where linked sheets are looked for.
    TStyleApplier(TStyleTarget& target, const TSectionList& document, bool useStyles,
                  std::u32string_view readerStyle, std::string bookFolder);

    void SymbolDone(TTokenizer& t) override;
    bool TagRead(TTokenizer& t) override;

    // The reader's style over the document's own: what text no element holds (a plain-text
    // book's) takes.
    TComputedStyle ReaderStyle() const;

    // text-align of the element whose start tag is being built, if the cascade gives one.
    std::optional<TJustify> PendingAlign() const {
        if (FPending < 0)
            return std::nullopt;
        const TOpen& open = FOpen[std::size_t(FPending)];
        if (!open.Block || !open.Declared)
            return std::nullopt;
        return open.Declared->TextAlign;
    }

private:
    struct TSharedStyle;
    struct TOpen {
        // What the cascade declares for it, in a path's cache entry or in FOwnStyles; null
        // for the many elements no rule applies to.
        const TCssStyle* Declared = nullptr;
        // Its path (itself and the elements around it, as selectors see them) in FShared;
        // -1 before it has one, -3 when none is kept.
        int Context = -1;
        int ParentSize = 12;
        TTagKind Kind;
        bool OwnStyle = false;     // Declared is its own, in FOwnStyles
        bool Block = false;        // a block element, or one made a block by display
        bool BreakAround = false;  // an inline element made a block
        bool Preformatted = false; // white-space: pre, built as PRE
        bool Applied = false;      // its style took effect: Saved and the top of FComputed
        int Children = 0;          // the elements opened in it so far
        TSavedStyle Saved;
        // Its path's cache entry, when it shares the path's declarations.
        TSharedStyle* Shared = nullptr;
    };
    enum class TAction { Keep, Consumed, Again };

    // The tag's name as the open elements hold it (kept for the parse), and its kind.
    std::u32string_view Intern(const TTokenizer& t, TTagKind& kind);
    std::u32string_view InternName(std::u32string_view name, TTagKind& kind);
    struct TNamed;
    // A tag whose slot (if it has one) holds no name yet.
    std::u32string_view InternNew(const TTokenizer& t, TNamed* slot, TTagKind& kind);
    TAction HandleTag(TTokenizer& t);
    // An end tag: the open element it names ends, and those inside it.
    void HandleEnd(TTokenizer& t);
    TAction HandleStart(TTokenizer& t);
    // The element just opened waits for its start tag to be built; its style applies then.
    void AwaitBuilt(TOpen& open, TTokenizer& t);
    // What the cascade declares for the element just opened (with its STYLE attribute), whose
    // path's parent is parent.
    const TCssStyle* DeclaredOfNew(std::u32string_view inlineText, int parent, TOpen& open);
    void ReadInlineStyle(std::u32string_view inlineText);
    // What the cascade declares for the elements of a path, worked out the first time.
    void LearnShared(TSharedStyle& shared);
    // The element's own declarations (with its STYLE attribute's, if any), when it shares
    // none.
    const TCssStyle* OwnDeclared(const TCssInlineStyle* inlineStyle, TOpen& open);
    // An element of tag opens in the innermost, as selectors see it: its place, and its
    // earlier siblings when a selector asks for them.
    TCssElement& PushElement(std::u32string_view tag);
    // The innermost element ends; it stays an earlier sibling for the selectors that ask.
    void PopElement();
    // The earlier siblings of an element opening at depth, kept while a selector asks.
    std::span<const TCssElement> PrecedingAt(std::size_t depth);
    // The innermost element, ending, is kept as its parent's last element.
    void KeepAsSibling();
    // A book without a BODY tag: the body opens, and takes its style, before the first
    // element of the content.
    void OpenImpliedBody();
    void ReadStyleElement(TTokenizer& t);
    void LoadLinkedSheet(const std::u32string& href);
    // Past a hidden element's content: Consumed at its end, Again at a tag that ends it
    // implicitly or ends an element around it.
    TAction SkipHidden(TTokenizer& t, std::u32string_view tag, const TTagKind& kind);
    void CloseImplied(const TTagKind& kind);
    // Pops the open elements from index on, restoring the style before each.
    void PopTo(std::size_t index);
    void PopInnermost();
    void Apply(TOpen& open);
    // The path of an element inside the path parent; the path of the innermost open element.
    int PathOf(int parent, const TCssElement& e);
    int FindPath(int parent, const TCssElement& e);
    // The same for the elements of an id or a class (and plain ones past a full list).
    int KeyedPathOf(int parent, const TCssElement& e, bool id);
    // After a sheet is added: the paths, and the styles kept for them, are found again.
    void SheetAdded();
    int NewPath();
    int ContextOfInnermost();

    TStyleTarget& FTarget;
    const TSectionList& FDocument;
    bool FUseStyles;
    bool FFollows; // book styles or the reader's: the elements are followed
    std::string FBookFolder;
    TStyleCascade FCascade;
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::u32string_view s) const {
            return std::hash<std::u32string_view>()(s);
        }
    };
    std::unordered_map<std::u32string, TTagKind, THash, std::equal_to<>> FTagNames;
    // The interned names of the listed tags by their start symbol, filled as they come.
    struct TNamed {
        std::u32string_view Name;
        TTagKind Kind;
    };
    std::array<TNamed, kSymbolCount> FBySymbol{};
    std::array<TNamed, 6> FHeadings{}; // H1 to H6, which share a symbol
    // The slot of the tag's interned name, if it has one.
    TNamed* SlotOf(const TTokenizer& t);
    // The open elements, root first, as selectors see them. Their slots outlive them, and the
    // next element opened at a depth takes the slot over: books open an element for each
    // paragraph, and a slot cleared costs less than one made and destroyed.
    class TElementStack {
    public:
        std::size_t size() const { return FSize; }
        TCssElement& operator[](std::size_t i) { return FSlots[i]; }
        TCssElement& back() { return FSlots[FSize - 1]; }
        const TCssElement* begin() const { return FSlots.data(); }
        const TCssElement* end() const { return FSlots.data() + FSize; }
        operator std::span<const TCssElement>() const { return {FSlots.data(), FSize}; }
        // A cleared slot on top for an element of tag.
        TCssElement& Push(std::u32string_view tag) {
            if (FSize == FSlots.size())
                FSlots.emplace_back();
            TCssElement& e = FSlots[FSize++];
            e.Tag = tag;
            e.Id.clear();
            e.Classes.clear();
            e.Attributes.clear();
            e.Index = -1;
            e.Last = false;
            e.Preceding = {};
            return e;
        }
        void pop_back() { --FSize; }

    private:
        std::vector<TCssElement> FSlots;
        std::size_t FSize = 0;
    };
    TElementStack FPath;
    int FTopChildren = 0; // the elements opened outside any
    // The sheets' selectors look at more than the tags, ids and classes of an element and
    // those around it (its attributes, place or siblings): its path tells nothing of its
    // style, and each element's is worked out.
    bool FStructure = false;
    // The elements that ended in each open one (FSiblings[d + 1] for FPath[d]; FSiblings[0]
    // outside any), the last kMaxSelectorSiblings of them, kept while a selector has a
    // sibling combinator.
    std::vector<std::vector<TCssElement>> FSiblings;
    std::vector<TOpen> FOpen; // what each of them changed
    // The computed styles of the open elements whose style took effect, innermost last, over
    // the document's own; the innermost is what the next element's is worked out over. Equal
    // stamps mark equal styles. Most are their path's, in its cache entry (an open element's
    // path is no other open element's); the others, and those the builder's own rules have
    // changed since, are the entry's own.
    struct TComputedEntry {
        const TComputedStyle* Style = nullptr;
        std::uint64_t Stamp = 0;
        std::unique_ptr<TComputedStyle> Own;
    };
    std::vector<TComputedEntry> FComputed;
    std::uint64_t FLastStamp = 0;
    int FPending = -1;         // the element whose start tag is being built
    bool FInBody = false;      // past the head
    bool FBodyImplied = false; // the body was opened without a BODY tag
    std::size_t FSheetBytes = 0;
    // The declared styles of the open elements that share none (a STYLE attribute, or too
    // many paths), innermost last; a deque, so that the open elements can point at them.
    std::deque<TCssStyle> FOwnStyles;
    // Elements on one path share what the cascade declares (books repeat the same paths
    // thousands of times): each path is its parent's path and the element's tag, id and
    // classes.
    struct TContextKey {
        int Parent;
        const char32_t* Tag; // interned: one pointer per name
        std::u32string Id;
        std::vector<std::u32string> Classes;
        bool operator==(const TContextKey&) const = default;
    };
    struct TContextHash {
        std::size_t operator()(const TContextKey& k) const {
            std::size_t h = std::hash<int>()(k.Parent) * 31 + std::hash<const void*>()(k.Tag);
            if (!k.Id.empty())
                h = h * 31 + std::hash<std::u32string>()(k.Id);
            for (const auto& c : k.Classes)
                h = h * 31 + std::hash<std::u32string>()(c);
            return h;
        }
    };
    // Most elements have neither id nor class: their paths are found from their parent's
    // by the tag alone, in a short list, without a key to build and hash.
    struct TChildPath {
        const char32_t* Tag;
        int Context;
    };
    // A path's cache entry: what the cascade declares for its elements, worked out the
    // first time one is opened, and the computed style of the last of them, which the next
    // takes when it stands where that one stood (its parent's style the same, stamp and all).
    struct TSharedStyle {
        bool Known = false;
        bool Declares = false;
        TCssStyle Declared;
        std::vector<TChildPath> PlainChildren;
        std::uint64_t ComputedOver = 0; // the parent's stamp; 0 before one is worked out
        int ComputedParentSize = 0;
        bool ComputedBlock = false;
        std::uint64_t ComputedStamp = 0;
        TComputedStyle Computed;
    };
    // The other paths, and the plain ones past a full list.
    std::unordered_map<TContextKey, int, TContextHash> FContexts;
    // Each apart, so that the open elements can point at their styles.
    std::vector<std::unique_ptr<TSharedStyle>> FShared;
    std::vector<TChildPath> FRootChildren;
    std::u32string FInlineText; // the last STYLE attribute read, and its declarations
    TCssInlineStyle FInlineStyle;
};

} // namespace lectorn
