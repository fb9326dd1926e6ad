// The submit-results window: what a form of the book would send (its action, method and the
// 'name=value' lines). One lives for the whole run, hidden until a form is submitted; each
// submission replaces what it shows.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace lectorn {

class TSubmitForm : public QDialog {
public:
    explicit TSubmitForm(QWidget* parent = nullptr);

    // Shows the submission. A line marked secret (a password field's) shows its value as
    // asterisks of the same length.
    void SubmitEvent(const std::string& action, const std::string& method,
                     const std::vector<std::string>& results, const std::vector<bool>& secret);

    QLineEdit* ActionText = nullptr;
    QLineEdit* MethodText = nullptr;
    QListWidget* ResultBox = nullptr;
};

// The line as the window shows it: 'name=' and one "*" per character of a secret value.
std::string MaskedResult(const std::string& line, bool secret);

} // namespace lectorn
