// A 4 x 4 grid of the sixteen standard colours; a click picks one.
#pragma once

#include "platform/colors.h"

#include <QWidget>

#include <functional>

namespace lectorn {

class TColorGrid : public QWidget {
public:
    explicit TColorGrid(QWidget* parent);
    static TColor ColorAt(int index); // 0..15
    // The marked cell, -1 for none.
    int Selection = -1;
    std::function<void(TColor)> OnChange;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace lectorn
