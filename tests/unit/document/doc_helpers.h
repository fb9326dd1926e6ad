// Builds documents through the engine's own API and lays them out headless.
#pragma once

#include "document/block_elements.h"
#include "document/layout_dump.h"
#include "document/section_list.h"

#include <gtest/gtest.h>

#include <memory>

namespace lectorn::test {

// A document with the reader's defaults and a measuring canvas.
class DocFixture : public ::testing::Test {
protected:
    DocFixture() : Bitmap(1, 1), Canvas(Bitmap) {
        Doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    }

    TMyFont BaseFont() const {
        TMyFont f;
        f.SetName(Doc.FontName);
        f.SetBaseSize(Doc, 12);
        return f;
    }

    // A paragraph of text in the default font, added to the document.
    TSection* AddText(std::u32string_view text, TJustify justify = TJustify::Left, int level = 0) {
        auto s = std::make_unique<TSection>(level, BaseFont(), nullptr, justify);
        s->AppendText(text);
        TSection* raw = s.get();
        Doc.Add(std::move(s));
        return raw;
    }

    template <class T, class... Args> T* AddBlock(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        Doc.Add(std::move(b));
        return raw;
    }

    int Layout(int width = 600) {
        const TArranged laidOut = Doc.ArrangeBlocks(Canvas, 0, width, 0);
        DocWidth = laidOut.MaxWidth;
        Height = laidOut.Height;
        return Height;
    }

    // Paints into an image of the given size (needed before point lookups, which use the
    // positions of the last paint).
    TBitmap Paint(int width, int height, int viewTop = 0) {
        TBitmap out(width, height);
        out.Fill(Doc.Background);
        Doc.SetViewTop(viewTop);
        TCanvas c(out);
        Doc.Draw(c, TPaintArea::Whole({0, 0, width, height}), width, 0, 0);
        return out;
    }

    int Width(std::u32string_view text) const { return BaseFont().TextWidth(text); }
    TTextMetric Metrics() const { return BaseFont().Metrics(); }

    TSectionList Doc;
    TBitmap Bitmap;
    TCanvas Canvas;
    int DocWidth = 0;
    int Height = 0;
};

// A fixed-size box in the text (an image stand-in with the geometry images report).
class TBoxImage : public TInlineImage {
public:
    TBoxImage(int w, int h, TPlacement placement, int side = 0, TColor color = clGreen)
        : W(w), H(h), P(placement), Side(side), Color(color) {}
    int BoxWidth() const override { return W; }
    int BoxHeight() const override { return H; }
    int SideSpace() const override { return Side; }
    TPlacement Placement() const override { return P; }
    void Arrange(TDocumentHost&, TCanvas&, int, const TRunContext&) override {}
    void Draw(TCanvas& canvas, int x, const TRunContext&, int yBaseline, int yTop) override {
        canvas.Brush.Color = Color;
        const int top = P == TPlacement::Bottom ? yBaseline - H : yTop;
        canvas.FillRect({x, top, x + W, top + H});
    }
    int W, H;
    TPlacement P;
    int Side;
    TColor Color;
};

} // namespace lectorn::test
