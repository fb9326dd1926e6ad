#include "builder/builder.h"
#include "builder/build_form.h"

#include "builder/build_table.h"
#include "builder/element_looks.h"
#include "builder/note_capture.h"
#include "builder/style_apply.h"
#include "document/block_elements.h"
#include "document/text_line.h"
#include "html/keyword_tables.h"
#include "html/parse_color.h"
#include "images/image_obj.h"
#include "images/map_item.h"
#include "parser/charset_prescan.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/text_case.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <limits>
#include <type_traits>
#include <unordered_set>

namespace lectorn {
namespace {

using TSymbolSet = std::bitset<kSymbolCount>;

TSymbolSet Set(std::initializer_list<Symbol> symbols) {
    TSymbolSet s;
    for (Symbol sym : symbols)
        s.set(sym);
    return s;
}

// The symbols that end a list level: the end tags of the tags that open one.
const TSymbolSet kListEnds = [] {
    TSymbolSet s;
    for (const TTagRow& row : kTagTable)
        if (row.Facts.Is(tfListLevel))
            s.set(row.EndSymbol);
    s.set(symEof);
    return s;
}();

const TSymbolSet kCellTerminators = Set(
    {symEndTABLE, symTD, symEndTD, symTR, symEndTR, symTH, symEndTH, symCAPTION, symEndCAPTION});

// BuildBody and BuildList both treat these through HandleCommonSymbol. A symbol listed here
// without a case of its own there, such as symEndTEXTAREA, is simply read past.
const TSymbolSet kCommonSymbols =
    Set({symText,       symIMG,     symINPUT, symSELECT,  symTEXTAREA,  symEndTEXTAREA, symFORM,
         symEndFORM,    symP,       symEndP,  symBR,      symB,         symEndB,        symI,
         symEndI,       symEM,      symEndEM, symSTRONG,  symEndSTRONG, symU,           symEndU,
         symCITE,       symEndCITE, symVAR,   symEndVAR,  symSUB,       symEndSUB,      symSUP,
         symEndSUP,     symS,       symEndS,  symSTRIKE,  symEndSTRIKE, symTT,          symCODE,
         symKBD,        symSAMP,    symEndTT, symEndCODE, symEndKBD,    symEndSAMP,     symFONT,
         symBASEFONT,   symEndFONT, symBIG,   symEndBIG,  symSMALL,     symEndSMALL,    symADDRESS,
         symEndADDRESS, symA,       symEndA,  symH,       symEndH,      symPRE,         symTABLE,
         symMAP,        symSCRIPT});

// The list levels one element's margins add, and all margins together.
constexpr int kMaxStyleLevels = 10;
// Margins inside margins stop adding at this many levels, so text keeps a width to wrap in.
constexpr int kMaxStyleLevelsInAll = 16;

// FONT SIZE steps inside PRE (kFontSizeSteps elsewhere).
constexpr int kPreSizes[7] = {7, 8, 10, 12, 15, 20, 30};

// A style symbol (B, I, U, S and the phrase tags) switches on the font styles its element's
// look gives, and its end tag switches them off, however many start tags came before; false
// for other symbols.
bool ApplyStyleSymbol(Symbol sym, TFontStyles& style) {
    static const auto switches = [] {
        std::array<std::pair<TFontStyles, bool>, kSymbolCount> bySymbol{};
        for (const TTagRow& row : kTagTable)
            if (row.Facts.Is(tfFontSwitch)) {
                const TFontStyles on = StyleSwitchOf(ElementLook(row.StartSymbol)).On;
                bySymbol[row.StartSymbol] = {on, true};
                bySymbol[row.EndSymbol] = {on, false};
            }
        return bySymbol;
    }();
    const auto [bits, on] = switches[sym];
    if (!bits)
        return false;
    style = on ? TFontStyles(style | bits) : TFontStyles(style & ~bits);
    return true;
}

class THtmlBuilder : private TStyleTarget, private TSymbolObserver {
public:
    THtmlBuilder(TTokenizer& tokenizer, TSectionList& document, TAnchorList& anchors,
                 const TParseHandlers& handlers, std::string bookFolder = {})
        : T(tokenizer), Doc(document), Anchors(anchors), Handlers(handlers),
          Styles(*this, document, handlers.UseBookStyles, FromUtf8(handlers.ReaderStyle),
                 std::move(bookFolder)) {
        T.IncludeHandler = handlers.IncludeHandler;
        T.KeepBlanks = false;
        TMyFont base;
        base.SetName(Doc.FontName);
        base.SetColor(Doc.FontColor);
        base.SetBaseSize(Doc, 12);
        base.SetCharSet(Doc.Charset);
        OpenFonts.push_back(base);
        CurrentSection = NewSection(0, base, nullptr, TJustify::Left);
    }

    void BuildHtml() {
        T.Observer = this;
        T.NextChar();
        T.NextSymbol();
        BuildBody(0, TSymbolSet());
    }

    // Only a character is loaded here, not a symbol, because ReadPlainText works from CurrentChar.
    // No style observer is attached.
    void BuildPlainText() {
        T.NextChar();
        ReadPlainText();
    }

    // Runs also when an error passes: what was built stays in the document.
    void Finish() {
        // Preformatted or plain text read before a comment the input ends in is kept.
        if (PlainFont) {
            EndPlainLine();
            PlainFont = nullptr;
        } else {
            FlushPre();
            TakePendingIds();
            AddSection();
        }
        T.TagAttributes.Clear();
        Notes.Finish();
        // An A NAME outweighs an id of the same name wherever each stands.
        Anchors.merge(IdAnchors);
        IdAnchors.clear();
        MoveDroppedAnchors();
    }

    // Filled in while symbols are read, so after a parse error it holds the title and base found
    // up to that point.
    TParseResult Result;

private:
    TMyFont& Top() { return OpenFonts.back(); }
    // Counts finished blocks only. Text still waiting in CurrentSection does not count, which is
    // how HandleBody can find no blocks although text came before BODY.
    bool HasBlocks() const { return CurrentCell->Count() > 0; }

    std::unique_ptr<TSection> NewSection(int level, const TMyFont& font, const TUrlTarget* link,
                                         TJustify justify) {
        ScriptShift = 0;
        LastLevel = level;
        // The sheet's margins come in pairs in books: centred text stays centred on the page.
        const int styleLevel = justify == TJustify::Centre ? 0 : StyleLevel;
        auto section =
            std::make_unique<TSection>(level + styleLevel, font, link, justify, ActiveStyle);
        section->FirstLineIndent = std::exchange(FirstIndent, 0);
        section->StyleLevels = styleLevel;
        section->LineHeight = CurrentLineHeight;
        return section;
    }

