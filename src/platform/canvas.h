// A drawing surface with pen, brush, font, background mode and text alignment, the same on a
// window and on an off-screen bitmap so that painting code serves both. Coordinates are the
// surface's own pixels; lines exclude their end point and rectangles their right and bottom
// edges.
#pragma once

#include "platform/bitmap.h"
#include "platform/colors.h"
#include "platform/font.h"
#include "platform/geometry.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lectorn {

enum class TPenStyle { Solid, Dash, Dot, Clear };
enum class TPenMode { Copy, Xor, Not };
enum class TBrushStyle { Solid, Clear };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::Solid;
    TPenMode Mode = TPenMode::Copy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::Solid;
};

// Background modes: text cells are filled with the brush colour only when OPAQUE.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment flags (horizontal | vertical).
constexpr int TA_LEFT = 0;
constexpr int TA_RIGHT = 2;
constexpr int TA_CENTER = 6;
constexpr int TA_TOP = 0;
constexpr int TA_BOTTOM = 8;
constexpr int TA_BASELINE = 24;

class TCanvasImpl; // the painter behind a canvas (platform internals)

class TCanvas {
public:
    // Paints on the bitmap until the canvas is destroyed.
    explicit TCanvas(TBitmap& bitmap);
    explicit TCanvas(std::unique_ptr<TCanvasImpl> impl);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    ~TCanvas();

    TPen Pen;
    TBrush Brush;
    TFont Font;

    int BkMode() const { return FBkMode; }
    void SetBkMode(int mode) { FBkMode = mode; }
    int TextAlign() const { return FTextAlign; }
    void SetTextAlign(int align) { FTextAlign = align; }

    // Text at (x, y) in the font's colour, placed by the text alignment.
    void TextOut(int x, int y, std::u32string_view text);
    // Like TextOut, clipped to `clip`.
    void TextRect(const TRect& clip, int x, int y, std::u32string_view text);
    // Draws part, the characters of a text drawn from x that start unitsBefore advance units
    // into it, where drawing the whole text puts them (x is the text's left edge whatever the
    // alignment; the vertical alignment applies): with TFont::ShownPart and ShownRect, a long
    // text costs what shows of it.
    void TextOutPart(int x, std::int64_t unitsBefore, int y, std::u32string_view part);
    void TextRectPart(const TRect& clip, int x, std::int64_t unitsBefore, int y,
                      std::u32string_view part);
    TSize TextExtent(std::u32string_view text) const;
    int TextWidth(std::u32string_view text) const { return TextExtent(text).cx; }
    int TextHeight(std::u32string_view text) const { return TextExtent(text).cy; }

    void MoveTo(int x, int y) { FPenPos = {x, y}; }
    void LineTo(int x, int y);
    TPoint PenPos() const { return FPenPos; }
    void Polyline(const std::vector<TPoint>& points);
    // Outline with the pen, interior with the brush.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void Polygon(const std::vector<TPoint>& points);
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);

    void Draw(int x, int y, const TBitmap& bitmap);
    void StretchDraw(const TRect& r, const TBitmap& bitmap);

    // Clip rectangle in surface coordinates.
    void SetClipRect(const TRect& r);
    void ClearClipRect();
    bool HasClipRect() const { return FHasClip; }
    TRect ClipRect() const { return FClip; }
    // What of the canvas's coordinates reaches the surface: the surface, within the clip
    // whoever set it.
    TRect ShownRect() const;

    TCanvasImpl& Impl() { return *FImpl; }

private:
    // Runs f with the painter clipped to clip as well.
    template <class F> void Clipped(const TRect& clip, F&& f);

    std::unique_ptr<TCanvasImpl> FImpl;
    int FBkMode = OPAQUE;
    int FTextAlign = TA_LEFT | TA_TOP;
    TPoint FPenPos;
    bool FHasClip = false;
    TRect FClip;
};

} // namespace lectorn
