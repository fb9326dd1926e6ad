// The modeless find dialog: text, "Match case", "Find Next", "Find Previous", "Cancel".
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
    // Each "Find Next" (false) or "Find Previous" (true); Enter in the text is "Find Next".
    std::function<void(bool backwards)> OnFind;

    QLineEdit* TextEdit;
    QCheckBox* MatchCaseBox;
};

} // namespace lectorn