    // Every tag passes here on its way to the style step; an element's id waits for the
    // block its content starts in.
    void SymbolDone(TTokenizer& t) override { Styles.SymbolDone(t); }
    // Every tag of a book comes here: the common one (no note, no id) takes two tests.
    bool TagRead(TTokenizer& t) override {
        if (Notes.Watches(t) && NoteTagRead(t))
            return true;
        if (Styles.TagRead(t))
            return true;
        if (!t.TagIsEnd && !t.TagId.empty())
            NoteTagId(t);
        return false;
    }
    [[gnu::noinline]] bool NoteTagRead(TTokenizer& t) {
        if (!Notes.TagRead(t, CurrentSection.get(),
                           CurrentSection ? CurrentSection->IndexCount : 0))
            return false;
        // A footnote left out of the flow: links to it land where it stood.
        if (!Notes.LeftOutId().empty())
            PendingIds.push_back(Notes.LeftOutId());
        return true;
    }
    [[gnu::noinline]] void NoteTagId(const TTokenizer& t) {
        // Older books give most A NAMEs the same id, which would add nothing.
        if (t.CurrentSymbol == symA)
            if (const TAttribute* name = t.TagAttributes.Find(symNAME);
                name && name->Text == t.TagId)
                return;
        PendingIds.push_back(t.TagId);
    }

    // An element's computed style takes effect here, in one place, and what it changed comes
    // back when the element ends (style_apply.cpp follows the elements and asks the cascade).
    bool HoldsStyle(const TComputedStyle& style) const override { return !Hold(style); }
    void HoldStyle(TComputedStyle& style) const override { Hold(style); }
    // Whether style's font (all but the variant) and alignment differ from what the builder
    // holds; brought up to it when style may change.
    template <class TStyle> bool Hold(TStyle& style) const {
        const TMyFont& f = OpenFonts.back();
        bool differs = false;
        auto hold = [&differs](auto& field, const auto& value) {
            if (field != value) {
                differs = true;
                if constexpr (!std::is_const_v<TStyle>)
                    field = value;
            }
        };
        auto& c = style.Font;
        hold(c.Family, f.Name());
        hold(c.Fixed, f.Fixed);
        hold(c.Size, f.BaseSize);
        // The bold and italic of B, I and the phrase tags are the builder's, over the font's.
        const TFontStyles shown = f.Style() | ActiveStyle;
        hold(c.Bold, (shown & fsBold) != 0);
        hold(c.Italic, (shown & fsItalic) != 0);
        hold(c.Decoration, (f.Style() & fsUnderline ? kCssUnderline : 0) |
                               (f.Style() & fsStrikeOut ? kCssLineThrough : 0));
        hold(c.Color, f.Color());
        hold(style.Align, CurrentJustify);
        return differs;
    }
    int HeldFontSize() const override { return OpenFonts.back().BaseSize; }

    TSavedStyle ApplyStyle(const TComputedStyle& style, const TStyledElement& element) override {
        TSavedStyle saved;
        saved.BreakAround = element.BreakAround;
        if (element.BreakAround)
            BreakParagraph();
        if (element.OwnFont && PushFont()) {
            saved.FontPushed = true;
            SetFont(Top(), style.Font);
            // The element's font says whether it is bold and italic: "font-style: normal" on
            // an I makes it upright.
            saved.ClearedStyles = ActiveStyle & ~Top().Style() & (fsBold | fsItalic);
            ActiveStyle = TFontStyles(ActiveStyle & ~saved.ClearedStyles);
            SwitchFont();
        }
        if (element.Block) {
            // Most blocks have no left margin.
            const double margin = style.Margin.Left + style.Padding.Left;
            const int steps = margin > 0 ? std::clamp(int(std::lround(margin / kListIndentStep)), 0,
                                                      kMaxStyleLevels)
                                         : 0;
            const TBlockStyle held{CurrentJustify, StyleLevel, CurrentLineHeight},
                block{style.Align, std::min(StyleLevel + steps, kMaxStyleLevelsInAll),
                      style.LineHeight};
            if (block != held) {
                saved.Block = held;
                SetBlockStyle(block);
            }
            if (style.TextIndent) {
                const bool fresh = CurrentSection && CurrentSection->Chars.empty();
                (fresh ? CurrentSection->FirstLineIndent : FirstIndent) = *style.TextIndent;
                saved.IndentPending = !fresh;
            }
        }
        if (style.Background) {
            using B = TStyledElement::TBackground;
            if (element.Background == B::Page) {
                Doc.SetPageColor(*style.Background);
            } else if (element.Background == B::Cell && OpenTables > 0 && CurrentCell != &Doc) {
                // The TD or TH just opened: its content is the current cell.
                CurrentCell->HasBackground = true;
                CurrentCell->BackColor = *style.Background;
            }
        }
        return saved;
    }

    void RestoreStyle(const TSavedStyle& saved) override {
        if (saved.FontPushed) {
            PopFont();
            ActiveStyle = TFontStyles(ActiveStyle | saved.ClearedStyles);
            SwitchFont();
        }
        if (saved.Block)
            SetBlockStyle(*saved.Block);
        // An indent no paragraph took does not pass to the one after the element.
        if (saved.IndentPending)
            FirstIndent = 0;
        if (saved.BreakAround)
            BreakParagraph();
    }

    // A computed font onto a font of the stack.
    void SetFont(TMyFont& f, const TComputedFont& c) {
        const TFontStyles style = (c.Bold ? fsBold : 0) | (c.Italic ? fsItalic : 0) |
                                  (c.Decoration & kCssUnderline ? fsUnderline : 0) |
                                  (c.Decoration & kCssLineThrough ? fsStrikeOut : 0);
        f.SetStyle(style);
        f.SetBaseSize(Doc, c.Size);
        f.SetName(c.Family);
        f.Fixed = c.Fixed;
        f.SetColor(c.Color);
    }

    // The top font takes the look the default sheet gives an element.
    void ApplyLook(const TCssStyle& look) {
        TComputedStyle held;
        HoldStyle(held);
        const TStyleBase base{Top().BaseSize, &Doc.FontName, &Doc.PreFontName, true};
        SetFont(Top(), ComputeStyle(look, held, base, TCssDisplay::Inline).Font);
    }

