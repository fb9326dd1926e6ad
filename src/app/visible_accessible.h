// What assistive technology sees of a window: only the child widgets it shows, so that hidden
// panels (the position label, the hidden buttons, a closed side panel) are not read out.
#pragma once

#include <QAccessibleWidget>

namespace lectorn {

class TVisibleChildrenAccessible : public QAccessibleWidget {
public:
    TVisibleChildrenAccessible(QWidget* widget, QAccessible::Role role);
    // Widgets so marked are exposed with their shown children only.
    static void Mark(QWidget* widget);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QWidget*> Shown() const;
};

} // namespace lectorn
