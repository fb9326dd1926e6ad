#include "viewer/scroll_bar_32.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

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

T32ScrollBar::TShown T32ScrollBar::Shown() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}

void T32ScrollBar::sliderChange(SliderChange change) {
    // In a long book a line step moves the thumb by a fraction of a pixel: a position that
    // shows the same thumb (and the same ends reached) needs no repaint.
    if (change == SliderValueChange) {
        const TShown now = Shown();
        if (FShown && *FShown == now)
            return;
        FShown = now;
    } else {
        FShown.reset();
    }
    QScrollBar::sliderChange(change);
}

void T32ScrollBar::resizeEvent(QResizeEvent* event) {
    FShown.reset();
    QScrollBar::resizeEvent(event);
}

} // namespace lectorn
