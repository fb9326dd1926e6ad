#include "builder/style_apply.h"

#include "document/indent_manager.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "util/string_helpers.h"
#include "util/url_path.h"

#include <algorithm>
#include <cmath>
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
// Percentages of margins are taken of a column this wide (pixels).
constexpr double kNominalColumnWidth = 600;
constexpr int kMaxStyleLevels = 10;
// Margins inside margins stop adding at this many levels, so text keeps a width to wrap in.
constexpr int kMaxStyleLevelsInAll = 16;
// Tag names a book may use; past that many, new names are followed nameless.
constexpr std::size_t kMaxTagNames = 4096;
// Different element paths whose style is kept; past that many, new ones are worked out
// each time.
constexpr std::size_t kMaxContexts = 20000;
// Paths of plain elements (no id, no class) kept in the short list of their parent's path.
constexpr std::size_t kMaxPlainChildren = 32;
constexpr int kNoPathYet = -1, kNoPath = -3, kRootPath = -2;

constexpr int kNormalSizes[7] = {8, 10, 12, 14, 18, 24, 36};

bool OneOf(std::u32string_view tag, std::initializer_list<std::u32string_view> words) {
    return std::find(words.begin(), words.end(), tag) != words.end();
}

// What a style changes, at a glance.
constexpr std::uint8_t kEffectFont = 1;    // italic, bold, decoration, size, family, colour
constexpr std::uint8_t kEffectAlign = 2;   // text-align
constexpr std::uint8_t kEffectMargins = 4; // margin-left, padding-left
constexpr std::uint8_t kEffectIndent = 8;  // text-indent
constexpr std::uint8_t kEffectBackground = 16;
constexpr std::uint8_t kEffectBlock = 32;  // display: block
constexpr std::uint8_t kEffectHidden = 64; // display: none
constexpr std::uint8_t kEffectPre = 128;   // white-space: pre

// Kinds of tag.
constexpr std::uint8_t kVoidTag = 1;        // has no content or end tag to follow
constexpr std::uint8_t kBuilderBlock = 2;   // the builder starts a new paragraph for it
constexpr std::uint8_t kEndsImplicitly = 4; // books leave its end tag out

std::uint8_t TagKind(std::u32string_view tag) {
    std::uint8_t kind = 0;
    // SCRIPT, TEXTAREA and STYLE are ended by their own content readers, never as tags.
    if (OneOf(tag, {U"BR",       U"HR",     U"IMG",    U"META",     U"LINK",    U"BASE",
                    U"BASEFONT", U"INPUT",  U"AREA",   U"COL",      U"PARAM",   U"FRAME",
                    U"WBR",      U"EMBED",  U"SOURCE", U"TRACK",    U"ISINDEX", U"BGSOUND",
                    U"KEYGEN",   U"SPACER", U"SCRIPT", U"TEXTAREA", U"STYLE"}))
        kind |= kVoidTag;
    if ((tag.size() == 2 && tag[0] == U'H' && tag[1] >= U'1' && tag[1] <= U'6') ||
        OneOf(tag,
              {U"HTML", U"BODY", U"P",          U"DIV",  U"UL",     U"OL",      U"DL",    U"LI",
               U"DT",   U"DD",   U"BLOCKQUOTE", U"PRE",  U"CENTER", U"ADDRESS", U"TABLE", U"TR",
               U"TD",   U"TH",   U"CAPTION",    U"FORM", U"HR",     U"DIR",     U"MENU"}))
        kind |= kBuilderBlock;
    if (OneOf(tag, {U"P", U"LI", U"DT", U"DD", U"OPTION", U"TR", U"TD", U"TH"}))
        kind |= kEndsImplicitly;
    return kind;
}

// Whether a start tag `next` ends an open `open` whose end tag was left out.
bool EndsImplied(std::u32string_view open, std::u32string_view next, std::uint8_t nextKind) {
    if (open == U"P"sv)
        return (nextKind & kBuilderBlock) && next != U"HTML"sv && next != U"BODY"sv;
    if (open == U"LI"sv)
        return next == U"LI"sv;
    if (open == U"DT"sv || open == U"DD"sv)
        return next == U"DT"sv || next == U"DD"sv;
    if (open == U"OPTION"sv)
        return next == U"OPTION"sv;
    if (open == U"TD"sv || open == U"TH"sv)
        return next == U"TD"sv || next == U"TH"sv || next == U"TR"sv;
    if (open == U"TR"sv)
        return next == U"TR"sv;
    return false;
}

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

