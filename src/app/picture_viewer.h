// A picture of a book to look at on its own: a window over the book window, centred on it and
// at most 90 % of the screen, the picture fitted into it. The wheel, Ctrl+plus and Ctrl+minus
// zoom, 1 shows the actual size, a drag pans and Escape closes. An animated GIF plays.
#pragma once

#include "platform/bitmap.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace lectorn {

class TGIFImage;

class TPictureViewer : public QDialog {
public:
    explicit TPictureViewer(QWidget* bookWindow);
    ~TPictureViewer() override;

    // Shows still (an animated GIF's first frame) or, when given, the animation playing; the
    // window is sized for it and centred on the book window.
    void ShowPicture(const TBitmap& still, std::shared_ptr<TGIFImage> animation);

    // Pixels of the screen per pixel of the picture.
    double Scale() const { return FScale; }
    // Fitted: the whole picture in the window, never enlarged.
    bool Fitted() const { return FFitted; }
    // Zooms by steps (positive: larger) about a point of the window.
    void ZoomBy(int steps, QPointF about);
    void ActualSize();
    // Where the picture is drawn, in the window's coordinates.
    QRectF PictureRect() const;
    // The picture shown now (the animation's current frame).
    const TBitmap& Shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Fit();
    void SetScale(double scale, QPointF about);
    // Keeps the picture over the window: centred on an axis where it is smaller, else with
    // no gap at either edge.
    void KeepInView();
    void ShowScale();
    QSizeF PictureSize() const;

    TBitmap FStill;
    std::shared_ptr<TGIFImage> FAnimation;
    QTimer FFrameTimer;
    double FScale = 1;
    bool FFitted = true;
    QPointF FOffset; // the picture's top left corner in the window
    QPointF FDragFrom;
    bool FDragging = false;
    int FWheelRest = 0; // wheel angle not yet zoomed, in eighths of a degree
};

} // namespace lectorn
