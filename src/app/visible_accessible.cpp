/*
 * Gives marked widgets an accessible interface that lists only their shown children. Mark
 * registers the factory and sets a property on the widget; Factory checks that property when Qt
 * asks for an interface. Counting, fetching and finding children all go through Shown, so their
 * indices agree.
 */
#include "app/visible_accessible.h"

#include <QMainWindow>
#include <QVariant>

namespace lectorn {
namespace {

constexpr const char* kProperty = "lectornShownChildrenOnly";

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Null lets Qt go on to its other factories, so unmarked widgets keep their usual interface.
    if (!widget || !widget->property(kProperty).toBool())
        return nullptr;
    return new TVisibleChildrenAccessible(
        widget, qobject_cast<QMainWindow*>(widget) ? QAccessible::Window : QAccessible::Client);
}

} // namespace

TVisibleChildrenAccessible::TVisibleChildrenAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

void TVisibleChildrenAccessible::Mark(QWidget* widget) {
    // The static initialiser runs once, however many widgets are marked. Mark a widget before its
    // interface is first requested, because Qt caches interfaces.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kProperty, true);
}

// Built afresh on each call, so an index is good only until a child is shown or hidden.
QList<QWidget*> TVisibleChildrenAccessible::Shown() const {
    QList<QWidget*> shown;
    for (QObject* o : widget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Shown with the window: hidden ones and separate windows (menus) are left out.
        if (w && !w->isWindow() && !w->isHidden())
            shown << w;
    }
    return shown;
}

int TVisibleChildrenAccessible::childCount() const {
    return int(Shown().size());
}

QAccessibleInterface* TVisibleChildrenAccessible::child(int index) const {
    const QList<QWidget*> shown = Shown();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index])
                                              : nullptr;
}

int TVisibleChildrenAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    // An object that is not a widget casts to null, which the list does not contain, so the result
    // is -1.
    return int(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
}

} // namespace lectorn
