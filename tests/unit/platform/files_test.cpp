/*
 * Builds a small book folder on disk and checks that files are found when the case of a folder or
 * file name differs, and that directories are not taken for files. SetUp makes a fresh tree for
 * each test and TearDown removes it. The tree needs a case-sensitive file system, since One.htm
 * and ONE.HTM must exist side by side.
 */
#include "platform/files.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace lectorn {
namespace {

class BookFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        Dir = fs::temp_directory_path() /
              ("lectorn-files-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Dir / "Chapters");
        Write(Dir / "Chapters" / "One.htm", "one");
        Write(Dir / "Chapters" / "ONE.HTM", "upper");
        Write(Dir / "Index.html", "index");
    }
    void TearDown() override { fs::remove_all(Dir); }
    // The temporary stream closes at the end of the statement, so the bytes are written before a
    // test reads them.
    static void Write(const fs::path& p, const std::string& s) { std::ofstream(p) << s; }
    fs::path Dir;
};

TEST_F(BookFiles, ExactNamesWinAndOtherCasesAreFound) {
    const std::string root = Dir.string();
    EXPECT_EQ(FindFileIgnoringCase(root + "/Index.html"), root + "/Index.html");
    EXPECT_EQ(FindFileIgnoringCase(root + "/INDEX.HTML"), root + "/Index.html");
    // First match in sorted order: "ONE.HTM" sorts before "One.htm".
    EXPECT_EQ(FindFileIgnoringCase(root + "/chapters/one.htm"), root + "/Chapters/ONE.HTM");
    // The exact name wins here although ONE.HTM sorts first.
    EXPECT_EQ(FindFileIgnoringCase(root + "/Chapters/One.htm"), root + "/Chapters/One.htm");
    EXPECT_FALSE(FindFileIgnoringCase(root + "/chapters/two.htm"));
    EXPECT_FALSE(FindFileIgnoringCase(""));
}

TEST_F(BookFiles, ReadsWholeFilesAndRejectsDirectories) {
    const std::string root = Dir.string();
    EXPECT_EQ(ReadFileBytes(root + "/index.HTML"), "index");
    EXPECT_FALSE(ReadFileBytes(root + "/chapters"));
    EXPECT_FALSE(ReadFileBytes(root + "/missing.htm"));
    EXPECT_TRUE(BookFileExists(root + "/CHAPTERS/one.htm"));
    EXPECT_FALSE(BookFileExists(root + "/Chapters"));
}

} // namespace
} // namespace lectorn
