// The Info menu: book details from a book's META elements (author, title, publisher, ISBN,
// language, identifier, series and the like), one item each, and a note.
#pragma once

#include <array>
#include <string>

class QAction;
class QMenu;

namespace lectorn {

class TBookInfo {
public:
    static constexpr int kDetailCount = 16;

    // Fills menu with the detail items and the note.
    explicit TBookInfo(QMenu& menu);

    // The viewer's META event: a NAME of the table (any letter case) sets its item's caption.
    void ViewerMeta(const std::string& HttpEq, const std::string& Name, const std::string& Content);
    // The end of a load: when the book had META elements, every item still without a caption
    // is hidden. Items are never shown here.
    void LoadDone();
    // Before a book is opened from the menu: every detail item shown again, captions empty.
    void ShowAll();
    // After it: both title items take the document's title, and empty items are hidden.
    void SetTitles(const std::string& title);
    // When it could not be opened: empty items are hidden.
    void OpenFailed();

    // The caption of detail item i as the book gave it.
    const std::string& Caption(int i) const { return FCaptions[std::size_t(i)]; }
    // What item i says without the name its caption may start with ("en" of "Language: en"),
    // and that name ("Author", "Language", ...).
    const std::string& Value(int i) const { return FValues[std::size_t(i)]; }
    static const char* Label(int i);

    // The detail items in menu order.
    std::array<QAction*, kDetailCount> Items{};
    QAction *Author1, *Title1, *Booktitle1, *type1, *Publisher1, *Year1, *Date1, *ISBN1, *Sender1,
        *Subject1, *Description1, *Source1, *Rights1, *Language1, *Identifier1, *Series1, *Note;

private:
    // The caption is the value, after label when one is given.
    void SetCaption(int item, const std::string& value, const char* label = "");
    void HideEmpty();
    // Shown unless hidden since the last ShowAll; an item without a caption never shows.
    void Apply(int item);

    std::array<std::string, kDetailCount> FCaptions;
    std::array<std::string, kDetailCount> FValues;
    std::array<bool, kDetailCount> FShown{};
    bool FMetaSeen = false;
    // Between ShowAll and SetTitles, which hides the empty items itself.
    bool FOpening = false;
};

} // namespace lectorn
