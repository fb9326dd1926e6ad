// The form control windows as Qt widgets, children of a given widget (the viewer's panel).
#pragma once

#include "platform/control_window.h"

class QWidget;

namespace lectorn {

class TQtControlFactory : public TControlFactory {
public:
    explicit TQtControlFactory(QWidget* parent) : FParent(parent) {}
    std::unique_ptr<TControlWindow> CreateControl(TControlKind kind) override;

private:
    QWidget* FParent;
};

} // namespace lectorn
