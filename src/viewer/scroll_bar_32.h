// The vertical bar: position, range and page kept as full 32-bit values, so books taller
// than any 16-bit range scroll by exact pixels.
#pragma once

#include <QScrollBar>

#include <optional>

namespace lectorn {

class T32ScrollBar : public QScrollBar {
public:
    explicit T32ScrollBar(QWidget* parent);

    // Sets all four at once; the bar's largest position is max - page + 1.
    void SetBigRange(int position, int page, int min, int max);
    void SetBigPos(int value) { SetBigRange(value, BigPage, BigMin, BigMax); }
    void SetBigMax(int value) { SetBigRange(BigPos, BigPage, BigMin, value); }

    int BigPos = 0;
    int BigMin = 0;
    int BigMax = 0;
    int BigPage = 0;
    int LargeChange = 1; // page step of Page Up/Down and of clicks beside the thumb

protected:
    void sliderChange(SliderChange change) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the last repaint showed: a new position that shows the same needs none.
    struct TShown {
        QRect Thumb;
        bool AtMin = false;
        bool AtMax = false;
        bool operator==(const TShown&) const = default;
    };
    TShown Shown() const;
    std::optional<TShown> FShown;
};

} // namespace lectorn
