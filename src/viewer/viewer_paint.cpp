// Painting, the scroll bars, scrolling, the keyboard and resizing.
#include "viewer/html_viewer.h"
#include "viewer/paint_panel.h"
#include "viewer/scroll_bar_32.h"
#include "viewer/shift_state.h"
#include "viewer/viewer_engine.h"

#include "platform/qt_canvas.h"
#include "platform/qt_control_factory.h"

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QPaintEvent>

namespace lectorn {

// WA_OpaquePaintEvent makes Qt leave the old pixels in place before a paint, so paintEvent has to
// cover its whole area, which PaintBackground does. Mouse tracking delivers moves with no button
// held.
TPaintPanel::TPaintPanel(QWidget* parent, ThtmlQuen* viewer) : QWidget(parent), Viewer(viewer) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TPaintPanel::paintEvent(QPaintEvent* event) {
    if (Viewer->LayingOut)
        return;
    // The controls this paint shows are painted with it when it paints the window's store;
    // a render into a picture paints them there only.
    QBackingStore* store = backingStore();
    struct TControlsPaint {
        TQtControlFactory* Controls;
        ~TControlsPaint() {
            if (Controls)
                Controls->PaintEnded();
        }
    } controlsPaint{store && redirected(nullptr) == store->paintDevice() ? Controls : nullptr};
    if (controlsPaint.Controls)
        controlsPaint.Controls->PaintStarted(event->region());
    // Qt composes every paint in a back buffer and shows it at once, so nothing flickers.
    QPainter painter(this);
    auto canvas = CanvasOnPainter(painter);
    const QRect r = event->rect();
    const TRect area{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    Viewer->PaintBackground(*canvas, area);
    Viewer->DrawDocument(*canvas, area);
    EraseOnce = false;
}

int ThtmlQuen::PanelHeight() const {
    return ViewPanel->height();
}

void ThtmlQuen::PaintBackground(TCanvas& canvas, const TRect& area) {
    canvas.Brush.Color = Doc().Background | kPaletteRelative;
    canvas.Brush.Style = TBrushStyle::Solid;
    const TBitmap* picture = Doc().ShowImages ? Doc().BackgroundPicture.get() : nullptr;
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) {
        canvas.FillRect(area);
        return;
    }
    // Tiles move with the document in both directions.
    const int bw = picture->Width(), bh = picture->Height();
    int x0 = -(HorzBar->value() % bw);
    while (x0 + bw <= area.Left)
        x0 += bw;
    int y0 = -(VerticalPos() % bh);
    while (y0 + bh <= area.Top)
        y0 += bh;
    for (int y = y0; y < area.Bottom; y += bh)
        for (int x = x0; x < area.Right; x += bw)
            canvas.Draw(x, y, *picture);
}

void ThtmlQuen::DrawDocument(TCanvas& canvas, const TRect& area) {
    if (LayingOut)
        return;
    const TRect r{std::max(area.Left, FMarginWidth), std::max(area.Top, 1), area.Right,
                  area.Bottom};
    const TRect view{FMarginWidth, 1, ViewPanel->width(), PanelHeight()};
    DrawMarks(canvas, r);
    Doc().Draw(canvas, {r, view}, 2000, FMarginWidth - HorzBar->value(), FMarginHeight);
    DrawLinkFocus(canvas);
}

void ThtmlQuen::DrawBorder() {
    const bool visible = (hasFocus() && FBorderStyle == htFocused) || FBorderStyle == htSingle;
    FBorderColor = visible ? clBtnText : (Doc().Background | kPaletteRelative);
    BorderBox->update();
}

void ThtmlQuen::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    DrawBorder();
}

void ThtmlQuen::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    DrawBorder();
}

void ThtmlQuen::DoScrollBars() {
    const int w = width(), h = height(), s = FScrollBarWidth;
    FDocWidth = std::min(FDocWidth, 2000);
    const int m = 2 * FMarginWidth + FDocWidth;
    const int b = FBorderStyle == htNone ? 0 : 1;
    BorderBox->setGeometry(0, 0, w, h);
    bool vbar = false;
    // The two bars depend on each other, as a horizontal bar takes s from the height. With w 500,
    // h 400, s 16 and m 510, a document 385 high is below 398 but reaches 382, so it gets a
    // vertical bar too.
    if (FScrollBars == ssVertical || FScrollBars == ssBoth)
        vbar =
            FDocHeight >= h - 2 || (FScrollBars == ssBoth && FDocHeight >= h - 2 - s && m > w - s);
    bool hbar = false;
    // The vertical bar narrows the page in turn: at m 490 it fits 500 but not the 484 left beside
    // the bar.
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
        hbar = m > w || (vbar && m > w - s);
    const int pw = vbar ? w - s : w;
    const int panelHeight = hbar ? h - 2 * b - s : h - 2 * b;
    ViewPanel->setGeometry(b, b, std::max(pw - 2 * b, 0), std::max(panelHeight, 0));
    HorzBar->setVisible(hbar);
    HorzBar->setPageStep(std::max(1, pw - 20));
    HorzBar->setGeometry(b, h - s - b, std::max(pw - b, 0), s);
    {
        // setRange may clamp the value and emit valueChanged; blocked, no slot runs while the bars
        // are half placed. ViewPanel must have its new geometry by now, as its width sets the
        // maximum.
        const QSignalBlocker block(HorzBar);
        HorzBar->setRange(0, std::max(0, std::max(m, pw - 2 * b) - ViewPanel->width()));
    }
    VertBar->setGeometry(w - s - b, b, s, std::max(panelHeight, 0));
    // A page falls one line step short of the panel, so a strip of the old view stays visible.
    VertBar->LargeChange = std::max(1, panelHeight - VertBar->singleStep());
    VertBar->setVisible(vbar);
    VertBar->SetBigRange(VertBar->BigPos, panelHeight + 1, 0, FDocHeight);
}

