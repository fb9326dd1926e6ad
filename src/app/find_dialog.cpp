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
    auto* cancel = new QPushButton("Cancel", this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(TextEdit, 0, 1);
    layout->addWidget(findButton, 0, 2);
    layout->addWidget(MatchCaseBox, 1, 0, 1, 2);
    layout->addWidget(cancel, 1, 2);
    connect(findButton, &QPushButton::clicked, this, [this] {
        if (OnFind)
            OnFind();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString TFindDialog::FindText() const {
    return TextEdit->text();
}
bool TFindDialog::MatchCase() const {
    return MatchCaseBox->isChecked();
}

} // namespace lectorn
