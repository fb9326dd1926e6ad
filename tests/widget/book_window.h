// What the widget tests of books share: the main window on a settings file of a temporary
// folder, with no desktop behind it and every error a failure, and the text a book shows.
#pragma once

#include "app/desktop_services.h"
#include "app/main_window.h"
#include "platform/encoding.h"
#include "viewer/html_viewer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace lectorn::test {

struct TNoDesktop : TDesktopServices {
    bool OpenUrl(const std::string&) override { return true; }
    void PlaySound(const std::string&) override {}
    void StartProgram(const std::string&, const std::vector<std::string>&) override {}
    void PlayMedia(const std::string&) override {}
    void StartSelf(const std::string&, int, int) override {}
};

// Shown at 800x600, with the book (if any) as if named on the command line.
inline std::unique_ptr<TForm1> Window(const QTemporaryDir& dir, const std::string& book = {}) {
    auto w = std::make_unique<TForm1>(dir.filePath("lectorn.ini").toStdString(), book,
                                      std::make_unique<TNoDesktop>());
    w->ShowError = [](const std::string& m) { ADD_FAILURE() << m; };
    w->resize(800, 600);
    w->show();
    return w;
}

// Writes a file of dir whole; its path.
inline std::string WriteFile(const QTemporaryDir& dir, const std::string& name,
                             const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The text the book shows from a cursor index on.
inline std::string TextAt(ThtmlQuen& v, int index, int count) {
    return ToUtf8(v.TextOf(index, index + count));
}

} // namespace lectorn::test
