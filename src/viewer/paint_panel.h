// The child window the document is painted into; it receives the viewer's mouse input.
#pragma once

#include <QWidget>

namespace lectorn {

class ThtmlQuen;
class TQtControlFactory;

class TPaintPanel : public QWidget {
public:
    TPaintPanel(QWidget* parent, ThtmlQuen* viewer);

    ThtmlQuen* Viewer;
    // Paint the background once at the next paint even where nothing else is drawn.
    bool EraseOnce = false;
    // Makes the form controls on the panel; told of the paints that show them.
    TQtControlFactory* Controls = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace lectorn
