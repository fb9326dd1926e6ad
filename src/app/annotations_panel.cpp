/*
 * Shows the annotations as a docked list and provides the small dialog in which a text is edited.
 * SetEntries replaces the rows as a whole, and row i of the list stands for FEntries[i], which is
 * how CurrentId turns the current row into an id. Clicks, buttons and the Delete key end in
 * OnJump, OnEdit or OnDelete with that id; the panel does not alter its entries itself but waits
 * for the next SetEntries.
 */
#include "app/annotations_panel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lectorn {

TAnnotationsPanel::TAnnotationsPanel(QWidget* parent) : QDockWidget("Annotations", parent) {
    // QMainWindow's saveState and restoreState know a dock by its object name, so changing it
    // loses the saved position.
    setObjectName("Annotations");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    List = new QListWidget(body);
    List->setWordWrap(true);
    List->setTextElideMode(Qt::ElideRight);
    layout->addWidget(List);
    auto* buttons = new QHBoxLayout;
    EditButton = new QPushButton("&Edit…", body);
    DeleteButton = new QPushButton("&Delete", body);
    buttons->addWidget(EditButton);
    buttons->addWidget(DeleteButton);
    layout->addLayout(buttons);
    setWidget(body);

    // Takes the handler's address because the handlers are assigned after construction; a copy
    // made here would stay empty. The id is copied before the call, since the handler may lead to
    // SetEntries, which replaces FEntries.
    auto withCurrent = [this](const std::function<void(const std::string&)>* handler) {
        return [this, handler] {
            if (const std::string id = CurrentId(); !id.empty() && *handler)
                (*handler)(id);
        };
    };
    connect(List, &QListWidget::itemActivated, this, withCurrent(&OnJump));
    connect(List, &QListWidget::itemClicked, this, withCurrent(&OnJump));
    connect(EditButton, &QPushButton::clicked, this, withCurrent(&OnEdit));
    connect(DeleteButton, &QPushButton::clicked, this, withCurrent(&OnDelete));
    // Limited to the list's own focus, so Delete pressed elsewhere in the window does not remove
    // an annotation.
    auto* del = new QShortcut(QKeySequence::Delete, List, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, withCurrent(&OnDelete));
    auto enable = [this] {
        const bool any = !CurrentId().empty();
        EditButton->setEnabled(any);
        DeleteButton->setEnabled(any);
    };
    connect(List, &QListWidget::currentRowChanged, this, enable);
    enable();
}

void TAnnotationsPanel::SetEntries(std::vector<TPanelEntry> entries) {
    // Read before FEntries is replaced. The current row is restored by id, since the same entry
    // may now stand in another row.
    const std::string current = CurrentId();
    FEntries = std::move(entries);
    {
        // Clearing and filling would otherwise emit currentRowChanged while the rows and FEntries
        // don't match. As `enable` is not called then, the buttons are set by hand below.
        const QSignalBlocker block(List);
        List->clear();
        for (const TPanelEntry& e : FEntries) {
            auto* item = new QListWidgetItem(QString::fromStdString(e.Text), List);
            item->setToolTip(QString::fromStdString(e.ToolTip));
        }
        for (std::size_t i = 0; i < FEntries.size(); ++i)
            if (FEntries[i].Id == current)
                List->setCurrentRow(int(i));
    }
    const bool any = !CurrentId().empty();
    EditButton->setEnabled(any);
    DeleteButton->setEnabled(any);
}

// Empty when no row is current (row -1) or the row has no entry; callers take that as "nothing
// chosen".
std::string TAnnotationsPanel::CurrentId() const {
    const int row = List->currentRow();
    return row >= 0 && row < int(FEntries.size()) ? FEntries[std::size_t(row)].Id : std::string();
}

TNoteEditor::TNoteEditor(QWidget* parent, const std::string& title, const std::string& text)
    : QDialog(parent) {
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    Edit = new QPlainTextEdit(QString::fromStdString(text), this);
    // Tab moves on to the buttons instead of being typed into the text.
    Edit->setTabChangesFocus(true);
    Edit->setMinimumSize(320, 120);
    layout->addWidget(Edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Plain Return starts a new line in the text, so accepting by keyboard takes Ctrl; Key_Enter
    // is the one on the keypad.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QDialog::accept);
    Edit->setFocus();
}

std::string TNoteEditor::Text() const {
    return Edit->toPlainText().toStdString();
}

} // namespace lectorn
