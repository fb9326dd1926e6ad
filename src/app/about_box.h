#pragma once

#include <QDialog>

namespace lectorn {

class ThtmlQuen;

// "About": the program's name and credits, shown by a viewer of its own.
class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent);
    ThtmlQuen* Viewer;
};

} // namespace lectorn
