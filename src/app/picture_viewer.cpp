/*
 * Shows a still picture or a running animation in a dialog that can be zoomed and dragged. The
 * view is a scale and the offset of the picture's top left corner in the window, and painting just
 * draws from these two. Fitting, zooming and dragging change them and then call KeepInView, which
 * has the last word on the offset. While FFitted is set, resizing the window fits the picture
 * again; zooming clears it.
 */
#include "app/picture_viewer.h"

#include "images/gif_entry.h"
#include "platform/qt_bitmap_data.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace lectorn {
namespace {

// Of the screen's available area, the most the window takes.
constexpr double kMostOfScreen = 0.9;
// A small picture still gets a window with room for its title and to drag in.
constexpr int kMinimumWidth = 320, kMinimumHeight = 240;
// Each zoom step multiplies the scale by this; the scale stays within the bounds.
constexpr double kZoomStep = 1.25;
constexpr double kLeastScale = 1.0 / 32, kMostScale = 32;
// The animation moves on in the document's own steps.
constexpr int kFrameTickMs = 50;
constexpr int kWheelNotch = 120;

} // namespace

TPictureViewer::TPictureViewer(QWidget* bookWindow) : QDialog(bookWindow) {
    setModal(false);
    setSizeGripEnabled(false);
    setCursor(Qt::OpenHandCursor);
    FFrameTimer.setInterval(kFrameTickMs);
    connect(&FFrameTimer, &QTimer::timeout, this, [this] {
        // Repaints only when GifStep reports a step.
        if (FAnimation && GifStep(*FAnimation))
            update();
    });
}

TPictureViewer::~TPictureViewer() = default;

void TPictureViewer::ShowPicture(const TBitmap& still, std::shared_ptr<TGIFImage> animation) {
    FStill = still;
    FAnimation = std::move(animation);
    // The window is reused, so a still picture has to stop the timer of an animation shown before
    // it.
    if (FAnimation)
        FFrameTimer.start();
    else
        FFrameTimer.stop();
    QWidget* book = parentWidget();
    QScreen* screen = book ? book->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize most(int(area.width() * kMostOfScreen), int(area.height() * kMostOfScreen));
    // The picture at its size, or reduced to fit the most the window may take.
    const QSizeF picture = PictureSize();
    // With 1728 x 972 as the most, a 3456 x 1000 picture gets min(1, 0.5, 0.972) = 0.5 and becomes
    // 1728 x 500.
    const double fit =
        std::min({1.0, most.width() / picture.width(), most.height() / picture.height()});
    // The lower bounds are themselves limited by the most allowed, since std::clamp needs its
    // bounds in order. A 100 x 50 picture normally gets a 320 x 240 window.
    const QSize size(
        std::clamp(int(picture.width() * fit), std::min(kMinimumWidth, most.width()), most.width()),
        std::clamp(int(picture.height() * fit), std::min(kMinimumHeight, most.height()),
                   most.height()));
    resize(size);
    // Centred on the book window (its frame, as the reader sees it), kept on the screen.
    const QPoint centre = book ? book->frameGeometry().center() : area.center();
    QRect place(QPoint(0, 0), size);
    place.moveCenter(centre);
    // QRect's right() is left + width - 1, hence the + 1.
    place.moveLeft(std::clamp(place.left(), area.left(),
                              std::max(area.left(), area.right() - size.width() + 1)));
    place.moveTop(std::clamp(place.top(), area.top(),
                             std::max(area.top(), area.bottom() - size.height() + 1)));
    move(place.topLeft());
    // Called directly because resizing to the same size sends no resize event, and the last
    // picture may have left another scale.
    Fit();
    show();
    raise();
    activateWindow();
}

// At least 1 each way, so an empty picture cannot cause a division by zero when fitting.
QSizeF TPictureViewer::PictureSize() const {
    const TBitmap& shown = Shown();
    return QSizeF(std::max(1, shown.Width()), std::max(1, shown.Height()));
}

const TBitmap& TPictureViewer::Shown() const {
    return FAnimation ? GifComposed(*FAnimation) : FStill;
}

