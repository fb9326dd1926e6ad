// The modeless find dialog: text, "Match case", "Find Next", "Cancel".
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace lectorn {

class TFindDialog : public QDialog {
public:
    explicit TFindDialog(QWidget* parent);
    QString FindText() const;
    bool MatchCase() const;
    // Each "Find Next".
    std::function<void()> OnFind;

    QLineEdit* TextEdit;
    QCheckBox* MatchCaseBox;
};

} // namespace lectorn
