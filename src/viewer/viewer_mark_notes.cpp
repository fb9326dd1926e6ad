// Footnotes in place for notes marked in the text, not linked: a click on an asterisk or a
// dagger standing as a word shows the note that follows its paragraph, beside the mark. What
// is a mark's note is worked out at the click from the text around it (note_marks.h), so a
// book pays nothing for it until then.
#include "viewer/html_viewer.h"
#include "viewer/note_html.h"
#include "viewer/viewer_engine.h"

#include "document/note_marks.h"
#include "document/section.h"

namespace lectorn {
namespace {

bool IsLeadingBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0';
}

// The note of the mark under a point of the document; the character under the point, not the
// caret beside it, decides.
std::optional<TTextNote> TextNoteAt(const TSectionList& doc, TCanvas& canvas, int x, int docY) {
    const std::optional<TCaretHit> hit = doc.IndexAtPoint(canvas, x, docY);
    if (!hit || !hit->OverText)
        return std::nullopt;
    return FindTextNote(doc, hit->CaretX > x ? hit->Index - 1 : hit->Index);
}

} // namespace

bool ThtmlQuen::OverMarkNote(int x, int y) {
    return OnNoteClick && TextNoteAt(Doc(), MeasureCanvas(), x, DocY(y));
}

bool ThtmlQuen::OpenMarkNote(int x, int y) {
    if (!OnNoteClick)
        return false;
    const std::optional<TTextNote> note = TextNoteAt(Doc(), MeasureCanvas(), x, DocY(y));
    if (!note)
        return false;
    // The note's words without its mark; its further preformatted lines flow on in one
    // paragraph, as the pop-up is narrower than the page.
    TNoteClick click;
    click.Html = "<p>";
    for (std::size_t i = note->First; i <= note->Last; ++i) {
        const auto& line = static_cast<const TSection&>(*Doc()[i]);
        int from = i == note->First ? int(note->TextFrom) : 0;
        while (from < line.IndexCount && IsLeadingBlank(line.Chars[std::size_t(from)]))
            ++from;
        if (i > note->First)
            click.Html += ' ';
        AppendSectionHtml(click.Html, line, from);
    }
    click.Html += "</p>";
    const QRect first = CharacterScreenRect(note->MarkFrom);
    const QRect last = CharacterScreenRect(note->MarkTo - 1);
    click.LinkRect =
        first.isValid() && last.isValid() && last.top() == first.top() ? first.united(last) : first;
    OnNoteClick(click);
    return true;
}

} // namespace lectorn
