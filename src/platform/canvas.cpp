/*
 * Draws text, lines, shapes and bitmaps through a QPainter, reading the public Pen, Brush and Font
 * at the time of the call, so changing them needs no word to the painter. Text passes from
 * TextOut, which settles the horizontal alignment and uses ShownRect to leave out what cannot be
 * seen, to TextOutPart, which settles the vertical one and paints. The painter's composition mode
 * is shared state: ApplyPen may switch it to XOR, and shapes set SourceOver again after drawing.
 */
#include "platform/canvas.h"

#include "platform/qt_bitmap_data.h"
#include "platform/qt_canvas.h"
#include "platform/qt_font_handle.h"

#include <QPolygon>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace lectorn {
namespace {

QColor ToQColor(TColor color) {
    // System colours are negative indexes, not channels, so they have to be resolved before the
    // bytes are taken apart.
    const TColor c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QString ToQString(std::u32string_view text) {
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

void ApplyPen(QPainter& p, const TPen& pen) {
    if (pen.Style == TPenStyle::Clear) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen qp(ToQColor(pen.Color));
    // Width 0 is Qt's cosmetic pen, which stays one pixel wide whatever the painter's transform.
    qp.setWidth(pen.Width <= 1 ? 0 : pen.Width);
    qp.setCapStyle(Qt::FlatCap);
    qp.setJoinStyle(Qt::MiterJoin);
    if (pen.Style == TPenStyle::Dash)
        qp.setStyle(Qt::DashLine);
    else if (pen.Style == TPenStyle::Dot)
        qp.setStyle(Qt::DotLine);
    p.setPen(qp);
    // The mode stays on the painter after this returns and would affect later drawing too. A Clear
    // pen returns earlier and leaves it as it was.
    switch (pen.Mode) {
    case TPenMode::Copy:
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case TPenMode::Xor:
    case TPenMode::Not:
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    }
}

void ApplyBrush(QPainter& p, const TBrush& brush) {
    if (brush.Style == TBrushStyle::Clear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(ToQColor(brush.Color));
}

} // namespace

// The painter works on the bitmap's own image through a pointer, so the bitmap must outlive the
// canvas.
TCanvas::TCanvas(TBitmap& bitmap) : FImpl(std::make_unique<TCanvasImpl>(&bitmap.Data().Image)) {}

TCanvas::TCanvas(std::unique_ptr<TCanvasImpl> impl) : FImpl(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete TCanvasImpl, which the header
// only declares.
TCanvas::~TCanvas() = default;

TSize TCanvas::TextExtent(std::u32string_view text) const {
    return {Font.TextWidth(text), Font.Metrics().tmHeight};
}

void TCanvas::TextOut(int x, int y, std::u32string_view text) {
    int left = x;
    // TA_CENTER (6) contains the TA_RIGHT bit (2), so this catches both and the full mask tells
    // them apart. Left-aligned text skips measuring. With x = 100 and a width of 31, centred text
    // starts at 85 and right-aligned text at 69.
    if (FTextAlign & TA_RIGHT) {
        const int width = Font.TextWidth(text);
        left = (FTextAlign & TA_CENTER) == TA_CENTER ? x - width / 2 : x - width;
    }
    const TRect shown = ShownRect();
    const TTextPart part =
        Font.ShownPart(text.data(), text.size(), left, shown.Left, shown.Right, text.size());
    TextOutPart(left, part.UnitsBefore, y, text.substr(part.First, part.Count));
}

void TCanvas::TextOutPart(int x, std::int64_t unitsBefore, int y, std::u32string_view part) {
    QPainter& p = *FImpl->Painter;
    const TFontHandle& handle = Font.Handle();
    const TTextMetric& m = handle.Metrics;
    int top = y;
    // TA_BASELINE (24) contains the TA_BOTTOM bit (8), so it must be tested first and against its
    // whole mask.
    if ((FTextAlign & TA_BASELINE) == TA_BASELINE)
        top = y - m.tmAscent;
    else if (FTextAlign & TA_BOTTOM)
        top = y - m.tmHeight;
    if (FBkMode == OPAQUE) {
        // The cells of the part, edges rounded as the whole text's width is.
        const std::int64_t end = unitsBefore + handle.TextUnits(part.data(), part.size());
        // Both edges are rounded from the start of the text, not from the part, so neighbouring
        // parts share an edge and their backgrounds neither gap nor overlap.
        const int left = x + RoundUnits(unitsBefore);
        p.fillRect(QRect(left, top, x + RoundUnits(end) - left, m.tmHeight), ToQColor(Brush.Color));
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(handle.Font);
    p.setPen(ToQColor(Font.Color()));
    // Advance units are 1/64 pixel, which a double and the glyph positions hold exactly.
    p.drawText(QPointF(x + double(unitsBefore) / kAdvanceUnitsPerPixel, top + m.tmAscent),
               ToQString(part));
}

template <class F> void TCanvas::Clipped(const TRect& clip, F&& f) {
    QPainter& p = *FImpl->Painter;
    // Restoring also brings back the font, pen and composition mode that f changes. FHasClip and
    // FClip are not touched, so ClipRect still reports the caller's own clip.
    p.save();
    p.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()), Qt::IntersectClip);
    f();
    p.restore();
}

void TCanvas::TextRect(const TRect& clip, int x, int y, std::u32string_view text) {
    // The clip is in force when TextOut asks for ShownRect, so characters outside it are left out
    // before drawing.
    Clipped(clip, [&] { TextOut(x, y, text); });
}

void TCanvas::TextRectPart(const TRect& clip, int x, std::int64_t unitsBefore, int y,
                           std::u32string_view part) {
    Clipped(clip, [&] { TextOutPart(x, unitsBefore, y, part); });
}

TRect TCanvas::ShownRect() const {
    const QPainter& p = *FImpl->Painter;
    const QPaintDevice* device = p.device();
    bool invertible = false;
    // The device's rectangle is mapped back through the inverse transform to get canvas
    // coordinates. Without a device or an inverse, a huge range stands for "everything"; its
    // limits are halved so that Right - Left still fits an int.
    const QTransform toCanvas = p.combinedTransform().inverted(&invertible);
    if (!device || !invertible)
        return {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    QRectF shown = toCanvas.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (p.hasClipping())
        shown &= p.clipBoundingRect();
    // Rounds outwards, so a partly visible pixel counts as shown: 0.5 to 9.2 becomes 0 to 10.
    return {int(std::floor(shown.left())), int(std::floor(shown.top())),
            int(std::ceil(shown.right())), int(std::ceil(shown.bottom()))};
}

void TCanvas::LineTo(int x, int y) {
    QPainter& p = *FImpl->Painter;
    ApplyPen(p, Pen);
    const TPoint from = FPenPos;
    // The position moves even when nothing is drawn, so a Clear pen still advances the path.
    FPenPos = {x, y};
    if (Pen.Style == TPenStyle::Clear || (from.X == x && from.Y == y))
        return;
    // The end point is not drawn. Straight lines are filled spans, so they cover exactly the
    // pixels from the start up to the end; others stop one step short of it.
    const int dx = x - from.X, dy = y - from.Y;
    const int w = std::max(Pen.Width, 1);
    if ((dx == 0 || dy == 0) && Pen.Style == TPenStyle::Solid) {
        const QColor c = ToQColor(Pen.Color);
        // An even width puts its extra pixel below or to the right: width 4 at y = 10 covers rows
        // 9 to 12. Going from x = 2 to 6 fills pixels 2 to 5, and from 6 back to 2 fills 3 to 6,
        // so the start is covered and the end is not.
        const int half = (w - 1) / 2;
        if (dy == 0)
            p.fillRect(QRect(std::min(from.X, x + 1), from.Y - half, std::abs(dx), w), c);
        else
            p.fillRect(QRect(from.X - half, std::min(from.Y, y + 1), w, std::abs(dy)), c);
    } else {
        // Steps is at least 1, since equal points have returned above. From (0, 0) to (4, 2) it is
        // 4, f is 0.75 and the line stops at (3, 1.5).
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const double f = double(steps - 1) / steps;
        p.drawLine(QPointF(from.X, from.Y), QPointF(from.X + dx * f, from.Y + dy * f));
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    if (points.empty())
        return;
    // Each segment leaves out its end, which the next one draws as its start, so joints are not
    // painted twice, which would cancel them in XOR mode. The last point stays undrawn, and a
    // single point only moves the pen.
    MoveTo(points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].X, points[i].Y);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    QPainter& p = *FImpl->Painter;
    if (x2 <= x1 || y2 <= y1)
        return;
    // Filled before ApplyPen, so the pen's mode does not reach the interior.
    if (Brush.Style != TBrushStyle::Clear)
        p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(Brush.Color));
    if (Pen.Style == TPenStyle::Clear)
        return;
    ApplyPen(p, Pen);
    p.setBrush(Qt::NoBrush);
    const int w = std::max(Pen.Width, 1);
    if (w == 1) {
        // The half-pixel offset runs the line through pixel centres: x1 = 0 and x2 = 10 give 0.5
        // to 9.5, which marks columns 0 and 9.
        p.drawRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
    } else {
        // A thick outline is built from four strips lying wholly inside the rectangle, where a
        // wide pen would straddle its edge.
        const QColor c = ToQColor(Pen.Color);
        p.fillRect(QRect(x1, y1, x2 - x1, w), c);
        p.fillRect(QRect(x1, y2 - w, x2 - x1, w), c);
        p.fillRect(QRect(x1, y1, w, y2 - y1), c);
        p.fillRect(QRect(x2 - w, y1, w, y2 - y1), c);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    QPainter& p = *FImpl->Painter;
    ApplyPen(p, Pen);
    ApplyBrush(p, Brush);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Qt's outline reaches one pixel beyond the given size, so one is taken off to keep x2 and y2
    // excluded.
    p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    QPainter& p = *FImpl->Painter;
    QPolygon poly;
    for (const TPoint& pt : points)
        poly << QPoint(pt.X, pt.Y);
    ApplyPen(p, Pen);
    ApplyBrush(p, Brush);
    // Qt joins the last point to the first. Winding fill keeps areas filled where the outline
    // overlaps itself in the same direction.
    p.drawPolygon(poly, Qt::WindingFill);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::FillRect(const TRect& r) {
    if (r.IsEmpty() || Brush.Style == TBrushStyle::Clear)
        return;
    FImpl->Painter->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
}

// A one-pixel frame in the brush's colour, not the pen's; unlike FillRect it ignores the brush
// style.
void TCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty())
        return;
    QPainter& p = *FImpl->Painter;
    const QColor c = ToQColor(Brush.Color);
    p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    if (!bitmap.Empty())
        FImpl->Painter->drawImage(QPoint(x, y), bitmap.Data().Image);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
    if (!bitmap.Empty() && !r.IsEmpty())
        FImpl->Painter->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), bitmap.Data().Image);
}

void TCanvas::SetClipRect(const TRect& r) {
    FHasClip = true;
    FClip = r;
    // Replaces the painter's current clip, where Clipped narrows it.
    FImpl->Painter->setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TCanvas::ClearClipRect() {
    // FClip keeps its old value, so ClipRect means something only while HasClipRect is true.
    FHasClip = false;
    FImpl->Painter->setClipping(false);
}

} // namespace lectorn
