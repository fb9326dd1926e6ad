// The style step of the builder: follows the open elements as the tokenizer reads their tags,
// collects the book's style sheets (STYLE elements, linked sheets beside the book), and puts
// what the cascade gives each element onto the builder's fonts, alignment and indentation.
#pragma once

#include "css/style_sheet.h"
#include "document/section.h"
#include "document/section_list.h"
#include "parser/tokenizer.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lectorn {

// What the builder lets the style step change.
class TStyleTarget {
public:
    virtual ~TStyleTarget() = default;
    virtual TSectionList& StyledDocument() = 0;
    virtual TMyFont& TopFont() = 0;
    // A copy of the top font on the font stack; false when the stack is full.
    virtual bool PushStyleFont() = 0;
    virtual void PopStyleFont() = 0;
    // The top font changed: the open paragraph continues in it.
    virtual void StyleFontChanged() = 0;
    // Ends the open paragraph when it holds text; the next one starts on a new line.
    virtual void BreakParagraph() = 0;
    // The alignment new paragraphs get, and the list levels added to their own.
    virtual TJustify& Justification() = 0;
    virtual int& ExtraLevel() = 0;
    // The first-line indent (pixels) the next paragraph made takes, once.
    virtual int& NextFirstIndent() = 0;
    // The open paragraph, or null.
    virtual TSection* OpenSection() = 0;
    // background-color of the table cell just opened.
    virtual void CellBackground(TColor color) = 0;
};

class TStyleApplier : public TSymbolObserver {
public:
    // useStyles false: style sheets are read past unseen and change nothing. bookFolder
    // (with a final "/", or empty) is where linked sheets are looked for.
    TStyleApplier(TStyleTarget& target, bool useStyles, std::string bookFolder);

    void SymbolDone(TTokenizer& t) override;
    bool TagRead(TTokenizer& t) override;

    // text-align of the element whose start tag is being built, if the sheet gives one.
    std::optional<int> PendingAlign() const {
        if (FPending < 0)
            return std::nullopt;
        const TOpen& open = FOpen[std::size_t(FPending)];
        if (!open.Block || !open.Style)
            return std::nullopt;
        return open.Style->Style.TextAlign;
    }
    const TStyleSheet& Sheet() const { return FSheet; }

private:
    // A style as it is applied: the cascade's result and what it changes at a glance.
    struct TAppliedStyle {
        TCssStyle Style;
        std::uint8_t Effects = 0; // kEffect... bits; none is no style at all
    };
    struct TOpen {
        // Its style, shared with the elements on its path (or its own, in FOwnStyles); null
        // for the many elements no rule applies to, and once applied when the paths are
        // found again.
        TAppliedStyle* Style = nullptr;
        // The path and style of its last plain child (no id, no class), which its next
        // child of that tag shares: books repeat one element in one parent thousands of times.
        const char32_t* ChildTag = nullptr;
        TAppliedStyle* ChildStyle = nullptr;
        int ChildContext = -1;
        // Its path (itself and the elements around it, as selectors see them) in
        // FShared; -1 before it has one, -3 when none is kept.
        int Context = -1;
        int ParentSize = 12;
        std::uint8_t Kind = 0; // kinds of tag, as TagKind gives them
        bool OwnStyle = false;
        bool Block = false;         // a block element, or one made a block by display
        bool BreakAround = false;   // an inline element made a block
        bool Preformatted = false;  // white-space: pre, built as PRE
        bool IndentPending = false; // its text-indent waits for the paragraph it starts
        bool Applied = false;
        bool FontPushed = false;
        std::optional<TJustify> SavedJustify;
        std::optional<int> SavedLevel;
        // Whether applying it changed what Undo undoes (a pending indent is let go on
        // its own); most styles change nothing that lasts.
        bool ChangedAny() const { return FontPushed || SavedJustify || SavedLevel || BreakAround; }
    };
    enum class TAction { Keep, Consumed, Again };

