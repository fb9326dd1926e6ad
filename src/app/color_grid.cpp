/*
 * Paints sixteen colour cells and turns a mouse press into a cell index, a repaint and a call to
 * OnChange with the colour.
 */
#include "app/color_grid.h"

#include <QMouseEvent>
#include <QPainter>

namespace lectorn {

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent) {
    setFixedSize(72, 72);
}

TColor TColorGrid::ColorAt(int index) {
    static constexpr TColor kColors[16] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                           clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                           clBlue,  clFuchsia, clAqua,   clWhite};
    // The mask keeps the index inside the table: 16 wraps to 0.
    return kColors[index & 15];
}

void TColorGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int cw = width() / 4, ch = height() / 4;
    for (int i = 0; i < 16; ++i) {
        const TColor c = ColorAt(i);
        const QRect r((i % 4) * cw, (i / 4) * ch, cw, ch);
        p.fillRect(r, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        p.setPen(Qt::gray);
        // One pixel less each way, since a one-pixel pen draws the right and bottom edges just
        // outside the rectangle.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (i == Selection) {
            p.setPen(QPen(Qt::black, 2));
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
    }
}

void TColorGrid::mousePressEvent(QMouseEvent* event) {
    // At the fixed 72 pixels, x 40 gives 160 / 72 = 2 and y 20 gives 80 / 72 = 1, which is cell 6,
    // teal.
    const int col = event->pos().x() * 4 / std::max(width(), 1);
    const int row = event->pos().y() * 4 / std::max(height(), 1);
    if (col < 0 || col > 3 || row < 0 || row > 3)
        return;
    Selection = row * 4 + col;
    update();
    if (OnChange)
        OnChange(ColorAt(Selection));
}

} // namespace lectorn
