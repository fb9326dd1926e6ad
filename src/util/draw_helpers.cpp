/*
 * Paints wrapped text and two-tone frames straight onto a canvas, and answers the width and colour
 * questions that go with them. Pen changes are undone before returning, while the text alignment
 * set for wrapping stays on the canvas.
 */
#include "util/draw_helpers.h"

#include "util/string_helpers.h"

namespace lectorn {

void WrapTextInRect(TCanvas& canvas, int x1, int y1, int x2, int y2, std::u32string_view text) {
    const int lineHeight = canvas.TextHeight(U"A");
    const int available = x2 - x1;
    const TRect clip{x1, y1, x2, y2};
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    std::u32string s(text);
    std::u32string line;
    int y = y1;
    while (!s.empty() && y + lineHeight <= y2) {
        s = TrimBlanks(s);
        if (s.empty())
            break;
        const std::size_t space = s.find(U' ');
        const std::u32string word = s.substr(0, space);
        s.erase(0, space == std::u32string::npos ? s.size() : space + 1);
        // The line already ends in a blank, so this measures the words with single spaces between
        // them, without the blank that will follow the new word.
        if (canvas.TextWidth(line + word) > available) {
            if (!line.empty()) {
                canvas.TextRect(clip, x1, y, line);
                y += lineHeight;
            }
            line = word + U' ';
        } else {
            line += word + U' ';
        }
    }
    // The loop paints a line only when the next word overflows it, so the last one is still
    // waiting here.
    if (!line.empty() && y + lineHeight <= y2)
        canvas.TextRect(clip, x1, y, line);
}

int TextExtentX(const TFont& font, std::u32string_view text, int n) {
    if (n <= 0)
        return 0;
    return font.TextWidth(text.substr(0, std::size_t(n)));
}

bool IsWhitePage(TColor pageBackground) {
    if (IsSystemColor(pageBackground))
        return pageBackground == clWindow && ColorToRGB(clWindow) == clWhite;
    return (pageBackground & 0x00FFFFFF) == clWhite;
}

void Draw3DRect(TCanvas& canvas, TColor pageBackground, int x1, int y1, int x2, int y2,
                bool raised) {
    const TColor light = IsWhitePage(pageBackground) ? clSilver : clBtnHighlight;
    const TColor dark = clBtnShadow;
    const TPen saved = canvas.Pen;
    canvas.Pen.Color = raised ? light : dark;
    // Each LineTo goes on from where the last one ended: up the left side and along the top, then,
    // after the colour change, down the right side and back along the bottom.
    canvas.MoveTo(x1, y2);
    canvas.LineTo(x1, y1);
    canvas.LineTo(x2, y1);
    canvas.Pen.Color = raised ? dark : light;
    canvas.LineTo(x2, y2);
    canvas.LineTo(x1, y2);
    canvas.Pen = saved;
}

} // namespace lectorn
