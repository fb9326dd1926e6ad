/*
 * Fills the dialog once, in its constructor: each detail whose menu item is visible is copied as
 * text into FRows, and each of those rows then becomes a form line. The TBookInfo is not kept, so
 * an open dialog goes on showing the book it was made for.
 */
#include "app/book_details.h"

#include "app/book_info.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lectorn {

TBookDetails::TBookDetails(QWidget* owner, const TBookInfo& info) : QDialog(owner) {
    setWindowTitle("Book Details");
    for (int i = 0; i < TBookInfo::kDetailCount; ++i)
        if (info.Items[std::size_t(i)]->isVisible())
            FRows.emplace_back(TBookInfo::Label(i), info.Value(i));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const auto& [name, value] : FRows) {
        // A book's details are plain text, selectable so that they can be copied.
        auto* shown = new QLabel(QString::fromStdString(value), this);
        // Left to itself a QLabel guesses the format, and a value holding tags would be rendered
        // as markup.
        shown->setTextFormat(Qt::PlainText);
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        auto* label = new QLabel(QString::fromStdString(name) + ":", this);
        label->setBuddy(shown);
        form->addRow(label, shown);
    }
    if (FRows.empty())
        layout->addWidget(new QLabel("This book gives no details.", this));
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the box emits rejected for it and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Long descriptions wrap within a width that reads well.
    setMinimumWidth(360);
    setMaximumWidth(640);
}

} // namespace lectorn