    // The alignment and style levels new paragraphs get; a paragraph still empty takes them
    // too, for it belongs to what comes after.
    void SetBlockStyle(const TBlockStyle& block) {
        TSection* fresh =
            CurrentSection && CurrentSection->Chars.empty() ? CurrentSection.get() : nullptr;
        if (block.Justify != CurrentJustify) {
            CurrentJustify = block.Justify;
            if (fresh)
                Realign(*fresh, block.Justify);
        }
        CurrentLineHeight = block.LineHeight;
        if (fresh)
            fresh->LineHeight = block.LineHeight;
        if (block.StyleLevel != StyleLevel) {
            const int steps = block.StyleLevel - StyleLevel;
            StyleLevel = block.StyleLevel;
            // Centred paragraphs take no margins (see NewSection).
            if (fresh && fresh->Justify != TJustify::Centre) {
                fresh->Level = std::max(0, fresh->Level + steps);
                fresh->StyleLevels = std::clamp(fresh->StyleLevels + steps, 0, fresh->Level);
                fresh->Indent = fresh->Level * kListIndentStep;
            }
        }
    }

    void Realign(TSection& section, TJustify justify) {
        // Centred paragraphs take no margins (see NewSection).
        const bool wasCentred = section.Justify == TJustify::Centre,
                   centred = justify == TJustify::Centre;
        if (centred && !wasCentred) {
            section.Level = std::max(0, section.Level - StyleLevel);
            section.StyleLevels = std::clamp(section.StyleLevels - StyleLevel, 0, section.Level);
        } else if (!centred && wasCentred) {
            section.Level += StyleLevel;
            section.StyleLevels += StyleLevel;
        }
        section.Indent = section.Level * kListIndentStep;
        section.Justify = justify;
    }

    // Ends the open paragraph when it holds text; the next one starts on a new line.
    void BreakParagraph() {
        if (!CurrentSection || CurrentSection->Chars.empty())
            return;
        AddSection();
        CurrentSection = NewSection(LastLevel, Top(), &ActiveLink, CurrentJustify);
    }

    // Leaves CurrentSection null. It is also called when no section is open, for example at a P
    // right after an HR, so Add has to accept a null pointer.
    void AddSection() { CurrentCell->Add(std::move(CurrentSection)); }

    // Opens a section for content that follows a block such as a rule or a heading end. It uses
    // CurrentJustify, so the ALIGN of an earlier P is not carried on.
    void EnsureSection(int level) {
        if (!CurrentSection)
            CurrentSection = NewSection(level, Top(), &ActiveLink, CurrentJustify);
    }

    // With no section open nothing needs doing for font and style, since the next NewSection takes
    // Top() and ActiveStyle anyway.
    void SwitchFont() {
        if (CurrentSection)
            CurrentSection->SwitchFont(Doc, Top(), ActiveStyle, ScriptShift);
    }

    // The new entry starts as a copy of the top, so a tag changes only what it names and inherits
    // the rest. At the limit it returns false and the stack stays as it was.
    bool PushFont() {
        if (int(OpenFonts.size()) >= kMaxOpenFonts)
            return false;
        OpenFonts.push_back(OpenFonts.back());
        return true;
    }

    // Entries do not record which tag pushed them: an end tag takes off whatever is on top. With
    // one entry left the call does nothing, so stray end tags cannot empty the stack.
    void PopFont() {
        if (OpenFonts.size() > 1)
            OpenFonts.pop_back();
    }

    TJustify ParagraphAlign() const {
        if (T.CurrentSymbol == symEndP)
            return CurrentJustify;
        // The style sheet's text-align outweighs ALIGN.
        if (auto css = Styles.PendingAlign())
            return *css;
        const TAttribute* align = T.TagAttributes.Find(symALIGN);
        if (!align)
            return CurrentJustify;
        return AlignValue(align->Text).value_or(CurrentJustify);
    }

    void EndLink() {
        // The flag guards the pop: a stray </A> must not take off a font that no link pushed. The
        // link is cleared and the font popped before SetLinkState, so the text that follows gets
        // the font from below the link.
        if (LinkOpen) {
            ActiveLink.Clear();
            LinkOpen = false;
            PopFont();
        }
        if (CurrentSection)
            CurrentSection->SetLinkState(symEndA, Doc, TUrlTarget(), Top(), ActiveStyle,
                                         ScriptShift);
    }

    void AddAnchor(const std::u32string& name, bool fromId = false) {
        if (name.empty() || !CurrentSection)
            return;
        TAnchorList& list = fromId ? IdAnchors : Anchors;
        const auto [it, added] = list.emplace(UpperAscii(name), CurrentSection.get());
        if (added) {
            AnchoredSection = CurrentSection.get();
            Notes.AnchorAdded(it->first, CurrentSection.get(), CurrentSection->IndexCount);
        }
        if (added && OpenTables > 0)
            TableAnchors.push_back({it->first, fromId});
    }

    // Anchors into text dropped before BODY name the document's first block: one walk, at the
    // end, however many BODY tags dropped text.
    void MoveDroppedAnchors() {
        if (DroppedSections.empty())
            return;
        std::unordered_set<const TSectionBase*> dropped;
        for (const auto& s : DroppedSections)
            dropped.insert(s.get());
        for (auto it = Anchors.begin(); it != Anchors.end();) {
            if (!dropped.count(it->second)) {
                ++it;
            } else if (Doc.Count() > 0) {
                it->second = Doc[0];
                ++it;
            } else {
                it = Anchors.erase(it);
            }
        }
        DroppedSections.clear();
    }

    // The ids of the elements read since the last content go to the block it goes into.
    void TakePendingIds() {
        if (PendingIds.empty() || !CurrentSection)
            return;
        for (const std::u32string& id : PendingIds)
            AddAnchor(id, true);
        PendingIds.clear();
    }

    void StartLink(const TAttribute& href) {
        if (LinkOpen)
            EndLink();
        const TAttribute* target = T.TagAttributes.Find(symTARGET);
        ActiveLink.SetLink(href.Text,
                           target ? std::optional<std::u32string>(target->Text) : std::nullopt);
        ActiveLink.NoteRef = MarksNoteRef(T.TagEpubType, T.TagRole);
        LinkOpen = true;
        PushFont();
        Top().SetStyle(Top().Style() | fsUnderline);
        Top().SetColor(Doc.HotSpotColor);
        if (CurrentSection)
            CurrentSection->SetLinkState(symHREF, Doc, ActiveLink, Top(), ActiveStyle, ScriptShift);
    }

