// The application object: shows any error a command raises in a message box, so that no
// exception ever crosses into the toolkit's event loop.
#pragma once

#include <QApplication>

namespace lectorn {

class TLectornApplication : public QApplication {
public:
    TLectornApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace lectorn
