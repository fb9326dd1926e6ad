/*
 * Catches what event handlers throw and reports it in a message box, so the event loop keeps
 * running.
 */
#include "app/application.h"

#include "platform/exceptions.h"

#include <QMessageBox>

#include <exception>

namespace lectorn {

TLectornApplication::TLectornApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Tavrin Hollo Lectorn");
}

bool TLectornApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& e) {
        QMessageBox::critical(nullptr, applicationName(), QString::fromStdString(e.Message));
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, applicationName(), QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception: the event counts as not handled. Other thrown types
    // still pass through.
    return false;
}

} // namespace lectorn
