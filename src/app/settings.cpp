/*
 * Settings travel between an ini file and a TReaderSettings value: reading fills in a default for
 * a missing key and forces font size and line spacing into range, writing stores the fields as
 * they are. Line spacing goes through to_chars and from_chars, which ignore the locale, so a file
 * written under one locale reads the same under another. The line height given to the viewer uses
 * the same text form as the file.
 */
#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lectorn {
namespace {

// A factor as the settings file and a style sheet write it, in hundredths at the most.
std::string Factor(double value) {
    char text[32];
    // Rounded before formatting, so that to_chars, which picks the shortest text, yields 1.26 for
    // 1.256 and 1.5 for 1.5. The decimal sign is a point in every locale, as a style sheet
    // requires.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::round(value * 100) / 100,
                                         std::chars_format::general);
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    return ec == std::errc() ? std::string(text, end) : std::string("1");
}

} // namespace

std::string SettingsFileName() {
    // A variable that is set but empty counts as unset. The path is returned without checking that
    // it exists.
    if (const char* env = std::getenv("LECTORN_INI"); env && *env)
        return env;
    const QString beside = QCoreApplication::applicationDirPath() + "/lectorn.ini";
    const QFileInfo info(beside);
    // A read-only file here is passed over, since changed settings could not be saved to it.
    if (info.exists() && info.isWritable())
        return beside.toStdString();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (config + "/lectorn/lectorn.ini").toStdString();
}

std::string ProgramDataFile(const std::string& name) {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {dir + "/" + QString::fromStdString(name),
          QDir::cleanPath(dir + "/../share/lectorn/" + QString::fromStdString(name)),
          QString(LECTORN_DATA_DIR) + "/" + QString::fromStdString(name)})
        if (QFileInfo::exists(candidate))
            return candidate.toStdString();
    // With no candidate found the caller still gets a path, which then names a file that does not
    // exist.
    return (dir + "/" + QString::fromStdString(name)).toStdString();
}

TReaderSettings ReadSettings(const TIniFile& ini) {
    TReaderSettings s;
    s.LastBook = ini.ReadString("book", "last", ProgramDataFile("license.html"));
    s.Top = ini.ReadInteger("form", "top", 50);
    s.Left = ini.ReadInteger("form", "left", 50);
    s.Width = ini.ReadInteger("form", "width", 600);
    s.Height = ini.ReadInteger("form", "height", 400);
    s.Position = ini.ReadString("book", "pos", "0");
    s.FontName = ini.ReadString("view", "font", "Verdana");
    s.FontColor = ini.ReadInteger("view", "col", 0);
    // A stored 40 becomes 24 and a stored 2 becomes 6.
    s.FontSize = std::clamp(ini.ReadInteger("view", "size", 12), kMinFontSize, kMaxFontSize);
    s.Background = ini.ReadInteger("view", "bg", 16777215);
    s.LinkColor = ini.ReadInteger("view", "link", clBlue);
    s.UseBookStyles = ini.ReadInteger("view", "css", 1) != 0;
    const std::string spacing = ini.ReadString("view", "linespacing", "");
    double factor = 0;
    // The number must take up the whole text and be above 0: "1.5" gives 1.5, "5" is cut to 2.0
    // and "0.5" raised to 1.0, while "1.5x" or "-1" leaves the default 0.
    if (const auto [end, ec] =
            std::from_chars(spacing.data(), spacing.data() + spacing.size(), factor);
        ec == std::errc() && end == spacing.data() + spacing.size() && factor > 0)
        s.LineSpacing = std::clamp(factor, kMinLineSpacing, kMaxLineSpacing);
    return s;
}

void WriteSettings(TIniFile& ini, const TReaderSettings& s) {
    ini.WriteString("book", "last", s.LastBook);
    ini.WriteInteger("form", "top", s.Top);
    ini.WriteInteger("form", "width", s.Width);
    ini.WriteInteger("form", "height", s.Height);
    ini.WriteInteger("form", "left", s.Left);
    ini.WriteString("book", "pos", s.Position);
    ini.WriteString("view", "font", s.FontName);
    ini.WriteInteger("view", "col", s.FontColor);
    ini.WriteInteger("view", "size", s.FontSize);
    ini.WriteInteger("view", "bg", s.Background);
    ini.WriteInteger("view", "link", s.LinkColor);
    ini.WriteInteger("view", "css", s.UseBookStyles ? 1 : 0);
    ini.WriteString("view", "linespacing", s.LineSpacing > 0 ? Factor(s.LineSpacing) : "");
}

std::string ReaderStyle(const TReaderSettings& s) {
    return s.LineSpacing > 0 ? std::string("line-height: ").append(Factor(s.LineSpacing))
                             : std::string();
}

} // namespace lectorn
