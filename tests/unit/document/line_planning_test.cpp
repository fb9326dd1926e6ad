// Lines planned on several threads ahead of the layout must give exactly the layout that
// fitting them one by one gives, whatever narrows or moves them.
#include "doc_helpers.h"

#include <climits>

namespace lectorn {
namespace {

using test::TBoxImage;

std::u32string Words(int n, std::u32string_view word) {
    std::u32string out;
    for (int i = 0; i < n; ++i) {
        if (i)
            out += U' ';
        out += word;
        out += char32_t(U'a' + i % 13);
    }
    return out;
}

TMyFont Font(const TSectionList& doc, int size, TFontStyles style = 0) {
    TMyFont f;
    f.SetName(doc.FontName);
    f.SetBaseSize(doc, size);
    f.SetStyle(style);
    return f;
}

template <class T = TSection, class... Args>
T* Add(TSectionList& doc, std::u32string_view text, Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    s->AppendText(text);
    T* raw = s.get();
    doc.Add(std::move(s));
    return raw;
}

TSection* Paragraph(TSectionList& doc, std::u32string_view text, TJustify justify = TJustify::Left,
                    int level = 0) {
    return Add(doc, text, level, Font(doc, 12), nullptr, justify);
}

// Every kind of paragraph a plan meets or must step aside for.
void Build(TSectionList& doc) {
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    Paragraph(doc, Words(120, U"plain"));
    Paragraph(doc, Words(60, U"centred"), TJustify::Centre);
    Paragraph(doc, Words(60, U"right"), TJustify::Right);
    Paragraph(doc, Words(50, U"item"), TJustify::Left, 1);
    Paragraph(doc, Words(50, U"nested"), TJustify::Left, 2);
    Add<TUListItem>(doc, Words(40, U"bullet"), 1, nullptr, Font(doc, 12));
    // A float narrows the paragraphs beside it, and a long one past its bottom.
    TSection* floating = Paragraph(doc, U"");
    floating->PlaceImage(std::make_unique<TBoxImage>(100, 90, TPlacement::LeftFloat, 5));
    floating->AppendText(Words(10, U"beside"));
    Paragraph(doc, Words(150, U"past"));
    // Clearing a tall float puts a blank band above a paragraph's lines.
    TSection* tall = Paragraph(doc, U"short");
    tall->PlaceImage(std::make_unique<TBoxImage>(40, 400, TPlacement::RightFloat));
    TAttributeList clearAll;
    clearAll.Add(std::make_unique<TAttribute>(symCLEAR, 0, U"all"));
    Paragraph(doc, Words(30, U"cleared"))->ApplyClear(clearAll);
    Add<TPreFormated>(doc, U"preformatted   line\twith a tab and more words than a line holds", 0,
                      Font(doc, 12), nullptr, TJustify::Left);
    Paragraph(doc, U"accents \u00e9\u00e0\u00fc \u2014 \u201cquoted\u201d \u6f22\u5b57 and "
                   U"averyveryverylongwordthatfitsnonarrowcolumnatall, then \U0001F4D6 beyond "
                   U"the basic plane");
    TSection* mixed = Paragraph(doc, Words(20, U"regular"));
    mixed->SwitchFont(doc, Font(doc, 12, fsBold), 0, 0);
    mixed->AppendText(std::u32string(U" ").append(Words(20, U"bold")));
    mixed->SwitchFont(doc, Font(doc, 24), 0, 0);
    mixed->AppendText(std::u32string(U" ").append(Words(10, U"big")));
    mixed->SwitchFont(doc, Font(doc, 12), 0, 1);
    mixed->AppendText(std::u32string(U" ").append(Words(10, U"low")));
    for (int i = 0; i < 40; ++i)
        Paragraph(doc, Words(30 + i, U"more"), TJustify(1 + i % 3), i % 2);
}

std::string LaidOut(TSectionList& doc, int width) {
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    const TArranged laidOut = doc.ArrangeBlocks(canvas, 0, width, 0);
    return "height=" + std::to_string(laidOut.Height) +
           " width=" + std::to_string(laidOut.MaxWidth) + "\n" + DumpLayout(doc);
}

TEST(LinePlanning, GivesTheLayoutOfFittingLineByLine) {
    TSectionList planned, fitted;
    Build(planned);
    Build(fitted);
    planned.LinePlanningThreshold = 0;
    fitted.LinePlanningThreshold = LONG_MAX;
    // Each width on a fresh document and after a layout at another width, so that no plan
    // outlives its layout; at 60 words are wider than the line.
    for (const int width : {800, 300, 60, 800}) {
        SCOPED_TRACE(width);
        const std::string expected = LaidOut(fitted, width);
        EXPECT_EQ(LaidOut(planned, width), expected);
    }
}

} // namespace
} // namespace lectorn
