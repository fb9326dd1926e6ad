// "Set Font and Colors": the reader's default font, size and colours, previewed live.
#pragma once

#include "platform/colors.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QSpinBox;

namespace lectorn {

class TColorGrid;
class ThtmlQuen;

class TFontForm : public QDialog {
public:
    explicit TFontForm(QWidget* parent);

    void SetFontName(const std::string& name);
    std::string GetFontName() const;
    void SetFontColor(TColor c);
    void SetHotSpotColor(TColor c);
    void SetPageColor(TColor c);
    // The size box limits n to 6 to 24.
    void SetFontSize(int n);

    // The values last given to the setters. Assigning a field directly changes neither the preview
    // nor the widgets.
    TColor FontColor = clBlack;
    TColor Background = clWhite;
    TColor HotSpotColor = clBlue;
    int FontSize = 12;

    TColorGrid* BCol;
    TColorGrid* FontColorGrid;
    TColorGrid* HotSpotColorGrid;
    ThtmlQuen* FontViewer;
    QListWidget* FontListBox;
    QSpinBox* FontSizeEdit;
    QPushButton* OKButton;
    // Closes the dialog without undoing anything: the fields keep what was picked, so check the
    // dialog's result before using them.
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ResetButtonClick();

    // True while SetFontName changes the list's selection, so that the selection handler stays
    // out.
    bool FSettingName = false;
    // The state at the latest show event, for ResetButtonClick.
    std::string SavedFontName;
    int SavedFontSize = 12;
    TColor SavedFontColor = clBlack, SavedHotSpotColor = clBlue, SavedBackground = clWhite;
};

} // namespace lectorn
