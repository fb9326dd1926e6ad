/*
 * Fills a menu with one item per book detail and keeps each item's caption, bare value and shown
 * flag in arrays under one shared index. Names from the book are looked up in a table, the text
 * goes through SetCaption, and Apply settles whether the item is visible. An opening from the menu
 * runs ShowAll, then the META events, then SetTitles or OpenFailed; LoadDone hides empty items
 * only for loads outside that span.
 */
#include "app/book_info.h"

#include <QAction>
#include <QMenu>

namespace lectorn {
namespace {

// The detail items' hints, in menu order.
constexpr const char* kHints[TBookInfo::kDetailCount] = {
    "Author",     "Title / Chapter", "Book",    "Type",        "Publisher", "Year",   "Date",
    "ISBN",       "Preparer",        "Subject", "Description", "Source",    "Rights", "Language",
    "Identifier", "Series"};

// These values index kHints, Items, FCaptions, FValues and FShown alike, so their order must stay
// that of kHints and their number that of kDetailCount.
enum : int {
    kAuthor,
    kTitle,
    kBooktitle,
    kType,
    kPublisher,
    kYear,
    kDate,
    kISBN,
    kSender,
    kSubject,
    kDescription,
    kSource,
    kRights,
    kLanguage,
    kIdentifier,
    kSeries
};

// META NAME values in the order they are compared, with the item each fills.
struct TKey {
    const char* Name;
    int Item;
};
// Names must be in capitals, because ViewerMeta raises the book's name to upper case before
// comparing. AUTHOR and CREATOR fill the same item, so the one met later in the book replaces the
// earlier.
constexpr TKey kKeys[] = {{"AUTHOR", kAuthor},       {"CREATOR", kAuthor},
                          {"TITLE", kTitle},         {"BOOKTITLE", kBooktitle},
                          {"YEAR", kYear},           {"TYPE", kType},
                          {"DATE", kDate},           {"SENDER", kSender},
                          {"PUBLISHER", kPublisher}, {"ISBN", kISBN},
                          {"SUBJECT", kSubject},     {"DESCRIPTION", kDescription},
                          {"SOURCE", kSource},       {"RIGHTS", kRights},
                          {"LANGUAGE", kLanguage},   {"IDENTIFIER", kIdentifier},
                          {"SERIES", kSeries}};

} // namespace

TBookInfo::TBookInfo(QMenu& menu) {
    menu.menuAction()->setToolTip("Book Information");
    menu.menuAction()->setStatusTip("Book Information");
    for (int i = 0; i < kDetailCount; ++i) {
        QAction* item = menu.addAction(QString());
        item->setToolTip(kHints[i]);
        item->setStatusTip(kHints[i]);
        Items[std::size_t(i)] = item;
        FShown[std::size_t(i)] = true;
        // Captions are still empty here, so the item starts out invisible although its flag says
        // shown.
        Apply(i);
    }
    menu.setToolTipsVisible(true);
    // The named pointers are second names for entries of Items, and the menu owns the actions
    // behind both.
    Author1 = Items[kAuthor];
    Title1 = Items[kTitle];
    Booktitle1 = Items[kBooktitle];
    type1 = Items[kType];
    Publisher1 = Items[kPublisher];
    Year1 = Items[kYear];
    Date1 = Items[kDate];
    ISBN1 = Items[kISBN];
    Sender1 = Items[kSender];
    Subject1 = Items[kSubject];
    Description1 = Items[kDescription];
    Source1 = Items[kSource];
    Rights1 = Items[kRights];
    Language1 = Items[kLanguage];
    Identifier1 = Items[kIdentifier];
    Series1 = Items[kSeries];
    Note = menu.addAction("NOTE:  Info Feature Incomplete in this Version");
}

void TBookInfo::ViewerMeta(const std::string&, const std::string& Name,
                           const std::string& Content) {
    const QString name = QString::fromStdString(Name).toUpper();
    for (const TKey& key : kKeys) {
        if (name == key.Name) {
            // A bare number, language code or URN says little without its name.
            const char* label = key.Item == kISBN         ? "ISBN: "
                                : key.Item == kLanguage   ? "Language: "
                                : key.Item == kIdentifier ? "Identifier: "
                                : key.Item == kSeries     ? "Series: "
                                                          : "";
            SetCaption(key.Item, Content, label);
            break;
        }
    }
    // Set for a name outside the table too: a META element that fills nothing still lets LoadDone
    // hide the empty items.
    FMetaSeen = true;
}

void TBookInfo::LoadDone() {
    // Hiding after each META would hide the items the book's later META elements fill.
    if (FMetaSeen && !FOpening)
        HideEmpty();
}

void TBookInfo::ShowAll() {
    // Holds LoadDone back until SetTitles or OpenFailed clears it, so a load that ends in between
    // hides nothing.
    FOpening = true;
    for (int i = 0; i < kDetailCount; ++i) {
        FShown[std::size_t(i)] = true;
        // The empty caption keeps the item out of sight for now; with its flag set, it appears as
        // soon as ViewerMeta gives it text.
        SetCaption(i, std::string());
    }
}

// Replaces whatever TITLE and BOOKTITLE had set, even with an empty title. Both captions must be
// in place before OpenFailed hides the items left without one.
void TBookInfo::SetTitles(const std::string& title) {
    SetCaption(kBooktitle, title);
    SetCaption(kTitle, title);
    OpenFailed();
}

void TBookInfo::OpenFailed() {
    FOpening = false;
    HideEmpty();
}

const char* TBookInfo::Label(int i) {
    return kHints[std::size_t(i)];
}

void TBookInfo::SetCaption(int item, const std::string& value, const char* label) {
    FValues[std::size_t(item)] = value;
    // With the label "Language: " and the value "en" the caption is "Language: en", while FValues
    // keeps "en".
    const std::string caption = label + value;
    FCaptions[std::size_t(item)] = caption;
    // A caption is plain text: an "&" in a book's details is not an accelerator.
    Items[std::size_t(item)]->setText(QString::fromStdString(caption).replace("&", "&&"));
    Apply(item);
}

void TBookInfo::HideEmpty() {
    // Cleared so that the next load hides items only if it brings META elements of its own.
    FMetaSeen = false;
    for (int i = 0; i < kDetailCount; ++i)
        if (FCaptions[std::size_t(i)].empty()) {
            // The flag outlasts a later caption: text set afterwards is stored, but the item stays
            // hidden until ShowAll.
            FShown[std::size_t(i)] = false;
            Apply(i);
        }
}

void TBookInfo::Apply(int item) {
    Items[std::size_t(item)]->setVisible(FShown[std::size_t(item)] &&
                                         !FCaptions[std::size_t(item)].empty());
}

} // namespace lectorn
