#include "app/contents_panel.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>

namespace lectorn {

TContentsPanel::TContentsPanel(QWidget* parent) : QDockWidget("Contents", parent) {
    // QMainWindow saves and restores a dock's place by its object name.
    setObjectName("Contents");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    List = new QListWidget(this);
    setWidget(List);
    auto jump = [this](QListWidgetItem* item) {
        const int row = List->row(item);
        if (OnJump && row >= 0 && row < int(FHeadings.size()))
            OnJump(FHeadings[std::size_t(row)].Index);
    };
    // itemActivated answers Enter and (by the style) a double click; a single click jumps too.
    connect(List, &QListWidget::itemActivated, this, jump);
    connect(List, &QListWidget::itemClicked, this, jump);
}

void TContentsPanel::SetHeadings(std::vector<THeading> headings) {
    FHeadings = std::move(headings);
    const QSignalBlocker block(List);
    List->clear();
    for (const THeading& h : FHeadings)
        List->addItem(QString(4 * qsizetype(h.Level - 1), ' ') + QString::fromStdString(h.Text));
}

void TContentsPanel::Follow(int placeIndex) {
    // The nearest heading at or before the place, the later of equals (a section that starts
    // its chapter): a book's own table of contents need not be in text order.
    int row = -1;
    for (std::size_t i = 0; i < FHeadings.size(); ++i)
        if (FHeadings[i].Index <= placeIndex &&
            (row < 0 || FHeadings[i].Index >= FHeadings[std::size_t(row)].Index))
            row = int(i);
    const QSignalBlocker block(List);
    if (row >= 0)
        List->setCurrentRow(row);
    else
        List->clearSelection();
}

} // namespace lectorn
