// What the widget tests of books share: the main window on a settings file of a temporary
// folder, with no desktop behind it and every error a failure, a fixture's folder, keys
// pressed in the page, the viewer shown alone, and the text a book shows.
#pragma once

#include "app/main_window.h"
#include "no_desktop.h"
#include "platform/encoding.h"
#include "viewer/html_viewer.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace lectorn::test {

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

// A fixture on a temporary folder, for the books and settings files its tests write.
class TFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    std::string Path(const std::string& name) const {
        return Dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string Write(const std::string& name, const std::string& text) {
        return WriteFile(Dir, name, text);
    }

    QTemporaryDir Dir;
};

// A key pressed in the page of the window, made the active one first.
inline void Key(TForm1& w, int key, Qt::KeyboardModifiers modifiers = {}) {
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Viewer->setFocus();
    QTest::keyClick(w.Viewer, Qt::Key(key), modifiers);
    QApplication::processEvents();
}

// The viewer alone as the viewer's tests show it: black on white, 600x400.
inline void ShowBlackOnWhite(ThtmlQuen& v) {
    v.SetDefBackground(clWhite);
    v.SetDefFontColor(clBlack);
    v.resize(600, 400);
    v.show();
}

// The text the book shows from a cursor index on.
inline std::string TextAt(ThtmlQuen& v, int index, int count) {
    return ToUtf8(v.TextOf(index, index + count));
}

} // namespace lectorn::test
