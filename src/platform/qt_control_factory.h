// The form control windows as Qt widgets, children of a given widget (the viewer's panel).
#pragma once

#include "platform/control_window.h"

#include <QFont>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <vector>

namespace lectorn {

class TPanelPaint;

class TQtControlFactory : public TControlFactory {
public:
    explicit TQtControlFactory(QWidget* parent);
    std::unique_ptr<TControlWindow> CreateControl(TControlKind kind) override;
    TControlMetrics Metrics(TControlKind kind, const TFont& font) override;
    // The parent paints region into its window's store (not a picture elsewhere) until
    // PaintEnded: the windows it shows meanwhile are painted by that paint and need no other.
    void PaintStarted(const QRegion& region);
    void PaintEnded();

private:
    struct TMeasured {
        TControlKind Kind;
        QFont Font;
        TControlMetrics Metrics;
    };

    QWidget* FParent;
    QPointer<QWidget> FParking;       // holds the windows not on show
    QPointer<TPanelPaint> FPaint;     // the parent's paint in progress
    std::vector<TMeasured> FMeasured; // a few: one a kind and font
};

// The Qt widget of a window the factory made; null for any other window.
QWidget* QtWidgetOf(const TControlWindow* window);

} // namespace lectorn