    bool ApplyFontTag(Symbol sym, bool inPre) {
        int step = 0;
        bool sized = false, coloured = false, faced = false;
        TColor color = 0;
        std::u32string face;
        for (const auto& a : T.TagAttributes) {
            if (a->Sym == symSIZE) {
                // Any value past 7 steps from the base gives the same clamped step, and
                // adding a huge one to the base would overflow.
                int v = std::clamp(a->IntValue, -8, 8);
                if (a->Text.size() >= 2 && (a->Text[0] == U'+' || a->Text[0] == U'-'))
                    v += BaseFontStep;
                step = std::clamp(v, 1, 7);
                if (sym == symBASEFONT)
                    BaseFontStep = step;
                sized = true;
            } else if (a->Sym == symCOLOR && sym == symFONT) {
                std::u32string text = a->Text;
                if (ParseColor(text, color))
                    coloured = true;
            } else if (a->Sym == symFACE && sym == symFONT && !a->Text.empty()) {
                std::u32string f = a->Text.substr(0, 50);
                f = TrimBlanks(f.substr(0, f.find(U',')));
                if (!f.empty()) {
                    face = f;
                    faced = true;
                }
            }
        }
        if (sym == symBASEFONT && (CurrentCell != &Doc || HasBlocks()))
            return false;
        if (!PushFont())
            return false;
        if (!sized && !coloured && !faced)
            return false;
        if (coloured)
            Top().SetColor(color | kPaletteRelative);
        if (sized)
            Top().SetBaseSize(Doc, (inPre ? kPreSizes : kFontSizeSteps)[step - 1]);
        if (faced)
            Top().SetName(ToUtf8(face));
        return true;
    }

    bool StepFontSize(Symbol sym, bool inPre) {
        const int size = Top().BaseSize;
        int i = 0;
        for (const int* table : {inPre ? kPreSizes : nullptr, kFontSizeSteps}) {
            if (!table || i)
                continue;
            for (int k = 0; k < 7; ++k)
                if (table[k] == size) {
                    i = k + 1;
                    break;
                }
        }
        if (sym == symBIG && i >= 1 && i <= 6)
            ++i;
        else if (sym == symSMALL && i >= 2 && i <= 7)
            --i;
        else
            return false;
        if (!PushFont())
            return false;
        Top().SetBaseSize(Doc, (inPre ? kPreSizes : kFontSizeSteps)[i - 1]);
        return true;
    }

    void HandleBody(int level) {
        if (HasBlocks()) {
            T.NextSymbol();
            return;
        }
        // Stray text before BODY is dropped. A block an anchor names is kept to the end, so
        // that the anchor names no other block made meanwhile (Finish moves it to the first).
        if (CurrentSection && CurrentSection.get() == AnchoredSection)
            DroppedSections.push_back(std::move(CurrentSection));
        CurrentSection.reset();
        for (const auto& a : T.TagAttributes) {
            std::u32string text = a->Text;
            TColor c;
            switch (a->Sym) {
            case symText:
                if (ParseColor(text, c)) {
                    Top().SetColor(c | kPaletteRelative);
                    Doc.FontColor = c | kPaletteRelative;
                }
                break;
            case symLINK:
                if (ParseColor(text, c))
                    Doc.HotSpotColor = c | kPaletteRelative;
                break;
            case symBGCOLOR:
                if (ParseColor(text, c))
                    Doc.SetPageColor(c | kPaletteRelative);
                break;
            case symBACKGROUND:
                Doc.SetPageImage(a->Text);
                break;
            default:
                break;
            }
        }
        CurrentSection = NewSection(level, OpenFonts.front(), nullptr, CurrentJustify);
        T.NextSymbol();
    }

    void HandleCenterOrDiv(int level, const TSymbolSet& terminators) {
        if (Depth >= kMaxBlockNesting) {
            T.NextSymbol();
            return;
        }
        AddSection();
        const TJustify savedJustify = CurrentJustify;
        if (T.CurrentSymbol == symCENTER) {
            CurrentJustify = ElementLook(symCENTER).TextAlign.value_or(CurrentJustify);
        } else if (const TAttribute* align = T.TagAttributes.Find(symALIGN)) {
            CurrentJustify = AlignValue(align->Text).value_or(CurrentJustify);
        }
        CurrentSection = NewSection(level, Top(), &ActiveLink, CurrentJustify);
        T.NextSymbol();
        TSymbolSet inner = terminators;
        inner.set(symEndCENTER);
        inner.set(symEndDIV);
        ++Depth;
        BuildBody(level, inner);
        --Depth;
        AddSection();
        CurrentJustify = savedJustify;
        CurrentSection = NewSection(level, Top(), &ActiveLink, CurrentJustify);
        if (T.CurrentSymbol == symEndCENTER || T.CurrentSymbol == symEndDIV)
            T.NextSymbol();
    }

    void ReadScript() {
        // With no handler the script is still read with NextScriptSymbol, so that its text is not
        // taken for markup, and is then dropped.
        if (!Doc.ScriptHandler) {
            do
                T.NextScriptSymbol();
            while (T.CurrentSymbol != symEndSCRIPT && T.CurrentSymbol != symEof);
            return;
        }
        T.ScriptMode = true;
        const TAttribute* lang = T.TagAttributes.Find(symLANGUAGE);
        const std::string language = lang ? ToUtf8(lang->Text) : std::string();
        std::u32string script;
        try {
            for (;;) {
                T.NextScriptSymbol();
                if (T.CurrentSymbol == symEndSCRIPT || T.CurrentSymbol == symEof)
                    break;
                if (T.CurrentSymbol == symEol)
                    script += U"\r\n";
                else
                    script += T.TokenText;
            }
        } catch (...) {
            T.ScriptMode = false;
            throw;
        }
        T.ScriptMode = false;
        // Also reached when the input ends before </SCRIPT>, with the text read so far. The ending
        // symbol is left current for the caller to step over.
        Doc.ScriptHandler(language, ToUtf8(script));
    }

