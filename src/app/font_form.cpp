#include "app/font_form.h"

#include "app/color_grid.h"
#include "viewer/html_viewer.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace lectorn {
namespace {

constexpr const char* kPreviewText =
    "<center><h1>Headline</h1></center><ul>Plain Text.<li><a href=NoWhere>Hot Spot</a><li><b>"
    "Bold Text</b><li><i>Italicized Text</i><li><code>Code Text</code></ul> ";

QLabel* Label(QWidget* parent, const char* text, int x, int y, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace

TFontForm::TFontForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Set Font and Colors");
    setFixedSize(306, 339);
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
    FontListBox->setGeometry(209, 119, 88, 82);
    FontListBox->setSortingEnabled(true);
    for (const QString& family : QFontDatabase::families())
        FontListBox->addItem(family);
    Label(this, "Font &Name", 209, 103, FontListBox);
    connect(FontListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SetFontName(item->text().toStdString()); });
    FontSizeEdit = new QSpinBox(this);
    FontSizeEdit->move(232, 222);
    FontSizeEdit->setRange(6, 24);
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
    auto* ok = new QPushButton("O&K", this);
    ok->move(232, 274);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->move(232, 301);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FontViewer->LoadHtmlBuffer(kPreviewText);
}

void TFontForm::SetFontName(const std::string& name) {
    const QString q = QString::fromStdString(name);
    auto found = FontListBox->findItems(q, Qt::MatchFixedString);
    if (found.isEmpty())
        found = FontListBox->findItems("System", Qt::MatchFixedString);
    FontListBox->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    FontViewer->SetDefFontName(name);
}

std::string TFontForm::GetFontName() const {
    const QListWidgetItem* item = FontListBox->currentItem();
    return item ? item->text().toStdString() : "System";
}

void TFontForm::SetFontColor(TColor c) {
    FontViewer->SetDefFontColor(c);
    FontColor = c;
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
    FontSize = n;
    FontSizeEdit->setValue(n);
}

void TFontForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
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
