#include "viewer/scroll_bar_32.h"

#include <QSignalBlocker>

namespace lectorn {

T32ScrollBar::T32ScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setSingleStep(16);
    setFocusPolicy(Qt::NoFocus);
}

void T32ScrollBar::SetBigRange(int position, int page, int min, int max) {
    if (position == BigPos && page == BigPage && min == BigMin && max == BigMax)
        return;
    BigPos = position;
    BigPage = page;
    BigMin = min;
    BigMax = max;
    // Our own changes are no user scrolling: no signals.
    const QSignalBlocker block(this);
    setRange(min, std::max(min, max - std::max(page, 1) + 1));
    setPageStep(std::max(page, 1));
    setValue(position);
}

} // namespace lectorn
