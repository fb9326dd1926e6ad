// Where the reader keeps its settings and program data, and the values it keeps.
#pragma once

#include "app/ini_file.h"
#include "platform/colors.h"

#include <string>

namespace lectorn {

// LECTORN_INI when set; else a writable lectorn.ini beside the program (portable use); else
// $XDG_CONFIG_HOME/lectorn/lectorn.ini (~/.config/lectorn/lectorn.ini).
std::string SettingsFileName();

// A file of the program's data (license.html): beside the program when it is there (a build
// tree), else in the installed data directory.
std::string ProgramDataFile(const std::string& name);

// The font sizes the font dialog and the zoom offer; a size read from the settings is kept
// within them.
constexpr int kMinFontSize = 6, kMaxFontSize = 24;

struct TReaderSettings {
    std::string LastBook;
    std::string Position = "0"; // a noted reading position, as decimal text
    int Top = 50, Left = 50, Width = 600, Height = 400;
    std::string FontName = "Verdana";
    TColor FontColor = clBlack;
    int FontSize = 12;
    TColor Background = clWhite;
    TColor LinkColor = clBlue;
    bool UseBookStyles = true; // [view] css
    // [view] linespacing: the height of lines as a factor of the font size, 1.0 to 2.0; 0 for
    // the book's own.
    double LineSpacing = 0;
};

// The factors the line spacing setting may take.
constexpr double kMinLineSpacing = 1.0, kMaxLineSpacing = 2.0;

// Missing values take the defaults above ("license.html" of the program for the book).
// The font size is kept within kMinFontSize to kMaxFontSize, a line spacing within
// kMinLineSpacing to kMaxLineSpacing (one that is no number is the book's own).
TReaderSettings ReadSettings(const TIniFile& ini);
// In the order the file has always been written.
void WriteSettings(TIniFile& ini, const TReaderSettings& settings);
// The reader's own declarations for the viewer (ThtmlQuen::SetReaderStyle): what of the
// settings outweighs a book's styles.
std::string ReaderStyle(const TReaderSettings& settings);

} // namespace lectorn
