/*
 * A fixed-size dialog shows one form submission at a time, as two read-only fields and a list of
 * lines. The constructor builds the widgets once, and SubmitEvent refills them and brings the
 * window up. Secret lines pass through MaskedResult before they reach the list, so neither the
 * list nor a copy made from it holds their values.
 */
#include "app/submit_form.h"

#include "platform/encoding.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

namespace lectorn {

std::string MaskedResult(const std::string& line, bool secret) {
    if (!secret)
        return line;
    // The first '=' divides name from value: "pw=a=b" becomes "pw=***". A line without one is
    // masked as a whole.
    const std::size_t eq = line.find('=');
    const std::size_t start = eq == std::string::npos ? 0 : eq + 1;
    // Counted on the decoded text, so that a letter of several UTF-8 bytes gives one asterisk.
    const std::size_t length = FromUtf8(std::string_view(line).substr(start)).size();
    return line.substr(0, start) + std::string(length, '*');
}

TSubmitForm::TSubmitForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Submit Results");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    auto* grid = new QGridLayout(this);
    ActionText = new QLineEdit(this);
    ActionText->setReadOnly(true);
    ActionText->setFocusPolicy(Qt::ClickFocus);
    ActionText->setMinimumWidth(342);
    MethodText = new QLineEdit(this);
    MethodText->setReadOnly(true);
    ResultBox = new QListWidget(this);
    // Out of the Tab order, but a click gives it the keys, and Ctrl+C copies the lines shown.
    ResultBox->setFocusPolicy(Qt::ClickFocus);
    // WidgetShortcut limits the key to the time the list itself has the focus, so Ctrl+C in the
    // two text fields keeps its usual meaning.
    auto* copy = new QShortcut(QKeySequence::Copy, ResultBox, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, [this] {
        QStringList lines;
        for (int i = 0; i < ResultBox->count(); ++i)
            lines << ResultBox->item(i)->text();
        QGuiApplication::clipboard()->setText(lines.join('\n'));
    });
    ResultBox->setMinimumSize(392, 145);
    auto* close = new QPushButton("&Close", this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    grid->addWidget(new QLabel("Action:", this), 0, 0);
    grid->addWidget(ActionText, 0, 1);
    grid->addWidget(new QLabel("Method:", this), 1, 0);
    grid->addWidget(MethodText, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("Results", this), 2, 0, 1, 2);
    grid->addWidget(ResultBox, 3, 0, 1, 2);
    grid->addWidget(close, 4, 0, 1, 2, Qt::AlignHCenter);
    resize(427, 273);
}

void TSubmitForm::SubmitEvent(const std::string& action, const std::string& method,
                              const std::vector<std::string>& results,
                              const std::vector<bool>& secret) {
    ActionText->setText(QString::fromStdString(action));
    MethodText->setText(QString::fromStdString(method));
    ResultBox->clear();
    // The secret flags run parallel to the results. If there are fewer flags than lines, the lines
    // beyond them are shown in clear.
    for (std::size_t i = 0; i < results.size(); ++i)
        ResultBox->addItem(
            QString::fromStdString(MaskedResult(results[i], i < secret.size() && secret[i])));
    // show does nothing for a window already open, so raise is what brings an earlier one out from
    // behind others.
    show();
    raise();
}

} // namespace lectorn
