// Footnotes in place: which links lead to notes, and the note's HTML for the owner to show
// beside the link (a click with Shift, or the owner's pop-up, follows the link as before).
#include "viewer/html_viewer.h"
#include "viewer/note_html.h"
#include "viewer/viewer_engine.h"

#include "document/note_marks.h"
#include "document/section.h"
#include "platform/encoding.h"
#include "util/html_escape.h"
#include "util/string_helpers.h"
#include "util/url_path.h"

namespace lectorn {
namespace {

void AppendEscaped(std::string& out, std::u32string_view text) {
    std::string utf8;
    for (const char32_t c : text)
        if (c != kImageMarker && c != kControlMarker) // pictures and controls stay in the book
            AppendUtf8(utf8, c);
    AppendHtmlEscaped(out, utf8, true);
}

} // namespace

void AppendSectionHtml(std::string& html, const TSection& section, int start) {
    const std::size_t runs = section.FontRuns.Count();
    for (std::size_t i = 0; i < runs; ++i) {
        const TFontObj& run = *section.FontRuns[i];
        const int from = std::max(run.Pos, start);
        const int to = i + 1 < runs ? section.FontRuns[i + 1]->Pos : section.IndexCount;
        if (to <= from)
            continue;
        std::string close;
        if (run.IsLink()) {
            html += "<a href=\"";
            AppendEscaped(html, run.Link().Url);
            html += "\">";
            close = "</a>";
        }
        const TFontStyles style = run.RunFont.Style();
        for (const auto& [bit, open, end] :
             {std::tuple{fsBold, "<b>", "</b>"}, std::tuple{fsItalic, "<i>", "</i>"}})
            if (style & bit) {
                html += open;
                close.insert(0, end);
            }
        if (run.RunScriptShift != 0) {
            html += run.RunScriptShift == 2 ? "<sup>" : "<sub>";
            close.insert(0, run.RunScriptShift == 2 ? "</sup>" : "</sub>");
        }
        AppendEscaped(html, section.Chars.substr(std::size_t(from), std::size_t(to - from)));
        html += close;
    }
}

namespace {

// A paragraph as HTML: its text with each run's weight, slant, script position and link.
std::string SectionHtml(const TSection& section) {
    std::string html = "<p>";
    AppendSectionHtml(html, section, 0);
    html += "</p>";
    return html;
}

// Blocks without text passed over to find a note's paragraph after its anchor.
constexpr int kBlankBlocksPassed = 4;

bool IsBlank(const TSection& section) {
    for (int i = 0; i < section.IndexCount; ++i) {
        const char32_t c = section.Chars[std::size_t(i)];
        if (c != U' ' && c != U'\u00A0' && c != kImageMarker && c != kControlMarker)
            return false;
    }
    return true;
}

// The text of the link around a character of a paragraph (its runs of the same link), and
// whether any of it is raised.
struct TLinkText {
    int From = 0, To = 0;
    std::u32string Text;
    bool Raised = false;
};

std::optional<TLinkText> LinkTextAt(const TSection& section, int index) {
    const int rel = index - section.CursorStart;
    if (rel < 0 || rel >= section.IndexCount)
        return std::nullopt;
    int at = 0;
    if (!section.FontRuns.RunAtIndex(rel, at) || !section.FontRuns[std::size_t(at)]->IsLink())
        return std::nullopt;
    const std::u32string& url = section.FontRuns[std::size_t(at)]->Link().Url;
    auto sameLink = [&](int i) {
        const TFontObj& run = *section.FontRuns[std::size_t(i)];
        return run.IsLink() && run.Link().Url == url;
    };
    int first = at, last = at;
    while (first > 0 && sameLink(first - 1))
        --first;
    while (last + 1 < int(section.FontRuns.Count()) && sameLink(last + 1))
        ++last;
    TLinkText text;
    text.From = section.CursorStart + section.FontRuns[std::size_t(first)]->Pos;
    text.To = section.CursorStart + (last + 1 < int(section.FontRuns.Count())
                                         ? section.FontRuns[std::size_t(last + 1)]->Pos
                                         : section.IndexCount);
    text.Text = section.Chars.substr(std::size_t(text.From - section.CursorStart),
                                     std::size_t(text.To - text.From));
    for (int i = first; i <= last; ++i)
        text.Raised = text.Raised || section.FontRuns[std::size_t(i)]->RunScriptShift == 2;
    return text;
}

} // namespace

std::optional<TNoteClick> ThtmlQuen::NoteOfLink(const TUrlTarget& link, int index) {
    // Only a link into the document shown: the part after '#' names its anchor.
    const std::string url = ToUtf8(link.Url);
    const TAnchoredName named = SplitAnchor(url);
    if (named.Anchor.empty() ||
        (!named.File.empty() && ExpandSourceName(named.File) != FCurrentFileName))
        return std::nullopt;
    const std::u32string anchor = UpperAscii(FromUtf8(named.Anchor));
    const std::string* marked = Doc().Notes.Find(anchor);
    const auto target = FEngine->Anchors.find(anchor);
    const auto* block =
        target == FEngine->Anchors.end() ? nullptr : dynamic_cast<const TSection*>(target->second);
    // A converter's anchor before the note's element stands in a block of its own, with no
    // text: the note is the paragraph after it.
    for (int k = 0; k < kBlankBlocksPassed && block && IsBlank(*block); ++k) {
        const std::optional<TCharHit> next =
            Doc().CharAtIndex(block->CursorStart + block->IndexCount);
        block = next ? dynamic_cast<const TSection*>(next->Block) : nullptr;
    }
    // Where the link's own text is: its characters, and whether they are raised.
    std::optional<TLinkText> text;
    if (const std::optional<TCharHit> hit = index >= 0 ? Doc().CharAtIndex(index) : std::nullopt)
        if (const auto* own = dynamic_cast<const TSection*>(hit->Block))
            text = LinkTextAt(*own, index);
    bool note = link.NoteRef || marked;
    if (!note && text && block && block->IndexCount <= kMaxNoteMarkTargetChars)
        note = text->Raised || LooksLikeNoteMark(text->Text);
    if (!note)
        return std::nullopt;
    TNoteClick click;
    click.Url = url;
    click.Target = ToUtf8(link.Target);
    if (marked && !marked->empty())
        click.Html = *marked;
    else if (block)
        click.Html = SectionHtml(*block);
    else
        return std::nullopt;
    if (text) {
        const QRect first = CharacterScreenRect(text->From);
        const QRect last = CharacterScreenRect(std::max(text->From, text->To - 1));
        click.LinkRect = first.isValid() && last.isValid() && last.top() == first.top()
                             ? first.united(last)
                             : first;
    }
    return click;
}

bool ThtmlQuen::OpenNote(const TUrlTarget& link, int index) {
    if (!OnNoteClick)
        return false;
    std::optional<TNoteClick> note = NoteOfLink(link, index);
    if (!note)
        return false;
    OnNoteClick(*note);
    return true;
}

void ThtmlQuen::FollowLink(const std::string& url, const std::string& target) {
    // A note marked in the text, not linked, has no link to follow.
    if (FProcessing || url.empty())
        return;
    FLinkURL = url;
    FLinkTarget = target;
    FollowHotSpot();
}

} // namespace lectorn