int ThtmlQuen::PlaceViewTop(int y) {
    y = std::max(std::min(y, FDocHeight - PanelHeight()), 0);
    const bool moved = y != Doc().ViewTop;
    VertBar->SetBigPos(y);
    Doc().SetViewTop(y);
    if (moved && OnViewMoved)
        OnViewMoved();
    return y;
}

void ThtmlQuen::ScrollTo(int y) {
    PlaceViewTop(y);
    ViewPanel->update();
}

void ThtmlQuen::ScrollPanel(int oldPos, int newPos) {
    if (oldPos == newPos)
        return;
    // Line steps move the pixels already shown; only the uncovered strip is painted.
    if (std::abs(oldPos - newPos) < PanelHeight())
        ViewPanel->scroll(0, oldPos - newPos);
    else
        ViewPanel->update();
}

void ThtmlQuen::VerticalScrolled(int value) {
    const int old = VertBar->BigPos;
    ScrollPanel(old, PlaceViewTop(value));
}

void ThtmlQuen::HorzBarScroll(int) {
    ViewPanel->update();
}

void ThtmlQuen::keyPressEvent(QKeyEvent* event) {
    const TShiftState shift = ShiftStateOf(event->modifiers());
    if (OnKeyDown)
        OnKeyDown(event->key(), shift);
    const int old = VertBar->BigPos;
    const int small = VertBar->singleStep();
    int pos;
    switch (event->key()) {
    case Qt::Key_PageUp:
        pos = old - VertBar->LargeChange;
        break;
    case Qt::Key_PageDown:
        pos = old + VertBar->LargeChange;
        break;
    case Qt::Key_Space: // pages as in a browser; with Shift, back
        pos = old + (event->modifiers() & Qt::ShiftModifier ? -1 : 1) * VertBar->LargeChange;
        break;
    case Qt::Key_End:
        pos = FDocHeight;
        break;
    case Qt::Key_Home:
        pos = 0;
        break;
    case Qt::Key_Up:
        pos = old - small;
        break;
    case Qt::Key_Down:
        pos = old + small;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!FollowFocusedLink())
            QWidget::keyPressEvent(event);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        int h = HorzBar->value() + (event->key() == Qt::Key_Left ? -15 : 15);
        h = std::min(std::max(h, 0), HorzBar->maximum());
        HorzBar->setValue(h);
        ViewPanel->update();
        return;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    pos = PlaceViewTop(pos);
    if (std::abs(old - pos) == small)
        ViewPanel->scroll(0, old - pos);
    else if (old != pos)
        ViewPanel->update();
    if (std::abs(old - pos) > small)
        KeepCaretInView();
}

void ThtmlQuen::wheelEvent(QWheelEvent* event) {
    // A notch (120 eighths of a degree) scrolls the desktop's lines (3) of a bar step (16);
    // touchpads give pixels, taken as they come.
    const QPoint pixels = event->pixelDelta();
    QPoint angle = event->angleDelta();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    int dx = 0, dy = 0;
    if (!pixels.isNull()) {
        dx = pixels.x();
        dy = pixels.y();
        if (shift && dx == 0)
            std::swap(dx, dy);
    } else {
        if (shift && angle.x() == 0)
            angle = QPoint(angle.y(), 0);
        const int notch = QApplication::wheelScrollLines() * VertBar->singleStep();
        // Parts of a notch (high-resolution wheels) add up: the rest carries to the next.
        const int along = angle.y() != 0 ? angle.y() : angle.x();
        // The rest is kept in 120ths of a pixel. At 48 pixels a notch, deltas of 1 add 48 apiece:
        // two move nothing, the third makes 144, moving 1 pixel and leaving 24.
        FWheelRest += along * notch;
        const int moved = FWheelRest / 120;
        FWheelRest -= moved * 120;
        (angle.y() != 0 ? dy : dx) = moved;
    }
    if (dy != 0)
        VerticalScrolled(VertBar->BigPos - dy);
    if (dx != 0)
        HorzBar->setValue(std::min(std::max(HorzBar->value() - dx, 0), HorzBar->maximum()));
    event->accept();
}

bool ThtmlQuen::eventFilter(QObject* watched, QEvent* event) {
    // Over the page and over the bars alike, by the page's own steps. The page's wheel is the
    // viewer's own, so that what the owner filters on the viewer (a zoom) sees it too.
    if (event->type() == QEvent::Wheel && watched == ViewPanel) {
        QApplication::sendEvent(this, event);
        return true;
    }
    if (event->type() == QEvent::Wheel && (watched == VertBar || watched == HorzBar)) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ThtmlQuen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A document already laid out for this width (a load while the window was hidden) needs
    // only its bars placed.
    if (width() == FLastWidth || FProcessing || width() == FLayoutWidth) {
        DoScrollBars();
    } else {
        ViewPanel->EraseOnce = true;
        Reformat();
    }
    FLastWidth = width();
    // A taller panel lowers the last valid top, so even an unmoved position goes through the
    // clamp: a document 1000 high at 600, its panel grown from 400 to 500, lands at 500.
    if (PanelHeight() > FDocHeight)
        SetDocPosition(0);
    else
        ScrollTo(VertBar->BigPos);
}

} // namespace lectorn