// Elements that stand before the body; any other start tag begins the content.
bool InHead(std::u32string_view tag) {
    return OneOf(tag, {U"HTML", U"HEAD", U"TITLE", U"META", U"LINK", U"BASE", U"SCRIPT",
                       U"NOSCRIPT", U"STYLE", U"BGSOUND", U"FRAMESET", U"FRAME"});
}

bool HasWord(const std::u32string& text, std::u32string_view word) {
    for (const auto& w : SplitClasses(text))
        if (EqualsIgnoringAsciiCase(w, word))
            return true;
    return false;
}

int NearestSize(double points) {
    int best = kNormalSizes[0];
    for (int s : kNormalSizes)
        if (std::abs(s - points) < std::abs(best - points))
            best = s;
    return best;
}

int StepSize(int size, int step) {
    int i = 0;
    while (i < 6 && kNormalSizes[i] < size)
        ++i;
    if (step > 0 && kNormalSizes[i] <= size)
        ++i;
    else if (step < 0)
        --i;
    return kNormalSizes[std::clamp(i, 0, 6)];
}

inline double Pixels(const std::optional<TCssLength>& l, int fontSize) {
    if (!l)
        return 0;
    switch (l->Unit) {
    case TCssLength::TUnit::Points:
        return l->Value * 4 / 3;
    case TCssLength::TUnit::Em:
        return l->Value * fontSize * 4 / 3;
    case TCssLength::TUnit::Percent:
        return l->Value * kNominalColumnWidth / 100;
    }
    return 0;
}

// A length in whole pixels; lengths out of any sensible range are held to it first.
int RoundedPixels(double px) {
    return int(std::lround(std::clamp(px, -1e9, 1e9)));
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
        out.push_back(U' ');
    }
    text = std::move(out);
}

} // namespace

TStyleApplier::TAppliedStyle* TStyleApplier::Summed(TAppliedStyle& applied) {
    const TCssStyle& s = applied.Style;
    std::uint8_t effects = 0;
    if (s.Italic || s.Bold || s.Decoration || s.FontSize || s.Family || s.Color)
        effects |= kEffectFont;
    if (s.TextAlign)
        effects |= kEffectAlign;
    if (s.MarginLeft || s.PaddingLeft)
        effects |= kEffectMargins;
    if (s.TextIndent)
        effects |= kEffectIndent;
    if (s.BackgroundColor)
        effects |= kEffectBackground;
    if (s.Display == TCssDisplay::Block)
        effects |= kEffectBlock;
    if (s.Display == TCssDisplay::None)
        effects |= kEffectHidden;
    if (s.Pre.value_or(false))
        effects |= kEffectPre;
    applied.Effects = effects;
    return effects ? &applied : nullptr;
}

TStyleApplier::TStyleApplier(TStyleTarget& target, bool useStyles, std::string bookFolder)
    : FTarget(target), FUseStyles(useStyles), FBookFolder(std::move(bookFolder)) {}

TStyleApplier::TNamed* TStyleApplier::SlotOf(const TTokenizer& t) {
    // A listed tag's symbol names it, except a heading's (one symbol for six names).
    const Symbol sym = t.CurrentSymbol;
    if (sym == symUnlistedTag)
        return nullptr;
    if (sym != symH)
        return &FBySymbol[sym];
    const std::u32string_view name = t.TagName;
    if (name.size() != 2 || name[1] < U'1' || name[1] > U'6')
        return nullptr;
    return &FHeadings[std::size_t(name[1] - U'1')];
}

std::u32string_view TStyleApplier::Intern(const TTokenizer& t, std::uint8_t& kind) {
    TNamed* slot = SlotOf(t);
    if (slot && slot->Name.data()) {
        kind = slot->Kind;
        return slot->Name;
    }
    const std::u32string_view name = InternName(t.TagName, kind);
    if (slot && !name.empty())
        *slot = TNamed{name, kind};
    return name;
}

