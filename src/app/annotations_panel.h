// A side panel listing the shown book's bookmarks and highlights in book order, each with its
// chapter and how far through the book it stands: a click or Enter jumps to it, Edit renames a
// bookmark or changes a highlight's note, Delete (the key too) takes it away.
#pragma once

#include <QDialog>
#include <QDockWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace lectorn {

struct TPanelEntry {
    std::string Id;
    std::string Text;    // its lines as the list shows them
    std::string ToolTip; // a highlight's whole note
};

class TAnnotationsPanel : public QDockWidget {
public:
    explicit TAnnotationsPanel(QWidget* parent);

    // The list, the entry of the same id kept current when there is one.
    void SetEntries(std::vector<TPanelEntry> entries);
    // The id of the current entry; empty when none is.
    std::string CurrentId() const;

    QListWidget* List;
    QPushButton *EditButton, *DeleteButton;
    std::function<void(const std::string&id)> OnJump, OnEdit, OnDelete;

private:
    std::vector<TPanelEntry> FEntries;
};

// A small editor of a note or a name: Ctrl+Enter or OK keeps the text, Escape leaves it.
class TNoteEditor : public QDialog {
public:
    TNoteEditor(QWidget* parent, const std::string& title, const std::string& text);
    std::string Text() const;
    QPlainTextEdit* Edit;
};

} // namespace lectorn
