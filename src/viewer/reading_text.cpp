#include "viewer/reading_text.h"

#include "document/section.h"
#include "document/section_list.h"
#include "document/table.h"
#include "document/text_line.h"
#include "host/inline_objects.h"
#include "images/image_obj.h"
#include "viewer/html_viewer.h"
#include "viewer/viewer_engine.h"

#include <QAccessible>

#include <algorithm>

namespace lectorn {
namespace {

// What stands for an object with nothing to read: a form control, a picture without ALT.
constexpr char32_t kObjectMark = U'\uFFFC';

} // namespace

TReadingText::TReadingText(const TSectionList& document) {
    FShifts.push_back({0, 0});
    for (const auto& block : document)
        AddBlock(*block);
}

void TReadingText::AddBlock(const TSectionBase& block) {
    if (const auto* table = dynamic_cast<const ThtmlTable*>(&block)) {
        auto cell = [this](const TCell& c) {
            for (const auto& b : c)
                AddBlock(*b);
        };
        if (table->CaptionAbove)
            cell(table->Caption.Cell);
        for (const auto& row : table->Rows)
            for (const auto& c : *row)
                if (c->ColSpan > 0)
                    cell(c->Cell);
        if (!table->CaptionAbove)
            cell(table->Caption.Cell);
    } else if (const TSectionText* text = block.Text()) {
        AddText(block.CursorStart, text->str(), block);
    } else if (const auto* line = dynamic_cast<const TTextLine*>(&block)) {
        AddText(block.CursorStart, line->Chars.str(), block);
    }
}

void TReadingText::AddText(int cursorStart, const std::u32string& text, const TSectionBase& block) {
    // Blocks come in text order; one that does not (none should) is left out rather than
    // tangling the map.
    if (text.empty() || cursorStart < FNextIndex)
        return;
    // Indexes no text block holds keep their places.
    FText.append(std::size_t(cursorStart - FNextIndex), kObjectMark);
    const auto* section = dynamic_cast<const TSection*>(&block);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == kImageMarker) {
            const auto* obj =
                section ? dynamic_cast<const TImageObj*>(section->ImageAt(int(i))) : nullptr;
            if (!obj || obj->AltText.empty()) {
                FText += kObjectMark;
            } else {
                FText += obj->AltText;
                Shift(cursorStart + int(i) + 1, int(obj->AltText.size()) - 1);
            }
        } else {
            FText += c == kControlMarker ? kObjectMark : c;
        }
    }
    FNextIndex = cursorStart + int(text.size());
    // The paragraph, or the preformatted line, ends here.
    FText += U'\n';
    Shift(FNextIndex, 1);
}

void TReadingText::Shift(int index, int by) {
    if (by == 0)
        return;
    if (FShifts.back().Index == index)
        FShifts.back().Delta += by;
    else
        FShifts.push_back({index, FShifts.back().Delta + by});
}

int TReadingText::OffsetOf(int index) const {
    const auto after = std::upper_bound(FShifts.begin(), FShifts.end(), index,
                                        [](int i, const TShift& s) { return i < s.Index; });
    const TShift& s = after == FShifts.begin() ? FShifts.front() : *(after - 1);
    return std::clamp(index + s.Delta, 0, int(FText.size()));
}

int TReadingText::IndexOf(int offset) const {
    const auto after =
        std::upper_bound(FShifts.begin(), FShifts.end(), offset,
                         [](int o, const TShift& s) { return o < s.Index + s.Delta; });
    const auto at = after == FShifts.begin() ? FShifts.begin() : after - 1;
    int index = std::max(0, offset - at->Delta);
    // Inside what the text adds (a line break, the rest of an ALT text): the character before.
    if (after != FShifts.end())
        index = std::min(index, std::max(0, after->Index - 1));
    return index;
}

const TReadingText& ThtmlQuen::ReadingText() {
    // Made again for each document; not kept while one is being built.
    if (!FReadingText || FReadingTextSerial != FDocumentSerial || FProcessing) {
        FReadingText = std::make_shared<const TReadingText>(Doc());
        FReadingTextSerial = FDocumentSerial;
    }
    return *FReadingText;
}

void ThtmlQuen::KeepCaretInView() {
    const int top = VerticalPos();
    int lineTop = 0;
    if (LineTopOfIndex(FCaretIndex, lineTop) && lineTop >= top && lineTop < top + PanelHeight())
        return;
    const TReadingPlace place = PlaceAtTop();
    if (!place.Valid())
        return;
    SetCaretIndex(place.Index);
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, ReadingText().OffsetOf(FCaretIndex));
        QAccessible::updateAccessibility(&moved);
    }
}

} // namespace lectorn