std::u32string_view TStyleApplier::InternName(std::u32string_view name, std::uint8_t& kind) {
    auto it = FTagNames.find(name);
    if (it == FTagNames.end()) {
        if (FTagNames.size() >= kMaxTagNames) {
            kind = 0;
            return {};
        }
        it = FTagNames.emplace(std::u32string(name), TagKind(name)).first;
    }
    kind = it->second;
    return it->first;
}

void TStyleApplier::SymbolDone(TTokenizer& t) {
    t.NotifySymbolDone = false;
    if (FPending < 0)
        return;
    TOpen& open = FOpen[std::size_t(FPending)];
    const std::u32string_view tag = FPath[std::size_t(FPending)].Tag;
    FPending = -1;
    Apply(open, tag);
}

bool TStyleApplier::TagRead(TTokenizer& t) {
    // Most tags end the innermost element or start one like an earlier sibling.
    if (FUseStyles && t.CurrentSymbol != symUnlistedTag &&
        (t.TagIsEnd ? EndInnermost(t) : StartLikeSibling(t)))
        return false;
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

TStyleApplier::TAction TStyleApplier::HandleTag(TTokenizer& t) {
    if (t.CurrentSymbol == symUnlistedTag && t.TagName == U"STYLE"sv) {
        if (!t.TagIsEnd)
            ReadStyleElement(t);
        return TAction::Consumed;
    }
    if (!FUseStyles)
        return TAction::Keep;
    if (t.TagIsEnd) {
        const std::size_t n = FPath.size();
        for (std::size_t k = 0; k < std::min(n, kMaxEndTagSearch); ++k)
            if (FPath[n - 1 - k].Tag == t.TagName) {
                const bool pre = FOpen[n - 1 - k].Preformatted;
                PopTo(n - 1 - k);
                if (pre)
                    t.CurrentSymbol = symEndPRE;
                break;
            }
        return TAction::Keep;
    }
    return HandleStart(t);
}

bool TStyleApplier::EndInnermost(TTokenizer& t) {
    if (FPath.empty() || FPath.back().Tag != t.TagName)
        return false;
    const bool pre = FOpen.back().Preformatted;
    PopInnermost();
    if (pre)
        t.CurrentSymbol = symEndPRE;
    return true;
}

inline void TStyleApplier::AwaitBuilt(TOpen& open, std::uint8_t effects, TTokenizer& t) {
    if (!open.Style) {
        // Nothing to apply once its start tag is built.
        open.Block = (open.Kind & kBuilderBlock) != 0;
        open.Applied = true;
        FPending = -1;
        return;
    }
    const bool builderBlock = (open.Kind & kBuilderBlock) != 0;
    const bool madeBlock = (effects & kEffectBlock) != 0;
    open.Block = builderBlock || madeBlock;
    open.BreakAround = madeBlock && !builderBlock;
    open.ParentSize = FTarget.TopFont().BaseSize;
    FPending = int(FOpen.size()) - 1;
    t.NotifySymbolDone = true;
}

bool TStyleApplier::StartLikeSibling(TTokenizer& t) {
    // A STYLE attribute of nothing the engine draws, read for the element before, is none.
    const bool noInline = t.TagStyle.empty() || (t.TagStyle == FInlineText && FInlineStyle.Empty());
    if (t.CurrentSymbol == symBODY || !FInBody || FOpen.empty() || FSheet.Empty() ||
        FPath.size() >= kMaxOpenElements || !t.TagId.empty() || !t.TagClass.empty() || !noInline)
        return false;
    const TNamed* slot = SlotOf(t);
    if (!slot || !slot->Name.data())
        return false;
    const TNamed& named = *slot;
    TOpen& up = FOpen.back();
    if (up.ChildTag != named.Name.data() && !KnowsChild(up, named.Name))
        return false;
    // A tag that may end an open element, unless the innermost is a block that needs its
    // end tag (then it ends nothing).
    constexpr std::uint8_t kMayEnd = kBuilderBlock | kEndsImplicitly;
    if ((named.Kind & kMayEnd) && (up.Kind & kMayEnd) != kBuilderBlock)
        return false;
    TAppliedStyle* style = up.ChildStyle;
    const std::uint8_t effects = style ? style->Effects : 0;
    if (effects & (kEffectHidden | kEffectPre))
        return false;
    // An element without content is not followed: it only could have hidden itself. (LINK,
    // which loads a sheet, is no listed tag and never comes this way.)
    if ((named.Kind & kVoidTag) || t.TagSelfClosing)
        return true;
    const int context = up.ChildContext;
    FPath.emplace_back().Tag = named.Name;
    TOpen& open = FOpen.emplace_back();
    open.Kind = named.Kind;
    open.Style = style;
    open.Context = context;
    AwaitBuilt(open, effects, t);
    return true;
}

bool TStyleApplier::KnowsChild(TOpen& up, std::u32string_view tag) {
    if (up.Context < 0)
        return false;
    for (const TChildPath& c : FShared[std::size_t(up.Context)]->PlainChildren) {
        if (c.Tag != tag.data())
            continue;
        if (FShared[std::size_t(c.Context)]->Generation != FSheetGeneration)
            return false;
        NoteChild(up, c.Tag, c.Context);
        return true;
    }
    return false;
}

void TStyleApplier::NoteChild(TOpen& up, const char32_t* tag, int context) {
    up.ChildTag = tag;
    up.ChildContext = context;
    up.ChildStyle = AppliedOf(*FShared[std::size_t(context)]);
}

TStyleApplier::TAction TStyleApplier::HandleStart(TTokenizer& t) {
    std::uint8_t kind;
    const std::u32string_view tag = Intern(t, kind);
    if (tag == U"LINK"sv && HasWord(t.TagRel, U"stylesheet") && !HasWord(t.TagRel, U"alternate") &&
        CssMediaApplies(t.TagMedia))
        LoadLinkedSheet(t.TagHref);
    if (!FInBody) {
        FInBody = !InHead(tag);
        if (tag != U"BODY"sv && FInBody)
            OpenImpliedBody();
    } else if (FBodyImplied && tag == U"BODY"sv) {
        // A BODY tag after the content began: the body it would open is open already.
        return TAction::Keep;
    }
    CloseImplied(tag, kind);
    const bool styled = !FSheet.Empty() || !t.TagStyle.empty();
    const bool isVoid = (kind & kVoidTag) || t.TagSelfClosing;
    if (!styled && (isVoid || FPath.size() >= kMaxOpenElements))
        return TAction::Keep;
    // Made in place, and most elements have neither id nor class to copy.
    TCssElement& element = FPath.emplace_back();
    element.Tag = tag;
    if (!t.TagId.empty())
        element.Id = t.TagId;
    if (!t.TagClass.empty())
        element.Classes = SplitClasses(t.TagClass);
    const int parent = styled ? ContextOfInnermost() : kNoPathYet;
    TOpen& open = FOpen.emplace_back();
    open.Kind = kind;
    if (styled)
        open.Style = StyleOfNew(t.TagStyle, parent, open);
    const std::uint8_t effects = open.Style ? open.Style->Effects : 0;
    const bool hidden = (effects & kEffectHidden) != 0;
    if (hidden || isVoid || FPath.size() > kMaxOpenElements) {
        if (open.OwnStyle)
            FOwnStyles.pop_back();
        FOpen.pop_back();
        FPath.pop_back();
        if (hidden)
            return isVoid ? TAction::Consumed : SkipHidden(t, tag, kind);
        return TAction::Keep;
    }
    // white-space: pre on a paragraph, a division or a span-like element: the builder reads
    // it as PRE, up to its own end tag.
    const Symbol sym = t.CurrentSymbol;
    if ((effects & kEffectPre) && (sym == symP || sym == symDIV || sym == symUnlistedTag)) {
        open.Preformatted = true;
        t.CurrentSymbol = symPRE;
    }
    AwaitBuilt(open, effects, t);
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
    std::uint8_t kind;
    const std::u32string_view tag = InternName(U"BODY", kind);
    FPath.emplace_back().Tag = tag;
    const int parent = FSheet.Empty() ? kNoPathYet : ContextOfInnermost();
    TOpen& open = FOpen.emplace_back();
    open.Kind = kind;
    if (!FSheet.Empty())
        open.Style = StyleOfNew({}, parent, open);
    open.Block = true;
    open.ParentSize = FTarget.TopFont().BaseSize;
    // Before the element that implied it is built.
    Apply(open, tag);
}

TStyleApplier::TAppliedStyle* TStyleApplier::StyleOfNew(std::u32string_view inlineText, int parent,
                                                        TOpen& open) {
    // Books repeat one STYLE attribute on many elements: it is read once.
    if (!inlineText.empty() && inlineText != FInlineText) {
        FInlineText = inlineText;
        FInlineStyle = TCssInlineStyle(ParseCssDeclarations(FInlineText));
    }
    const bool hasInline = !inlineText.empty() && !FInlineStyle.Empty();
    const TCssElement& e = FPath.back();
    // The element around it (whose path is parent) knows its last plain child's path.
    TOpen* up = FOpen.size() >= 2 ? &FOpen[FOpen.size() - 2] : nullptr;
    const bool plain = up && e.Id.empty() && e.Classes.empty() && e.Tag.data() != nullptr;
    if (plain && up->ChildTag == e.Tag.data()) {
        open.Context = up->ChildContext;
        if (!hasInline)
            return up->ChildStyle;
    } else {
        open.Context = PathOf(parent, e);
    }
    if (open.Context >= 0 && !hasInline) {
        TSharedStyle& shared = *FShared[std::size_t(open.Context)];
        if (shared.Generation != FSheetGeneration) {
            shared.Generation = FSheetGeneration;
            shared.Applied = TAppliedStyle();
            FSheet.StyleOf(FPath, nullptr, shared.Applied.Style);
            Summed(shared.Applied);
        }
        if (plain)
            NoteChild(*up, e.Tag.data(), open.Context);
        return AppliedOf(shared);
    }
    TAppliedStyle& own = FOwnStyles.emplace_back();
    if (FSheet.StyleOf(FPath, hasInline ? &FInlineStyle : nullptr, own.Style) && Summed(own)) {
        open.OwnStyle = true;
        return &own;
    }
    FOwnStyles.pop_back();
    return nullptr;
}

int TStyleApplier::PathOf(int parent, const TCssElement& e) {
    if (parent == kNoPath)
        return kNoPath;
    // Only the ids and classes the sheet names tell paths apart: an element of others
    // shares the path of a plain one.
    const bool id = !e.Id.empty() && FSheet.MentionsId(e.Id);
    const bool classes =
        !e.Classes.empty() && std::any_of(e.Classes.begin(), e.Classes.end(),
                                          [&](const auto& c) { return FSheet.MentionsClass(c); });
    if (!id && !classes) {
        std::vector<TChildPath>& children =
            parent == kRootPath ? FRootChildren : FShared[std::size_t(parent)]->PlainChildren;
        for (const TChildPath& c : children)
            if (c.Tag == e.Tag.data())
                return c.Context;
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
        if (FSheet.MentionsClass(c))
            key.Classes.push_back(c);
    if (auto it = FContexts.find(key); it != FContexts.end())
        return it->second;
    const int context = NewPath();
    if (context >= 0)
        FContexts.emplace(std::move(key), context);
    return context;
}

void TStyleApplier::SheetAdded(std::size_t namesBefore) {
    ++FSheetGeneration;
    for (TOpen& open : FOpen)
        open.ChildTag = nullptr; // what they noted of their children was of the old sheets
    if (FSheet.NameCount() == namesBefore)
        return; // the paths still tell apart what the sheets can; styles are worked out again
    // A new id or class may set apart elements that shared a path: the paths are found
    // again, the open elements' from the outermost in. What the open elements applied is
    // undone by what they noted, not by their styles.
    for (TOpen& open : FOpen) {
        if (!open.OwnStyle) {
            if (open.Style && !open.Applied)
                FRetired.push_back(std::move(FShared[std::size_t(open.Context)]));
            if (open.Applied)
                open.Style = nullptr;
        }
        open.Context = kNoPathYet;
    }
    FShared.clear();
    FContexts.clear();
    FRootChildren.clear();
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

void TStyleApplier::CloseImplied(std::u32string_view tag, std::uint8_t kind) {
    // Only blocks and OPTION end what books leave open; most tags are neither.
    if (!(kind & kBuilderBlock) && tag != U"OPTION"sv)
        return;
    // Down from the innermost element to the first block that needs its end tag; what the
    // new tag ends on the way is closed (a P in an LI, then the LI, for a new LI).
    std::size_t looked = 0;
    for (std::size_t k = FPath.size(); k-- > 0 && looked++ < kMaxEndTagSearch;) {
        const std::uint8_t openKind = FOpen[k].Kind;
        if (openKind & kEndsImplicitly) {
            if (EndsImplied(FPath[k].Tag, tag, kind))
                PopTo(k);
            continue;
        }
        if (openKind & kBuilderBlock)
            return;
    }
}

TStyleApplier::TAction TStyleApplier::SkipHidden(TTokenizer& t, std::u32string_view tag,
                                                 std::uint8_t kind) {
    const bool implied = (kind & kEndsImplicitly) != 0;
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
        } else if (implied && depth == 0 && EndsImplied(tag, t.TagName, TagKind(t.TagName))) {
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
    const std::size_t names = FSheet.NameCount();
    FSheet.Add(text);
    SheetAdded(names);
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
    const std::size_t names = FSheet.NameCount();
    FSheet.Add(DecodeInput(wide.empty() ? *bytes : wide, FTarget.StyledDocument().Charset));
    SheetAdded(names);
}

void TStyleApplier::PopTo(std::size_t index) {
    while (FPath.size() > index)
        PopInnermost();
}

void TStyleApplier::PopInnermost() {
    TOpen& open = FOpen.back();
    // An indent no paragraph took does not pass to the one after the element.
    if (open.IndentPending)
        FTarget.NextFirstIndent() = 0;
    if (open.Applied && open.ChangedAny())
        Undo(open);
    if (FPending == int(FOpen.size()) - 1)
        FPending = -1;
    if (open.OwnStyle)
        FOwnStyles.pop_back();
    FOpen.pop_back();
    FPath.pop_back();
}

int TStyleApplier::LevelSteps(const TOpen& open) const {
    const TCssStyle& s = open.Style->Style;
    const double px =
        Pixels(s.MarginLeft, open.ParentSize) + Pixels(s.PaddingLeft, open.ParentSize);
    return std::clamp(int(std::lround(px / kListIndentStep)), 0, kMaxStyleLevels);
}

void TStyleApplier::Apply(TOpen& open, std::u32string_view tag) {
    open.Applied = true;
    if (!open.Style)
        return;
    TAppliedStyle& applied = *open.Style;
    const TCssStyle& s = applied.Style;
    const std::uint8_t effects = applied.Effects;
    if (open.BreakAround)
        FTarget.BreakParagraph();
    if ((effects & kEffectFont) && FTarget.PushStyleFont()) {
        open.FontPushed = true;
        TSectionList& doc = FTarget.StyledDocument();
        TMyFont& f = FTarget.TopFont();
        TFontStyles style = f.Style();
        auto set = [&style](TFontStyles bit, bool on) {
            style = on ? TFontStyles(style | bit) : TFontStyles(style & ~bit);
        };
        if (s.Italic)
            set(fsItalic, *s.Italic);
        if (s.Bold)
            set(fsBold, *s.Bold);
        if (s.Decoration) {
            set(fsUnderline, (*s.Decoration & kCssUnderline) != 0);
            set(fsStrikeOut, (*s.Decoration & kCssLineThrough) != 0);
        }
        f.SetStyle(style);
        if (s.FontSize) {
            using K = TCssFontSize::TKind;
            const TCssFontSize& size = *s.FontSize;
            int points = open.ParentSize;
            if (size.Kind == K::Points)
                points = NearestSize(size.Value);
            else if (size.Kind == K::Factor)
                points = NearestSize(open.ParentSize * size.Value);
            else
                points = StepSize(open.ParentSize, size.Kind == K::Larger ? 1 : -1);
            f.SetBaseSize(doc, points);
        }
        if (s.Family) {
            switch (*s.Family) {
            case TCssFamily::Fixed:
                f.SetName(doc.PreFontName);
                f.Fixed = true;
                break;
            case TCssFamily::Default:
                f.SetName(doc.FontName);
                f.Fixed = false;
                break;
            case TCssFamily::Named:
                f.SetName(ToUtf8(s.FamilyName));
                f.Fixed = false;
                break;
            }
        }
        if (s.Color)
            f.SetColor(*s.Color | kPaletteRelative);
        FTarget.StyleFontChanged();
    }
    const std::uint8_t blockEffects = kEffectAlign | kEffectMargins | kEffectIndent;
    if (!(open.Block && (effects & blockEffects)) && !(effects & kEffectBackground))
        return;
    TSection* section = FTarget.OpenSection();
    const bool fresh = section && section->Chars.empty();
    if (open.Block && (effects & kEffectAlign)) {
        open.SavedJustify = FTarget.Justification();
        FTarget.Justification() = TJustify(*s.TextAlign);
        if (fresh)
            Realign(*section, TJustify(*s.TextAlign));
    }
    if (const int steps = open.Block && (effects & kEffectMargins) ? LevelSteps(open) : 0;
        steps > 0) {
        open.SavedLevel = FTarget.ExtraLevel();
        FTarget.ExtraLevel() = std::min(FTarget.ExtraLevel() + steps, kMaxStyleLevelsInAll);
        // Centred paragraphs take no margins (see the builder's NewSection).
        if (fresh && section->Justify != TJustify::Centre) {
            section->Level += FTarget.ExtraLevel() - *open.SavedLevel;
            section->StyleLevels += FTarget.ExtraLevel() - *open.SavedLevel;
            section->Indent = section->Level * kListIndentStep;
        }
    }
    if (open.Block && (effects & kEffectIndent)) {
        const int px = RoundedPixels(std::min(Pixels(s.TextIndent, open.ParentSize), 400.0));
        if (fresh)
            section->FirstLineIndent = px;
        else
            FTarget.NextFirstIndent() = px;
        open.IndentPending = !fresh;
    }
    if (effects & kEffectBackground) {
        if (tag == U"BODY"sv || tag == U"HTML"sv)
            FTarget.StyledDocument().SetPageColor(*s.BackgroundColor | kPaletteRelative);
        else if (tag == U"TD"sv || tag == U"TH"sv)
            FTarget.CellBackground(*s.BackgroundColor | kPaletteRelative);
    }
}

void TStyleApplier::Realign(TSection& section, TJustify justify) {
    // Centred paragraphs take no margins (see the builder's NewSection).
    const bool wasCentred = section.Justify == TJustify::Centre,
               centred = justify == TJustify::Centre;
    if (centred && !wasCentred) {
        section.Level = std::max(0, section.Level - FTarget.ExtraLevel());
        section.StyleLevels =
            std::clamp(section.StyleLevels - FTarget.ExtraLevel(), 0, section.Level);
    } else if (!centred && wasCentred) {
        section.Level += FTarget.ExtraLevel();
        section.StyleLevels += FTarget.ExtraLevel();
    }
    section.Indent = section.Level * kListIndentStep;
    section.Justify = justify;
}

void TStyleApplier::Undo(TOpen& open) {
    if (open.FontPushed) {
        FTarget.PopStyleFont();
        FTarget.StyleFontChanged();
    }
    if (open.SavedJustify || open.SavedLevel) {
        TSection* section = FTarget.OpenSection();
        // A paragraph opened inside the element but still empty belongs to what follows it.
        const bool fresh = section && section->Chars.empty();
        if (open.SavedJustify) {
            FTarget.Justification() = *open.SavedJustify;
            if (fresh)
                Realign(*section, *open.SavedJustify);
        }
        if (open.SavedLevel) {
            const int steps = FTarget.ExtraLevel() - *open.SavedLevel;
            FTarget.ExtraLevel() = *open.SavedLevel;
            if (fresh) {
                section->Level = std::max(0, section->Level - steps);
                section->StyleLevels = std::clamp(section->StyleLevels - steps, 0, section->Level);
                section->Indent = section->Level * kListIndentStep;
            }
        }
    }
    if (open.BreakAround)
        FTarget.BreakParagraph();
}

} // namespace lectorn