QRectF TPictureViewer::PictureRect() const {
    return QRectF(FOffset, PictureSize() * FScale);
}

// The limit of 1.0 means that fitting reduces a picture but does not enlarge it.
void TPictureViewer::Fit() {
    const QSizeF picture = PictureSize();
    FScale = std::min({1.0, width() / picture.width(), height() / picture.height()});
    FFitted = true;
    FOffset = {};
    KeepInView();
    ShowScale();
    update();
}

void TPictureViewer::ZoomBy(int steps, QPointF about) {
    SetScale(FScale * std::pow(kZoomStep, steps), about);
}

void TPictureViewer::ActualSize() {
    SetScale(1, QPointF(width() / 2.0, height() / 2.0));
}

void TPictureViewer::SetScale(double scale, QPointF about) {
    scale = std::clamp(scale, kLeastScale, kMostScale);
    // The point of the picture under `about` stays there.
    const QPointF inPicture = (about - FOffset) / FScale;
    FScale = scale;
    // Example along one axis: offset 100, pointer at 200, scale 1 to 1.25. The picture point is
    // 100, so the offset becomes 200 - 125 = 75. That point has to be worked out with the old
    // scale, before FScale changes.
    FOffset = about - inPicture * FScale;
    FFitted = false;
    KeepInView();
    ShowScale();
    update();
}

// Each axis is handled alone. In a room of 1000, a length of 400 is centred at 300, while a length
// of 1500 may lie from -500 to 0, so no gap opens at either edge.
void TPictureViewer::KeepInView() {
    const QSizeF shown = PictureSize() * FScale;
    auto place = [](double offset, double length, double room) {
        if (length <= room)
            return (room - length) / 2;
        return std::clamp(offset, room - length, 0.0);
    };
    FOffset = QPointF(place(FOffset.x(), shown.width(), width()),
                      place(FOffset.y(), shown.height(), height()));
}

void TPictureViewer::ShowScale() {
    setWindowTitle(QString("Picture %1 x %2, %3 %")
                       .arg(int(PictureSize().width()))
                       .arg(int(PictureSize().height()))
                       .arg(std::lround(FScale * 100)));
}

void TPictureViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Reduced pictures are smoothed; enlarged ones keep their pixels sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, FScale < 1);
    painter.drawImage(PictureRect(), Shown().Data().Image);
}

void TPictureViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A view the reader has zoomed keeps its scale on resizing; only its offset is corrected.
    if (FFitted)
        Fit();
    else
        KeepInView();
}

void TPictureViewer::wheelEvent(QWheelEvent* event) {
    // Parts of a notch are carried over: -150 gives one step out and leaves -30, as division and
    // remainder both round towards zero.
    FWheelRest += event->angleDelta().y();
    const int steps = FWheelRest / kWheelNotch;
    FWheelRest %= kWheelNotch;
    if (steps != 0)
        ZoomBy(steps, event->position());
    event->accept();
}

void TPictureViewer::keyPressEvent(QKeyEvent* event) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the plus key's own without Shift
        if (ctrl) {
            ZoomBy(1, centre);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl) {
            ZoomBy(-1, centre);
            return;
        }
        break;
    // Works with or without Ctrl, unlike the other zoom keys, which go on to QDialog when Ctrl is
    // not held.
    case Qt::Key_1:
        ActualSize();
        return;
    case Qt::Key_0:
        if (ctrl) {
            Fit();
            return;
        }
        break;
    default:
        break;
    }
    // Escape closes, as in every dialog.
    QDialog::keyPressEvent(event);
}

void TPictureViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    FDragging = true;
    FDragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void TPictureViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging)
        return QDialog::mouseMoveEvent(event);
    // Measured from the last move, not from the press, so after the picture stops at an edge,
    // dragging back moves it at once.
    FOffset += event->position() - FDragFrom;
    FDragFrom = event->position();
    KeepInView();
    update();
}

void TPictureViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QDialog::mouseReleaseEvent(event);
    FDragging = false;
    setCursor(Qt::OpenHandCursor);
}

} // namespace lectorn
