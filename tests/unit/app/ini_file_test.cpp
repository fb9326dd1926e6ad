// The settings file keeps what it does not read, survives a failed save, and reads only what
// is a settings file.
#include "app/ini_file.h"
#include "full_disk.h"
#include "process_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

namespace fs = std::filesystem;

namespace lectorn {
namespace {

class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lectorn-ini-XXXXXX";
        ASSERT_TRUE(::mkdtemp(name));
        Dir = name;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    static void Put(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string Get(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Names in the folder besides `keep`: a save must leave no temporary file behind.
    static std::vector<std::string> Others(const fs::path& dir, const fs::path& keep) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path() != keep)
                names.push_back(e.path().filename().string());
        return names;
    }
    fs::path Dir;
};

TEST_F(IniFile, KeepsCommentsBlankAndUnknownLinesWhereTheyStand) {
    const std::string text = "; written by hand\n"
                             "stray=before any section\n"
                             "\n"
                             "[book]\r\n"
                             "; the book I read\n"
                             "last=/books/a.htm\n"
                             "this line means nothing\n"
                             "  Pos = 12\n"
                             "\n"
                             "[other]\n"
                             "colour=red\n"
                             "# hash comment\n";
    TIniFile ini = TIniFile::FromText((Dir / "a.ini").string(), text);
    EXPECT_EQ(ini.ReadString("book", "last", ""), "/books/a.htm");
    EXPECT_EQ(ini.ReadInteger("BOOK", "pos", 0), 12);
    EXPECT_EQ(ini.ReadString("", "stray", "none"), "none");
    // Unchanged, the text comes back line for line, as written.
    EXPECT_EQ(ini.Text(), "; written by hand\nstray=before any section\n\n[book]\r\n"
                          "; the book I read\nlast=/books/a.htm\nthis line means nothing\n"
                          "  Pos = 12\n\n[other]\ncolour=red\n# hash comment\n");
    ini.WriteString("book", "pos", "99");
    ini.WriteString("book", "new", "n");
    ini.WriteInteger("view", "size", 14);
    EXPECT_EQ(ini.Text(), "; written by hand\nstray=before any section\n\n[book]\r\n"
                          "; the book I read\nlast=/books/a.htm\nthis line means nothing\n"
                          "Pos=99\nnew=n\n\n[other]\ncolour=red\n# hash comment\n"
                          "\n[view]\nsize=14\n");
    ASSERT_TRUE(ini.UpdateFile());
    TIniFile again((Dir / "a.ini").string());
    EXPECT_EQ(again.Text(), ini.Text());
    EXPECT_EQ(again.ReadInteger("view", "size", 0), 14);
}

TEST_F(IniFile, ACrLfFileStaysCrLfAndSavingAgainChangesNothing) {
    TIniFile ini = TIniFile::FromText("a.ini", "[book]\r\nlast=/a\r\nodd=1\r\r\r\n");
    EXPECT_EQ(ini.ReadString("book", "odd", ""), "1");
    ini.WriteString("book", "last", "/b");
    ini.WriteString("view", "size", "12");
    const std::string text = ini.Text();
    EXPECT_EQ(text, "[book]\r\nlast=/b\r\nodd=1\r\r\r\n\r\n[view]\r\nsize=12\r\n");
    EXPECT_EQ(TIniFile::FromText("a.ini", text).Text(), text);
}

TEST_F(IniFile, AByteOrderMarkIsSkippedAndKept) {
    const fs::path p = Dir / "bom.ini";
    Put(p, "\xEF\xBB\xBF[book]\nlast=/books/mine.htm\npos=196618\n");
    TIniFile ini(p.string());
    EXPECT_EQ(ini.ReadString("book", "last", ""), "/books/mine.htm");
    ini.WriteString("view", "font", "Arial");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Get(p),
              "\xEF\xBB\xBF[book]\nlast=/books/mine.htm\npos=196618\n\n[view]\nfont=Arial\n");
}

// A save that cannot be written leaves the old file exactly as it was and says why. The new
// text is larger than the old, as when a longer book path is saved: writing in place would
// cut the file.
void ExpectFailedSaveKeepsOldFile(const fs::path& file, const std::function<void()>& fault) {
    const std::string old = "[book]\nlast=/books/a.htm\npos=196618\n";
    std::ofstream(file, std::ios::binary) << old;
    TIniFile ini(file.string());
    fault();
    ini.WriteString("book", "last", "/books/" + std::string(9000, 'x') + ".htm");
    std::string reason;
    EXPECT_FALSE(ini.UpdateFile(&reason));
    EXPECT_FALSE(reason.empty());
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        EXPECT_TRUE(e.path() == file || e.path().filename() == "filler") << e.path();
}

TEST_F(IniFile, ASaveOntoAFullFileSystemKeepsTheOldFile) {
    // A small tmpfs in a mount namespace of this test's own, when the test may make one.
    if (!test::MountSmallTmpfs(Dir.string(), "64k"))
        GTEST_SKIP() << "no tmpfs can be mounted here; the file-size limit test covers it";
    const test::TAtScopeExit unmount([this] { ::umount(Dir.c_str()); });
    ExpectFailedSaveKeepsOldFile(Dir / "lectorn.ini",
                                 [this] { test::FillDisk((Dir / "filler").string()); });
}

TEST_F(IniFile, ASaveRefusedByTheFileSizeLimitKeepsTheOldFile) {
    // The kernel refuses writes past RLIMIT_FSIZE just as a full disk does (EFBIG).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const test::TAtScopeExit restore([&saved, oldHandler] {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    });
    ExpectFailedSaveKeepsOldFile(Dir / "lectorn.ini", [&saved] {
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    });
}

TEST_F(IniFile, OnlyRegularFilesOfSaneSizeAreReadAndNothingElseIsReplaced) {
    const fs::path fifo = Dir / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = Dir / "huge.ini";
    Put(huge, "[book]\nlast=/a\n" + std::string(2 << 20, ';'));
    const fs::path folder = Dir / "folder.ini";
    fs::create_directory(folder);
    for (const fs::path& p : {fifo, huge, folder, fs::path("/dev/full"), fs::path("/dev/zero")}) {
        // Reading a FIFO must not wait for a writer; run it apart so a hang is a failure.
        auto reading = std::async(std::launch::async, [&] {
            TIniFile ini(p.string());
            return ini.ReadString("book", "last", "default");
        });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << p << " blocks the reader";
            ::close(::open(p.c_str(), O_WRONLY | O_NONBLOCK)); // lets a blocked reader go
        }
        EXPECT_EQ(reading.get(), "default") << p;
    }
    // Saving must not put a regular file in place of what stands there.
    for (const fs::path& p : {fifo, huge, folder}) {
        TIniFile ini(p.string());
        ini.WriteString("book", "pos", "1");
        EXPECT_FALSE(ini.UpdateFile()) << p;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(fs::file_size(huge), 15u + (2u << 20));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(IniFile, ALinkedSettingsFileStaysALink) {
    const fs::path real = Dir / "real.ini", link = Dir / "link.ini";
    Put(real, "[book]\nlast=/a\n");
    fs::create_symlink(real, link);
    TIniFile ini(link.string());
    ini.WriteString("book", "last", "/b");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Get(real), "[book]\nlast=/b\n");
    EXPECT_EQ(Others(Dir, real), std::vector<std::string>{"link.ini"});
}

} // namespace
} // namespace lectorn
