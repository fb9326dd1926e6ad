// Every kind of file the desktop entry offers the reader for opens as what it is from the
// command line (as the desktop starts it: "lectorn %f") and from a drop: its title, or its
// name, in the caption.
#include "book_window.h"
#include "testdata.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace lectorn {
namespace {

TEST(BookKinds, EachOpensFromTheCommandLineAndADrop) {
    LECTORN_NEEDS_TESTDATA();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName().toStdString();
    };
    // A plain-text book has no title: it is known by how it is shown.
    const struct {
        std::string File;
        const char* Caption;
        TDocKind Kind = dkHTML;
    } kBooks[] = {
        {write("page.xhtml", "<html><head><title>A Page of Its Own</title></head>"
                             "<body><p>Words.</p></body></html>"),
         "A Page of Its Own"},
        {write("notes.txt", "Plain words.\n"), "", dkText},
        {test::TestData("epub/wasteland.epub"), "The Waste Land"},
        {test::TestData("formats/moby-dick.mobi"), "Moby-Dick"},
        {test::TestData("formats/wasteland.azw3"), "The Waste Land"},
        {test::TestData("formats/notes-sample.fb2"), "Notes on a Small River"},
        {test::TestData("formats/war-of-the-worlds.fb2.zip"), "The War of the Worlds"},
        {test::TestData("formats/peter-rabbit-pictures.cbz"), "The Tale of Peter Rabbit"},
    };
    auto dropped = test::Window(dir);
    for (const auto& book : kBooks) {
        SCOPED_TRACE(book.File);
        auto named = test::Window(dir, book.File);
        named->FormShow();
        dropped->DropUrls({QUrl::fromLocalFile(QString::fromStdString(book.File))});
        QApplication::processEvents();
        for (TForm1* w : {named.get(), dropped.get()}) {
            EXPECT_EQ(w->Viewer->DocKind(), book.Kind);
            EXPECT_GT(w->Viewer->DocHeight(), 0);
            EXPECT_TRUE(w->windowTitle().contains(QString::fromUtf8(book.Caption)))
                << w->windowTitle().toStdString();
        }
    }
}

} // namespace
} // namespace lectorn
