/*
 * Builds a fixed-size dialog that shows a built-in HTML page above an OK button; each widget has a
 * parent, which deletes it.
 */
#include "app/about_box.h"

#include "viewer/html_viewer.h"

#include <QFrame>
#include <QPushButton>

namespace lectorn {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About");
    setFixedSize(306, 184);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(0, 0, 306, 137);
    Viewer = new ThtmlQuen(panel);
    // One pixel in on each side (1 + 304 + 1 = 306, 1 + 135 + 1 = 137), so the panel's sunken edge
    // stays visible.
    Viewer->setGeometry(1, 1, 304, 135);
    Viewer->SetBorderStyle(htSingle);
    Viewer->SetNoSelect(true);
    Viewer->SetScrollBars(ssNone);
    Viewer->SetDefFontName("Verdana");
    Viewer->SetDefFontSize(9);
    Viewer->SetDefFontColor(RGB(0, 0, 128));
    Viewer->LoadHtmlBuffer(
        "<body bgcolor=ffffeb text=000080><center><h4>Lectorn</h4></center><hr>"
        "<center>A reader for local e-books, drawn by its own <font color=maroon>HTML "
        "viewer engine</font>.</center><small></small></body>");
    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(114, 146, 77, 30);
    // Centred across: 114 + 77 leaves 115 of 306.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace lectorn
