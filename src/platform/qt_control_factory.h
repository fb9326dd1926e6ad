// The form control windows as Qt widgets, children of a given widget (the viewer's panel).
#pragma once

#include "platform/control_window.h"

#include <QPointer>
#include <QWidget>

namespace lectorn {

class TQtControlFactory : public TControlFactory {
public:
    explicit TQtControlFactory(QWidget* parent);
    std::unique_ptr<TControlWindow> CreateControl(TControlKind kind) override;

private:
    QWidget* FParent;
    QPointer<QWidget> FParking; // holds the windows not on show
};

// The Qt widget of a window the factory made; null for any other window.
QWidget* QtWidgetOf(const TControlWindow* window);

} // namespace lectorn
