// Saves of the reader's own files onto a full disk: the old file stays as it was, no
// temporary file is left, and the failure is told.
#include "app/annotations.h"
#include "app/command_line.h"
#include "app/cover_cache.h"
#include "app/headless.h"
#include "app/library_data.h"
#include "full_disk.h"
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace lectorn {
namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are, with no newline translation. A file that can't be opened gives an
// empty string, so a lost file also differs from the saved text it is compared with.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A tmpfs of 64 KiB is mounted on Dir, inside FTemp's own folder. The tests with an old file save
// it while there is room and then call Fill, so it is the later save that meets the full disk.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FTemp.isValid());
        Dir = FTemp.path().toStdString() + "/disk";
        fs::create_directory(Dir);
        // Mounting needs rights the machine may not give; the test is then skipped, not failed.
        if (!test::MountSmallTmpfs(Dir, "64k"))
            GTEST_SKIP() << "no tmpfs can be mounted here";
        FMounted = true;
    }
    void TearDown() override {
        // TearDown runs after a skipped or failed SetUp too, so only a real mount is undone. It
        // has to go before FTemp's destructor deletes the folder it sits on.
        if (FMounted)
            ::umount(Dir.c_str());
    }
    // The names in the folder (recursively) other than the filler.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(Dir))
            if (e.path().filename() != "filler")
                names.insert(fs::relative(e.path(), Dir).string());
        return names;
    }
    void Fill() { test::FillDisk(Dir + "/filler"); }

    std::string Dir;

private:
    QTemporaryDir FTemp;
    bool FMounted = false;
};

TEST_F(FullDisk, ALibrarySaveKeepsTheOldFileAndSaysSoOnce) {
    const std::string file = Dir + "/library";
    std::vector<std::string> told;
    TLibraryData library(file);
    library.OnSaveFailed = [&](const std::string& m) { told.push_back(m); };
    library.AddFolder("/books");
    ASSERT_TRUE(library.Save());
    const std::string old = ReadAll(file);
    Fill();
    for (int i = 0; i < 3; ++i) {
        // Each pass adds a different name of 8000 letters, so the file to write is longer than the
        // old one by about 8000, 16000 and then 24000 bytes.
        library.AddFolder("/books/" + std::string(8000, char('a' + i)));
        EXPECT_FALSE(library.Save());
    }
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(Names(), std::set<std::string>{"library"});
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    // rfind from position 0 gives 0 only when the text starts this way; the reason after the colon
    // is left open.
    EXPECT_EQ(told[0].rfind("Could not save the library to " + file + ": ", 0), 0u) << told[0];
}

TEST_F(FullDisk, AnAnnotationsSaveKeepsTheOldFileAndSaysSo) {
    const std::string file = Dir + "/annotations.json";
    std::vector<std::string> told;
    TAnnotations notes(file);
    notes.OnProblem = [&](const std::string& m) { told.push_back(m); };
    TAnnotation a;
    a.Book = "/books/a.htm";
    a.Anchor.Exact = "call me";
    notes.Put(a);
    ASSERT_TRUE(notes.Save());
    const std::string old = ReadAll(file);
    Fill();
    a.Note = std::string(20000, 'n');
    notes.Put(a);
    EXPECT_FALSE(notes.Save());
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(Names(), std::set<std::string>{"annotations.json"});
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(told[0].rfind("Could not save annotations to " + file + ": ", 0), 0u) << told[0];
}

TEST_F(FullDisk, TheCoverCacheStillGivesACoverAndKeepsNoPartOfIt) {
    // The book is off the full disk; only the cache folder is on it.
    const std::string book = Dir + "/../a.htm";
    // The temporary stream closes at the end of the statement, so the page is complete before it
    // is read.
    std::ofstream(book) << "<title>A Book</title><p>text</p>";
    Fill();
    TCoverCache cache(QString::fromStdString(Dir + "/covers"));
    const QImage cover = cache.Cover(QString::fromStdString(book), QSize(300, 400),
                                     TBookFacts{"A Book", {}, "HTML"});
    EXPECT_FALSE(cover.isNull());
    // The cache folder itself may stay. With no names at all the loop checks nothing and the test
    // passes too.
    for (const std::string& name : Names())
        EXPECT_EQ(name, "covers") << "a partial file is left";
}

TEST_F(FullDisk, AThumbnailOntoAFullDiskFailsAndLeavesNoFile) {
    // Outside the mount, so that only the picture meets the full disk.
    const std::string book = Dir + "/../a.htm";
    std::ofstream(book) << "<title>A Book</title><p>text</p>";
    Fill();
    TCommandLine cmd;
    cmd.Action = TCommandAction::Thumbnail;
    cmd.BookPath = book;
    cmd.OutFile = Dir + "/out.png";
    cmd.ThumbnailSize = 256;
    std::ostringstream err;
    EXPECT_NE(RunThumbnail(cmd, err), 0);
    EXPECT_EQ(err.str().rfind("lectorn: can't write " + cmd.OutFile + ": ", 0), 0u) << err.str();
    EXPECT_EQ(Names(), std::set<std::string>{});
}

} // namespace
} // namespace lectorn
