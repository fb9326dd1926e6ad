/*
 * Builds the search window and leaves the search itself to whoever sets OnFind: both buttons call
 * it with just a direction, so the callee takes the text and the case option from FindText and
 * MatchCase. With OnFind unset the buttons do nothing.
 */
#include "app/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lectorn {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Find");
    setModal(false);
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel("Fi&nd what:", this);
    TextEdit = new QLineEdit(this);
    label->setBuddy(TextEdit);
    MatchCaseBox = new QCheckBox("Match case", this);
    auto* findButton = new QPushButton("Find Next", this);
    findButton->setDefault(true);
    auto* previousButton = new QPushButton("Find Previous", this);
    // In a dialog an auto-default button becomes the default one while it has the focus; switching
    // that off keeps Enter with "Find Next".
    previousButton->setAutoDefault(false);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setAutoDefault(false);
    layout->addWidget(label, 0, 0);
    layout->addWidget(TextEdit, 0, 1);
    layout->addWidget(findButton, 0, 2);
    layout->addWidget(previousButton, 1, 2);
    layout->addWidget(MatchCaseBox, 1, 0, 1, 2);
    layout->addWidget(cancel, 2, 2);
    connect(findButton, &QPushButton::clicked, this, [this] {
        if (OnFind)
            OnFind(false);
    });
    connect(previousButton, &QPushButton::clicked, this, [this] {
        if (OnFind)
            OnFind(true);
    });
    // Hiding keeps the text and the option for the next show.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString TFindDialog::FindText() const {
    return TextEdit->text();
}
bool TFindDialog::MatchCase() const {
    return MatchCaseBox->isChecked();
}

} // namespace lectorn