    // Returns true when the symbol was one of the common ones.
    bool HandleCommonSymbol(int level) {
        const Symbol sym = T.CurrentSymbol;
        if (!kCommonSymbols.test(sym))
            return false;
        switch (sym) {
        case symText:
            EnsureSection(level);
            TakePendingIds();
            CurrentSection->AppendText(T.TokenText);
            break;
        case symP:
        case symEndP: {
            AddSection();
            if (!T.AtParagraphStart)
                CurrentCell->Add(std::make_unique<TParagraphSpace>());
            T.SkipBlanks();
            TJustify j = ParagraphAlign();
            T.AtParagraphStart = true;
            T.NextSymbol();
            while (T.CurrentSymbol == symP || T.CurrentSymbol == symEndP) {
                j = ParagraphAlign();
                T.SkipBlanks();
                T.AtParagraphStart = true;
                T.NextSymbol();
            }
            CurrentSection = NewSection(level, Top(), &ActiveLink, j);
            return true;
        }
        case symBR: {
            const TJustify j = CurrentSection ? CurrentSection->Complete() : CurrentJustify;
            AddSection();
            CurrentSection = NewSection(level, Top(), &ActiveLink, j);
            CurrentSection->ApplyClear(T.TagAttributes);
            break;
        }
        case symSUB:
        case symSUP:
        case symEndSUB:
        case symEndSUP:
            if (sym == symSUB || sym == symSUP)
                EnsureSection(level);
            // An end tag ends either.
            SwitchFontKeepingShift(
                int(sym == symSUB || sym == symSUP
                        ? ElementLook(sym).VerticalAlign.value_or(TScriptShift::None)
                        : TScriptShift::None));
            break;
        case symTT:
        case symCODE:
        case symKBD:
        case symSAMP:
            if (PushFont()) {
                ApplyLook(ElementLook(sym));
                SwitchFont();
            }
            break;
        case symEndTT:
        case symEndCODE:
        case symEndKBD:
        case symEndSAMP:
        case symEndFONT:
        case symEndBIG:
        case symEndSMALL:
            PopFont();
            SwitchFont();
            break;
        case symFONT:
        case symBASEFONT:
            if (ApplyFontTag(sym, false))
                SwitchFont();
            break;
        case symBIG:
        case symSMALL:
            if (StepFontSize(sym, false))
                SwitchFont();
            break;
        case symADDRESS:
            AddSection();
            PushFont();
            ApplyLook(ElementLook(symADDRESS));
            CurrentSection = NewSection(level, Top(), &ActiveLink, CurrentJustify);
            break;
        case symEndADDRESS:
            AddSection();
            PopFont();
            break;
        case symA:
            for (const auto& a : T.TagAttributes) {
                if (a->Sym == symHREF) {
                    StartLink(*a);
                } else if (a->Sym == symNAME && !a->Text.empty()) {
                    EnsureSection(level);
                    AddAnchor(a->Text);
                }
            }
            break;
        case symEndA:
            EndLink();
            break;
        case symH:
            if (int(OpenFonts.size()) < kMaxOpenFonts) {
                AddSection();
                PushFont();
                ApplyLook(HeadingLook(T.HeadingLevel));
                CurrentCell->Add(std::make_unique<THeadingSpace>(T.HeadingLevel));
                CurrentSection = NewSection(level, Top(), &ActiveLink, ParagraphAlign());
            }
            break;
        case symEndH:
            if (OpenFonts.size() > 1) {
                AddSection();
                CurrentCell->Add(std::make_unique<THeadingSpace>(T.HeadingLevel));
                PopFont();
            }
            break;
        case symPRE:
            BuildPre(level);
            return true;
        case symINPUT:
        case symSELECT:
        case symTEXTAREA:
            EnsureSection(level);
            TakePendingIds();
            ReadFormControl(T, Doc, *CurrentCell, *CurrentSection, Forms);
            break;
        case symFORM:
        case symEndFORM:
            ReadFormTag(T, Doc, Forms);
            break;
        case symTABLE:
            BuildTable(level);
            return true;
        case symSCRIPT:
            ReadScript();
            break;
        case symIMG:
            EnsureSection(level);
            PlaceImage();
            break;
        case symMAP:
            BuildMap();
            return true;
        default:
            // Styles; anything else is read past (its content stays ordinary text).
            if (ApplyStyleSymbol(sym, ActiveStyle))
                SwitchFont();
            break;
        }
        T.NextSymbol();
        return true;
    }

    // An inline image in the current section, with the tag's attributes.
    void PlaceImage() {
        TakePendingIds();
        CurrentSection->PlaceImage(std::make_unique<TImageObj>(T.TagAttributes));
    }

    // MAP with its AREAs up to </MAP>; a map the input ends inside is not kept. Reads the
    // symbol after the map.
    void BuildMap() {
        auto map = std::make_unique<TMapItem>();
        // Names are stored in upper case, so a lookup has to convert its key in the same way.
        if (const TAttribute* name = T.TagAttributes.Find(symNAME))
            map->MapName = UpperAscii(name->Text);
        T.NextSymbol();
        while (T.CurrentSymbol != symEndMAP && T.CurrentSymbol != symEof) {
            if (T.CurrentSymbol == symAREA)
                map->AddArea(T.TagAttributes);
            T.NextSymbol();
        }
        if (T.CurrentSymbol == symEndMAP)
            Doc.ImageMaps.Add(std::move(map));
        T.NextSymbol();
    }

    void SwitchFontKeepingShift(int shift) {
        ScriptShift = shift;
        SwitchFont();
    }

    void BuildBody(int level, const TSymbolSet& terminators) {
        for (;;) {
            const Symbol sym = T.CurrentSymbol;
            if (sym == symEof || sym == symEndBODY)
                break;
            switch (sym) {
            case symTITLE:
                Result.ParsedTitle.clear();
                T.NextSymbol();
                while (T.CurrentSymbol == symText) {
                    Result.ParsedTitle += T.TokenText;
                    T.NextSymbol();
                }
                break;
            case symBODY:
                HandleBody(level);
                break;
            case symHR:
                AddRule();
                break;
            case symCENTER:
            case symDIV:
                HandleCenterOrDiv(level, terminators);
                break;
            case symBGSOUND: {
                const TAttribute* src = T.TagAttributes.Find(symSRC);
                if (Handlers.SoundHandler && src) {
                    const TAttribute* loop = T.TagAttributes.Find(symLOOP);
                    Handlers.SoundHandler(ToUtf8(src->Text), loop ? loop->IntValue : 1, false);
                }
                T.NextSymbol();
                break;
            }
            case symMETA: {
                auto text = [&](Symbol s) {
                    const TAttribute* a = T.TagAttributes.Find(s);
                    return a ? ToUtf8(a->Text) : std::string();
                };
                if (EqualsIgnoringCase(text(symNAME), std::string(kPictureFitMeta)) &&
                    EqualsIgnoringCase(text(symCONTENT), "width"))
                    Doc.FitPictures = true;
                if (Handlers.MetaHandler)
                    Handlers.MetaHandler(text(symHTTPEQUIV), text(symNAME), text(symCONTENT));
                T.NextSymbol();
                break;
            }
            case symBASE:
                if (const TAttribute* href = T.TagAttributes.Find(symHREF))
                    Result.ParsedBase = href->Text;
                if (const TAttribute* target = T.TagAttributes.Find(symTARGET))
                    Result.ParsedBaseTarget = target->Text;
                T.NextSymbol();
                break;
            default:
                if (HandleCommonSymbol(level))
                    break;
                if (StartTagFacts(sym).Is(tfListLevel)) {
                    NestedList(1, sym, terminators);
                    break;
                }
                if (terminators.test(sym))
                    return;
                T.NextSymbol();
                break;
            }
        }
        T.NextSymbol();
    }

