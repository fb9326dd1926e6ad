// Platform internals and the bridge for Qt-side code (viewer, app): a canvas over a QPainter.
#pragma once

#include "platform/canvas.h"

#include <QImage>
#include <QPainter>

namespace lectorn {

class TCanvasImpl {
public:
    // Paints through a painter owned by someone else (a widget's paint event).
    explicit TCanvasImpl(QPainter* painter) : Painter(painter) {}
    // Paints on an image with a painter of its own.
    explicit TCanvasImpl(QImage* image) : FOwned(std::make_unique<QPainter>(image)) {
        Painter = FOwned.get();
    }

    QPainter* Painter;

private:
    std::unique_ptr<QPainter> FOwned;
};

inline std::unique_ptr<TCanvas> CanvasOnPainter(QPainter& painter) {
    return std::make_unique<TCanvas>(std::make_unique<TCanvasImpl>(&painter));
}

} // namespace lectorn
