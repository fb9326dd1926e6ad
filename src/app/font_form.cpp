/*
 * Builds a dialog for picking page, text and link colors, a font name and a size, with a small
 * viewer that shows each choice at once. The color grids and the size box call setters that change
 * the preview and a field together, while the font name is kept only as the list's selection.
 * Showing the dialog saves the current values, and ResetButtonClick puts them back through the
 * same setters. Values set before the dialog is shown are therefore the ones a reset returns to.
 */
#include "app/font_form.h"

#include "app/color_grid.h"
#include "viewer/html_viewer.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>

namespace lectorn {
namespace {

constexpr const char* kPreviewText =
    "<center><h1>Headline</h1></center><ul>Plain Text.<li><a href=NoWhere>Hot Spot</a><li><b>"
    "Bold Text</b><li><i>Italicized Text</i><li><code>Code Text</code></ul> ";

// With a buddy, the letter after the ampersand becomes a shortcut that moves the focus to that
// control.
QLabel* Label(QWidget* parent, const char* text, int x, int y, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Qt tells a family two foundries make apart as "Name [Foundry]"; the desktop shows the name.
QString WithoutFoundry(QString family) {
    // "Sans [X]" has its bracket at 4 and becomes "Sans". A name that starts with the bracket is
    // left whole, since cutting it would leave nothing.
    if (const qsizetype bracket = family.indexOf(" ["); bracket > 0 && family.endsWith(']'))
        family.truncate(bracket);
    return family;
}

// The families as the desktop lists them: each once, without Qt's private ones.
QStringList DesktopFamilies() {
    QStringList names;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            names.append(WithoutFoundry(family));
    // Only after the foundries are cut off: "Sans [X]" and "Sans [Y]" are different names until
    // then.
    names.removeDuplicates();
    return names;
}

} // namespace

TFontForm::TFontForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Set Font and Colors");
    QFont f("Verdana");
    f.setPixelSize(13);
    setFont(f);
    BCol = new TColorGrid(this);
    BCol->move(16, 18);
    BCol->Selection = -1;
    BCol->OnChange = [this](TColor c) { SetPageColor(c); };
    Label(this, "&Background", 16, 0, BCol);
    FontColorGrid = new TColorGrid(this);
    FontColorGrid->move(113, 18);
    FontColorGrid->OnChange = [this](TColor c) { SetFontColor(c); };
    Label(this, "&Font Color", 113, 2, FontColorGrid);
    HotSpotColorGrid = new TColorGrid(this);
    HotSpotColorGrid->move(209, 18);
    HotSpotColorGrid->OnChange = [this](TColor c) { SetHotSpotColor(c); };
    Label(this, "&Link Color", 209, 2, HotSpotColorGrid);
    Label(this, "Preview", 16, 104);
    FontViewer = new ThtmlQuen(this);
    FontViewer->setGeometry(17, 128, 184, 201);
    FontViewer->SetBorderStyle(htSingle);
    FontViewer->SetScrollBars(ssVertical);
    FontListBox = new QListWidget(this);
    FontListBox->setSortingEnabled(true);
    FontListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    int namesWidth = 0;
    for (const QString& family : DesktopFamilies()) {
        FontListBox->addItem(family);
        namesWidth = std::max(namesWidth, FontListBox->fontMetrics().horizontalAdvance(family));
    }
    // Wide enough for the longest name beside the bar, however long the names are.
    const int listWidth =
        std::max(88, namesWidth + 2 * FontListBox->frameWidth() +
                         FontListBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    // A longest name of 150 pixels, a frame of 1 and a bar of 14 give 150 + 2 + 14 + 12 = 178;
    // short names leave the list at 88.
    FontListBox->setGeometry(209, 119, listWidth, 82);
    Label(this, "Font &Name", 209, 103, FontListBox);
    // A click or the keyboard: whatever selects a name shows it in the preview.
    connect(FontListBox, &QListWidget::itemSelectionChanged, this, [this] {
        // Clearing the selection also ends up here, with nothing selected, and must leave the
        // preview's font alone.
        const QList<QListWidgetItem*> selected = FontListBox->selectedItems();
        if (!FSettingName && !selected.isEmpty())
            FontViewer->SetDefFontName(selected.first()->text().toStdString());
    });
    FontSizeEdit = new QSpinBox(this);
    FontSizeEdit->move(232, 222);
    FontSizeEdit->setRange(6, 24);
    // Set before the handler is connected, so this starting value reaches neither FontSize nor the
    // preview.
    FontSizeEdit->setValue(12);
    Label(this, "Font &Size", 233, 205, FontSizeEdit);
    connect(FontSizeEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (v != FontSize)
            SetFontSize(v);
    });
    auto* reset = new QPushButton("&Reset", this);
    reset->move(234, 246);
    QFont bold = reset->font();
    bold.setBold(true);
    reset->setFont(bold);
    reset->hide();
    connect(reset, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
    OKButton = new QPushButton("O&K", this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton("Cancel", this);
    // Cancelling sets only the dialog's result. The fields and the preview keep what was last
    // tried, so a caller has to look at the result before using them.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The buttons at their own size, one below the other under the size box.
    const int buttonWidth =
        std::max({74, OKButton->sizeHint().width(), CancelButton->sizeHint().width()});
    const int buttonHeight =
        std::max(OKButton->sizeHint().height(), CancelButton->sizeHint().height());
    OKButton->setGeometry(232, 274, buttonWidth, buttonHeight);
    // Buttons 30 high put this one at max(301, 274 + 30 + 2) = 306, so the two never overlap when
    // the style draws tall buttons.
    CancelButton->setGeometry(232, std::max(301, 274 + buttonHeight + 2), buttonWidth,
                              buttonHeight);
    // The window grows with its widest part: a list of 178 and buttons of 80 give max(306, 396,
    // 321) = 396.
    setFixedSize(std::max({306, 209 + listWidth + 9, 232 + buttonWidth + 9}),
                 std::max(339, CancelButton->geometry().bottom() + 10));
    FontViewer->LoadHtmlBuffer(kPreviewText);
}

void TFontForm::SetFontName(const std::string& name) {
    // A name kept with its foundry finds its family.
    const QString q = WithoutFoundry(QString::fromStdString(name));
    // MatchFixedString compares whole names without regard to case. If neither the name nor
    // "System" is listed, nothing is selected and GetFontName still answers "System".
    auto found = FontListBox->findItems(q, Qt::MatchFixedString);
    if (found.isEmpty())
        found = FontListBox->findItems("System", Qt::MatchFixedString);
    // Keeps the selection handler quiet, so that the preview gets the name as passed, below, and
    // not the list entry standing in for it.
    FSettingName = true;
    FontListBox->clearSelection();
    if (!found.isEmpty()) {
        FontListBox->setCurrentItem(found.first(), QItemSelectionModel::ClearAndSelect);
        FontListBox->scrollToItem(found.first(), QAbstractItemView::PositionAtCenter);
    }
    FSettingName = false;
    FontViewer->SetDefFontName(name);
}

// The selected entry, not the current row: the list makes its first row current when it
// takes the focus, without selecting it.
std::string TFontForm::GetFontName() const {
    const QList<QListWidgetItem*> selected = FontListBox->selectedItems();
    return selected.isEmpty() ? "System" : selected.first()->text().toStdString();
}

void TFontForm::SetFontColor(TColor c) {
    FontViewer->SetDefFontColor(c);
    FontColor = c;
    // Done for a color from the grid as well as for one set by a caller; the field, not the grid,
    // holds the current color.
    FontColorGrid->Selection = -1;
    FontColorGrid->update();
}

void TFontForm::SetHotSpotColor(TColor c) {
    FontViewer->SetDefHotSpotColor(c);
    HotSpotColor = c;
    HotSpotColorGrid->Selection = -1;
    HotSpotColorGrid->update();
}

void TFontForm::SetPageColor(TColor c) {
    FontViewer->SetDefBackground(c);
    Background = c;
    BCol->Selection = -1;
    BCol->update();
    FontViewer->update();
}

void TFontForm::SetFontSize(int n) {
    FontViewer->SetDefFontSize(n);
    // Stored before the box is told, so that its valueChanged finds the same number and does not
    // call back. With the box at 12, a size of 30 is clamped to 24 by the box, whose signal then
    // sets 24 here too.
    FontSize = n;
    FontSizeEdit->setValue(n);
}

void TFontForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Scrolling before the list had its size may not have stuck.
    if (const QList<QListWidgetItem*> selected = FontListBox->selectedItems(); !selected.isEmpty())
        FontListBox->scrollToItem(selected.first(), QAbstractItemView::PositionAtCenter);
    // Taken anew at each show event, so a second opening resets to the values it began with. The
    // name is read from the selection: one the list lacked is saved as the entry that replaced it.
    SavedFontName = GetFontName();
    SavedFontColor = FontColor;
    SavedHotSpotColor = HotSpotColor;
    SavedBackground = Background;
    SavedFontSize = FontSize;
}

void TFontForm::ResetButtonClick() {
    SetFontName(SavedFontName);
    SetFontSize(SavedFontSize);
    SetFontColor(SavedFontColor);
    SetHotSpotColor(SavedHotSpotColor);
    SetPageColor(SavedBackground);
}

} // namespace lectorn