    // A list or BLOCKQUOTE inside the current content; past the nesting limit its start tag
    // is read as content of the innermost open construct.
    void NestedList(int level, Symbol sym, const TSymbolSet& terminators) {
        if (Depth >= kMaxBlockNesting) {
            T.NextSymbol();
            return;
        }
        if (sym == symBLOCKQUOTE)
            AddSection();
        BuildList(level, sym, terminators);
        // BuildList stops on the end tag without consuming it. Anything else it stopped on, such
        // as </TD>, belongs to an outer loop and stays current.
        if (kListEnds.test(T.CurrentSymbol))
            T.NextSymbol();
    }

    // The rule is made before the next symbol is read because it needs this tag's attributes. No
    // section is open afterwards.
    void AddRule() {
        AddSection();
        CurrentCell->Add(std::make_unique<THorzLine>(&T.TagAttributes));
        T.NextSymbol();
    }

    void BuildList(int level, Symbol listSymbol, const TSymbolSet& terminators) {
        int number = 1;
        char32_t style = U'1';
        bool plain = false;
        if (listSymbol == symOL) {
            if (const TAttribute* start = T.TagAttributes.Find(symSTART);
                start && start->IntValue >= 0)
                number = start->IntValue;
            if (const TAttribute* type = T.TagAttributes.Find(symTYPE); type && !type->Text.empty())
                style = type->Text[0];
        } else if (listSymbol == symUL) {
            plain = T.TagAttributes.Find(symPLAIN) != nullptr;
        }
        ++Depth;
        int itemLevel = level;
        AddSection();
        T.NextSymbol();
        if (kListEnds.test(T.CurrentSymbol) && T.CurrentSymbol != symEof) {
            --Depth;
            return;
        }
        TSymbolSet bodyEnds = kListEnds | terminators;
        while (!kListEnds.test(T.CurrentSymbol)) {
            const Symbol sym = T.CurrentSymbol;
            switch (sym) {
            case symLI:
                AddSection();
                if (listSymbol == symOL) {
                    CurrentSection = std::make_unique<TOListItem>(level, &ActiveLink, Top(), style,
                                                                  number, ActiveStyle);
                    // Counting stops at the largest number rather than wrapping to negatives.
                    if (number < std::numeric_limits<int>::max())
                        ++number;
                } else {
                    auto item =
                        std::make_unique<TUListItem>(level, &ActiveLink, Top(), ActiveStyle);
                    item->NoBullet = plain;
                    CurrentSection = std::move(item);
                }
                CurrentSection->LineHeight = CurrentLineHeight;
                ScriptShift = 0;
                itemLevel = level;
                T.SkipBlanks();
                T.NextSymbol();
                if (T.CurrentSymbol == symP)
                    T.NextSymbol();
                break;
            case symDT:
            case symDD:
                AddSection();
                itemLevel = sym == symDT ? level - 1 : level;
                CurrentSection =
                    std::make_unique<TDListItem>(itemLevel, &ActiveLink, Top(), ActiveStyle);
                CurrentSection->LineHeight = CurrentLineHeight;
                ScriptShift = 0;
                T.NextSymbol();
                break;
            case symCENTER:
            case symDIV:
                BuildBody(itemLevel, bodyEnds);
                break;
            case symHR:
                AddRule();
                break;
            case symTABLE:
                // An item that holds only a table still shows its marker line.
                if (CurrentSection)
                    CurrentSection->Complete();
                BuildTable(itemLevel);
                break;
            default:
                if (HandleCommonSymbol(itemLevel))
                    break;
                if (StartTagFacts(sym).Is(tfListLevel)) {
                    NestedList(level + 1, sym, terminators);
                    break;
                }
                if (terminators.test(sym)) {
                    --Depth;
                    return;
                }
                T.NextSymbol();
                break;
            }
        }
        AddSection();
        --Depth;
    }

    // Preformatted text: every line its own block, blanks kept, in the fixed-pitch face.
    void BeginPre(int level) {
        AddSection();
        PushFont();
        ApplyLook(ElementLook(symPRE));
        PreLevel = level;
        CurrentSection = NewPreLine();
        T.KeepBlanks = true;
        PreText.clear();
    }

    std::unique_ptr<TSection> NewPreLine() {
        ScriptShift = 0;
        auto line = std::make_unique<TPreFormated>(PreLevel + StyleLevel, Top(), &ActiveLink,
                                                   TJustify::Left, ActiveStyle);
        line->StyleLevels = StyleLevel;
        line->LineHeight = CurrentLineHeight;
        return line;
    }

    void FlushPre() {
        if (CurrentSection) {
            TakePendingIds();
            CurrentSection->AppendText(PreText);
        }
        PreText.clear();
    }

    void PreNewLine() {
        FlushPre();
        AddSection();
        CurrentSection = NewPreLine();
    }

    // The current character and the plain text after it.
    void AppendPreText() {
        T.TakePlainText(PreText);
        // Passes a very long line on in pieces. The test comes after a whole run was taken, so the
        // buffer can grow beyond 200 characters first.
        if (PreText.size() > 200)
            FlushPre();
    }

    void EndPre() {
        FlushPre();
        AddSection();
        // Reset before the NextSymbol below, because the symbol after the block is ordinary text
        // again. EndPre also steps over the symbol that ended the block.
        T.KeepBlanks = false;
        PopFont();
        T.NextSymbol();
    }

    void BuildPre(int level) {
        BeginPre(level);
        // The text is read a character at a time: the sheet's style for PRE comes first.
        Styles.SymbolDone(T);
        bool done = false;
        while (!done) {
            const char32_t c = T.CurrentChar;
            if (c == U'\r') {
                PreNewLine();
                T.NextChar();
            } else if (c == kEndOfInput) {
                done = true;
            } else if (c == U'&') {
                T.NextSymbol();
                PreText += T.TokenText;
            } else if (c == U'<') {
                T.NextSymbol();
                const Symbol sym = T.CurrentSymbol;
                switch (sym) {
                case symText:
                    PreText += T.TokenText;
                    break;
                case symP:
                case symBR:
                    PreNewLine();
                    if (T.CurrentChar == U'\r')
                        T.NextChar();
                    break;
                case symEndPRE:
                case symEndTD:
                case symEndTH:
                case symEof:
                    done = true;
                    break;
                case symFONT:
                case symBASEFONT:
                    FlushPre();
                    if (ApplyFontTag(sym, true))
                        SwitchFont();
                    break;
                case symEndFONT:
                    PopFont();
                    FlushPre();
                    SwitchFont();
                    break;
                case symA:
                    for (const auto& a : T.TagAttributes) {
                        if (a->Sym == symNAME && !a->Text.empty()) {
                            AddAnchor(a->Text);
                        } else if (a->Sym == symHREF) {
                            FlushPre();
                            StartLink(*a);
                        }
                    }
                    break;
                case symEndA:
                    FlushPre();
                    EndLink();
                    break;
                case symSCRIPT:
                    ReadScript();
                    break;
                case symINPUT:
                case symSELECT:
                case symTEXTAREA:
                    FlushPre();
                    if (CurrentSection)
                        ReadFormControl(T, Doc, *CurrentCell, *CurrentSection, Forms);
                    break;
                case symFORM:
                case symEndFORM:
                    ReadFormTag(T, Doc, Forms);
                    break;
                case symIMG:
                    FlushPre();
                    PlaceImage();
                    break;
                default: {
                    TFontStyles style = ActiveStyle;
                    if (ApplyStyleSymbol(sym, style)) {
                        FlushPre();
                        ActiveStyle = style;
                        SwitchFont();
                    }
                    break;
                }
                }
            } else {
                AppendPreText();
            }
        }
        EndPre();
    }