    // The tag's name as the open elements hold it (kept for the parse), and its kind.
    std::u32string_view Intern(const TTokenizer& t, std::uint8_t& kind);
    std::u32string_view InternName(std::u32string_view name, std::uint8_t& kind);
    TAction HandleTag(TTokenizer& t);
    TAction HandleStart(TTokenizer& t);
    // The start tag of a plain element (no id, class or STYLE attribute) whose path and style
    // its parent's last child of that tag found: most tags of a book. False, with nothing
    // changed, when the tag needs HandleStart.
    bool StartLikeSibling(TTokenizer& t);
    // Whether up's path has a plain child path of the tag, with its style worked out for the
    // sheets as they are; up then notes it as its last child.
    bool KnowsChild(TOpen& up, std::u32string_view tag);
    // up notes the path of its plain child of that tag, and the path's style.
    void NoteChild(TOpen& up, const char32_t* tag, int context);
    // The element just opened waits for its start tag to be built; its style applies then.
    void AwaitBuilt(TOpen& open, std::uint8_t effects, TTokenizer& t);
    // The style of the element just opened (with its STYLE attribute), whose path's parent
    // is parent.
    TAppliedStyle* StyleOfNew(std::u32string_view inlineText, int parent, TOpen& open);
    // The summary of a style just worked out into applied, and applied if it changes anything.
    static TAppliedStyle* Summed(TAppliedStyle& applied);
    // A book without a BODY tag: the body opens, and takes its style, before the first
    // element of the content.
    void OpenImpliedBody();
    void ReadStyleElement(TTokenizer& t);
    void LoadLinkedSheet(const std::u32string& href);
    // Past a hidden element's content: Consumed at its end, Again at a tag that ends it
    // implicitly or ends an element around it.
    TAction SkipHidden(TTokenizer& t, std::u32string_view tag, std::uint8_t kind);
    void CloseImplied(std::u32string_view tag, std::uint8_t kind);
    // The end tag of the innermost open element: it is closed. False, with nothing changed,
    // for any other tag.
    bool EndInnermost(TTokenizer& t);
    // Pops the open elements from index on, undoing what each changed.
    void PopTo(std::size_t index);
    void PopInnermost();
    void Apply(TOpen& open, std::u32string_view tag);
    void Undo(TOpen& open);
    // margin-left and padding-left of its style, in list steps.
    int LevelSteps(const TOpen& open) const;
    // The path of an element inside the path parent; the path of the innermost open element.
    int PathOf(int parent, const TCssElement& e);
    // The same for the elements of an id or a class (and plain ones past a full list).
    int KeyedPathOf(int parent, const TCssElement& e, bool id);
    // After a sheet is added to FSheet, which named namesBefore ids and classes before.
    void SheetAdded(std::size_t namesBefore);
    int NewPath();
    int ContextOfInnermost();
    // A paragraph still empty takes another alignment, and the margins that go with it.
    void Realign(TSection& section, TJustify justify);

    TStyleTarget& FTarget;
    bool FUseStyles;
    std::string FBookFolder;
    TStyleSheet FSheet;
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::u32string_view s) const {
            return std::hash<std::u32string_view>()(s);
        }
    };
    std::unordered_map<std::u32string, std::uint8_t, THash, std::equal_to<>> FTagNames;
    // The interned names of the listed tags by their start symbol, filled as they come.
    struct TNamed {
        std::u32string_view Name;
        std::uint8_t Kind = 0;
    };
    std::array<TNamed, kSymbolCount> FBySymbol{};
    std::array<TNamed, 6> FHeadings{}; // H1 to H6, which share a symbol
    // The slot of the tag's interned name, if it has one.
    TNamed* SlotOf(const TTokenizer& t);
    std::vector<TCssElement> FPath; // the open elements, root first
    std::vector<TOpen> FOpen;       // what each of them changed
    int FPending = -1;              // the element whose start tag is being built
    bool FInBody = false;           // past the head
    bool FBodyImplied = false;      // the body was opened without a BODY tag
    std::size_t FSheetBytes = 0;
    // The styles of the open elements that share none (a STYLE attribute, or too many
    // paths), innermost last; a deque, so that the open elements can point at them.
    std::deque<TAppliedStyle> FOwnStyles;
    // Elements on one path share a style (books repeat the same paths thousands of times):
    // each path is its parent's path and the element's tag, id and classes.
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
    struct TSharedStyle {
        int Generation = -1; // of the sheet it was worked out with
        TAppliedStyle Applied;
        std::vector<TChildPath> PlainChildren;
    };
    // The style of a path's elements; null when it changes nothing.
    static TAppliedStyle* AppliedOf(TSharedStyle& shared) {
        return shared.Applied.Effects ? &shared.Applied : nullptr;
    }
    // The other paths, and the plain ones past a full list.
    std::unordered_map<TContextKey, int, TContextHash> FContexts;
    // Each apart, so that the open elements can point at their styles.
    std::vector<std::unique_ptr<TSharedStyle>> FShared;
    std::vector<TChildPath> FRootChildren;
    // Styles of paths given up while an element not yet applied points at them.
    std::vector<std::unique_ptr<TSharedStyle>> FRetired;
    int FSheetGeneration = 0;
    std::u32string FInlineText; // the last STYLE attribute read, and its declarations
    TCssInlineStyle FInlineStyle;
};

} // namespace lectorn