    void PopFontsTo(std::size_t count) {
        while (OpenFonts.size() > count)
            OpenFonts.pop_back();
    }

    // The open cell's last section joins it and the cell joins the open row.
    void FinishCell(TTableReader& table) {
        // A null CurrentCell means that no cell is open. After </TD> has closed a cell, the
        // following TR or TD can therefore call this again without adding it twice.
        if (!CurrentCell)
            return;
        AddSection();
        table.AppendCell();
        CurrentCell = nullptr;
    }

    // A TABLE, read up to its end tag (or the end of the input) and the symbol after it, then
    // added to the cell it stands in; text between its cells goes before it in that cell.
    // The font count, style and justification of the table's start are restored after it.
    void BuildTable(int level) {
        if (Depth >= kMaxBlockNesting) {
            T.NextSymbol();
            return;
        }
        if (LinkOpen)
            EndLink();
        const std::size_t fontCount = OpenFonts.size();
        AddSection();
        const TJustify justify = CurrentJustify;
        const TFontStyles style = ActiveStyle;
        TTableReader table(Doc, T.TagAttributes, CurrentJustify, CurrentCell, level);
        const std::size_t anchorMark = TableAnchors.size();
        CurrentCell = nullptr;
        ++Depth;
        ++OpenTables;
        try {
            ReadTable(table, fontCount, style);
        } catch (...) {
            // An unfinished table is not kept, nor the anchors into it; what was being built
            // beside it in the enclosing cell is.
            if (CurrentCell != table.Enclosing)
                CurrentSection.reset();
            CurrentCell = table.Enclosing;
            for (std::size_t i = anchorMark; i < TableAnchors.size(); ++i)
                (TableAnchors[i].second ? IdAnchors : Anchors).erase(TableAnchors[i].first);
            TableAnchors.resize(anchorMark);
            --OpenTables;
            --Depth;
            throw;
        }
        --OpenTables;
        --Depth;
        if (OpenTables == 0)
            TableAnchors.clear();
        if (LinkOpen)
            EndLink();
        PopFontsTo(fontCount);
        FinishCell(table);
        CurrentCell = table.Enclosing;
        CurrentCell->Add(table.Finish());
        ActiveStyle = style;
        CurrentJustify = justify;
        T.NextSymbol();
    }

    // The rows, cells and caption of a table, up to its end tag or the end of the input.
    void ReadTable(TTableReader& table, std::size_t fontCount, TFontStyles style) {
        T.NextSymbol();
        while (T.CurrentSymbol != symEndTABLE && T.CurrentSymbol != symEof) {
            const Symbol sym = T.CurrentSymbol;
            switch (sym) {
            case symTD:
            case symTH: {
                if (LinkOpen)
                    EndLink();
                PopFontsTo(fontCount);
                ActiveStyle = style;
                if (!table.RowOpen())
                    table.OpenRow(nullptr);
                else
                    FinishCell(table);
                // A header cell is bold and a data cell not, for the whole cell; their looks'
                // alignments give way to the row's and the cell's ALIGN.
                const TCssStyle& look = ElementLook(sym);
                const TStyleSwitch bold = StyleSwitchOf(look);
                ActiveStyle = TFontStyles((ActiveStyle | bold.On) & ~bold.Off);
                const auto cell =
                    table.OpenCell(T.TagAttributes, look.TextAlign.value_or(TJustify::Left));
                CurrentCell = cell.Content;
                CurrentJustify = cell.Justify;
                T.SkipBlanks();
                T.NextSymbol();
                T.AtParagraphStart = true;
                BuildBody(0, kCellTerminators);
                break;
            }
            case symCAPTION:
                if (LinkOpen)
                    EndLink();
                PopFontsTo(fontCount);
                ActiveStyle = style;
                FinishCell(table);
                CurrentCell = table.OpenCaption(T.TagAttributes);
                CurrentJustify = ElementLook(symCAPTION).TextAlign.value_or(CurrentJustify);
                T.NextSymbol();
                BuildBody(0, kCellTerminators);
                AddSection();
                CurrentCell = nullptr;
                if (T.CurrentSymbol == symEndCAPTION)
                    T.NextSymbol();
                break;
            case symTR:
            case symEndTR:
                if (LinkOpen)
                    EndLink();
                if (table.RowOpen()) {
                    FinishCell(table);
                    table.CloseRow();
                }
                if (sym == symTR)
                    table.OpenRow(&T.TagAttributes);
                T.NextSymbol();
                break;
            case symEndTD:
            case symEndTH:
                FinishCell(table);
                T.NextSymbol();
                break;
            case symText: {
                TCell* const cell = CurrentCell;
                CurrentCell = table.Enclosing;
                BuildBody(0, kCellTerminators);
                AddSection();
                CurrentCell = cell;
                break;
            }
            default:
                T.NextSymbol();
                break;
            }
        }
    }

    // A plain-text book: no tags or entities, only the comment handling of the reader.
    // Its lines are light blocks (TTextLine), made once a line is read whole; a line longer
    // than kMostLightLine, or holding a marker character, is read into a TPreFormated as in
    // PRE, a piece at a time. The reader's line height is the document's for the light
    // lines, and each TPreFormated line's own.
    void ReadPlainText() {
        BeginPre(0);
        CurrentSection.reset();
        CurrentLineHeight = Doc.TextLineHeight = Styles.ReaderStyle().LineHeight;
        TMyFont font(Top());
        font.SetStyle(font.Style() | ActiveStyle);
        PlainFont = &TFontSet::Intern(font);
        for (;;) {
            const char32_t c = T.CurrentChar;
            if (c == U'\r') {
                EndPlainLine();
                T.NextChar();
            } else if (c == kEndOfInput) {
                break;
            } else {
                T.TakePlainText(PreText);
                if (PreText.size() > kMostLightLine) {
                    if (!CurrentSection)
                        CurrentSection = NewPreLine();
                    FlushPre();
                }
            }
        }
        EndPlainLine();
        PlainFont = nullptr;
        EndPre();
    }

    static constexpr std::size_t kMostLightLine = 1024;

    void EndPlainLine() {
        if (!CurrentSection && !TTextLine::Holds(PreText))
            CurrentSection = NewPreLine();
        if (CurrentSection) {
            FlushPre();
            AddSection();
            return;
        }
        // An empty line still takes a line, as an empty preformatted one does.
        CurrentCell->Add(std::make_unique<TTextLine>(PreLevel + StyleLevel, *PlainFont,
                                                     PreText.empty() ? U" " : PreText));
        PreText.clear();
    }

    TTokenizer& T;
    TSectionList& Doc;
    TAnchorList& Anchors;
    const TParseHandlers& Handlers;
    TCell* CurrentCell = &Doc;
    std::unique_ptr<TSection> CurrentSection;
    std::vector<TMyFont> OpenFonts;
    TUrlTarget ActiveLink;
    bool LinkOpen = false;
    TJustify CurrentJustify = TJustify::Left;
    int BaseFontStep = 3;
    TFontStyles ActiveStyle = 0;
    int ScriptShift = 0;
    int Depth = 0;
    int OpenTables = 0;
    // Anchors added inside the open tables (true: of an id): an unfinished table takes them
    // away with it.
    std::vector<std::pair<std::u32string, bool>> TableAnchors;
    // The anchors of ids, joined to Anchors at the end; the ids read since the last content.
    TAnchorList IdAnchors;
    std::vector<std::u32string> PendingIds;
    // Text dropped before BODY that anchors name; the block the last anchor went to.
    std::vector<std::unique_ptr<TSection>> DroppedSections;
    const TSectionBase* AnchoredSection = nullptr;
    int PreLevel = 0;
    std::u32string PreText; // the part of a preformatted line not yet appended
    // The font of a plain-text book's lines, while they are read.
    const TRunFont* PlainFont = nullptr;
    int LastLevel = 0;             // the level the last paragraph was made for
    int StyleLevel = 0;            // list levels the style sheet's margins add
    TLineHeight CurrentLineHeight; // line-height of new paragraphs
    int FirstIndent = 0;           // text-indent for the next paragraph made
    TStyleApplier Styles;
    TFormState Forms;
    TNoteCapture Notes{Doc.Notes, T};
};

enum class TInput { Html, Text };

// Runs one parse; EParseError keeps what was built and is passed on only when asked.
TParseResult RunParse(TSectionList& document, TAnchorList& anchors, std::string_view bytes,
                      TSourceKind kind, TInput input, const TParseHandlers& handlers,
                      bool rethrowParseError, std::string bookFolder = {}) {
    // UTF-16 and UTF-32 books are read as the UTF-8 they hold.
    const std::string wide = TranscodeWideInput(bytes);
    // From here on bytes is a view into wide, so wide has to live as long as the tokenizer. An
    // empty result means that the input is used as it is.
    if (!wide.empty())
        bytes = wide;
    // A declared code page is used only for bytes that are not UTF-8 (the decoder decides).
    const int codePage = input == TInput::Html ? DeclaredCodePage(bytes) : 0;
    TTokenizer tokenizer(bytes, kind, document.Charset, codePage);
    THtmlBuilder builder(tokenizer, document, anchors, handlers, std::move(bookFolder));
    try {
        if (input == TInput::Html)
            builder.BuildHtml();
        else
            builder.BuildPlainText();
        // An error the tokenizer held back is raised only after the whole input was built. It is
        // inside the try block so that it is treated like any other parse error.
        tokenizer.RaiseDeferredError();
    } catch (const EParseError&) {
        builder.Finish();
        if (rethrowParseError)
            throw;
        return builder.Result;
    } catch (...) {
        // Other exceptions go on to the caller whatever rethrowParseError says, but the open text
        // is still put into the document first.
        builder.Finish();
        throw;
    }
    builder.Finish();
    return builder.Result;
}

// A book's block list is its largest single allocation, up to half of it room to grow. Given
// back once the book's bytes are: the trimmed copy then takes their place rather than adding
// to the most the book ever holds.
void TrimBlockList(TSectionList& document) {
    document.ShrinkToFit();
}

// A plain-text book has no includes: its comments are only skipped.
TParseHandlers TextHandlers(const std::string& readerStyle) {
    TParseHandlers handlers;
    handlers.ReaderStyle = readerStyle;
    return handlers;
}

std::string ReadBook(const std::string& fileName) {
    auto bytes = ReadFileBytes(fileName);
    if (!bytes)
        throw EInOutError(kCantLocateFileMessage + fileName);
    return std::move(*bytes);
}

} // namespace

TParseResult ParseHtmlFile(TSectionList& document, TAnchorList& anchors,
                           const std::string& fileName, const TParseHandlers& handlers) {
    const std::size_t slash = fileName.rfind('/');
    std::string folder = slash == std::string::npos ? "./" : fileName.substr(0, slash + 1);
    TParseResult result = RunParse(document, anchors, ReadBook(fileName), TSourceKind::File,
                                   TInput::Html, handlers, false, std::move(folder));
    TrimBlockList(document);
    return result;
}

TParseResult ParseHtmlBuffer(TSectionList& document, TAnchorList& anchors, std::string_view buffer,
                             const TParseHandlers& handlers) {
    TParseResult result =
        RunParse(document, anchors, buffer, TSourceKind::Buffer, TInput::Html, handlers, true);
    TrimBlockList(document);
    return result;
}

TParseResult ParseTextFile(TSectionList& document, TAnchorList& anchors,
                           const std::string& fileName, const std::string& readerStyle) {
    TParseResult result = RunParse(document, anchors, ReadBook(fileName), TSourceKind::File,
                                   TInput::Text, TextHandlers(readerStyle), false);
    TrimBlockList(document);
    return result;
}

TParseResult ParseTextBuffer(TSectionList& document, TAnchorList& anchors, std::string_view text,
                             const std::string& readerStyle) {
    TParseResult result = RunParse(document, anchors, text, TSourceKind::Buffer, TInput::Text,
                                   TextHandlers(readerStyle), false);
    TrimBlockList(document);
    return result;
}

} // namespace lectorn
