/*
 * Loads the sound module at run time through QLibrary and drives its entry points, once for short
 * sounds and once for the media player. Each test resolves the functions by name, creates a
 * player, gives it a generated wave file and a path that does not exist, and destroys the player
 * before removing the file. The media test also hands over a callback with a context pointer; its
 * reports gather in a vector on the test's stack, which has to outlive the player.
 */
#include "app/sound_module.h"

#include <unistd.h>

#include <QLibrary>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace lectorn {
namespace {

// A tenth of a second of 8 kHz 8-bit mono silence.
void WriteWave(const std::filesystem::path& file) {
    // One byte per sample, so 800 is the number of samples and also the byte count of the data
    // chunk.
    const std::uint32_t samples = 800;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size counts what follows its own field: 4 bytes of "WAVE", 24 of format chunk, 8 of
    // data header and the samples, here 836.
    u32(36 + samples);
    out << "WAVEfmt ";
    // Chunk size 16, PCM, one channel, 8000 samples and so 8000 bytes a second, 1 byte a frame, 8
    // bits.
    u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
    out << "data";
    u32(samples);
    // Eight-bit wave samples are unsigned, so silence is the middle value 128, not 0.
    out << std::string(samples, char(128));
}

TEST(SoundModule, LoadsAndPlaysWithoutASoundDevice) {
    QLibrary module(LECTORN_SOUND_MODULE);
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    auto create = reinterpret_cast<TSoundCreate>(module.resolve("LectornSoundCreate"));
    auto play = reinterpret_cast<TSoundPlay>(module.resolve("LectornSoundPlay"));
    auto destroy = reinterpret_cast<TSoundDestroy>(module.resolve("LectornSoundDestroy"));
    ASSERT_TRUE(create && play && destroy);
    EXPECT_EQ(std::filesystem::path(LECTORN_SOUND_MODULE).filename(), kSoundModuleName);

    const auto wave = std::filesystem::temp_directory_path() /
                      ("lectorn-sound-test-" + std::to_string(::getpid()) + ".wav");
    WriteWave(wave);
    void* player = create();
    ASSERT_NE(player, nullptr);
    play(player, wave.string().c_str());
    // Nothing is checked after this call: the test asks only that it returns and that the player
    // can still be destroyed.
    play(player, "/nonexistent/sound.wav");
    destroy(player);
    std::filesystem::remove(wave);
}

// Background sound: every open reports once, later, from the event loop; a missing file or
// a missing sound device reports failure; a closed file reports nothing.
TEST(SoundModule, TheMediaPlayerReportsEachOpenOnceAndLater) {
    QLibrary module(LECTORN_SOUND_MODULE);
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    auto create = reinterpret_cast<TMediaCreate>(module.resolve("LectornMediaCreate"));
    auto open = reinterpret_cast<TMediaOpen>(module.resolve("LectornMediaOpen"));
    auto play = reinterpret_cast<TMediaAction>(module.resolve("LectornMediaPlay"));
    auto close = reinterpret_cast<TMediaAction>(module.resolve("LectornMediaClose"));
    auto destroy = reinterpret_cast<TMediaAction>(module.resolve("LectornMediaDestroy"));
    ASSERT_TRUE(create && open && play && close && destroy);

    std::vector<int> reports;
    // Without captures the lambda converts to a plain function pointer, so the vector has to
    // travel through the context argument.
    auto notify = [](void* context, int success) {
        static_cast<std::vector<int>*>(context)->push_back(success);
    };
    const auto wave = std::filesystem::temp_directory_path() /
                      ("lectorn-media-test-" + std::to_string(::getpid()) + ".wav");
    WriteWave(wave);
    void* player = create(notify, &reports);
    ASSERT_NE(player, nullptr);

    open(player, "/nonexistent/sound.wav");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 5000));
    EXPECT_EQ(reports, std::vector<int>{0});

    reports.clear();
    open(player, wave.string().c_str());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 5000));
    ASSERT_EQ(reports.size(), 1u);
    // The first report tells only whether the open worked, so both outcomes are accepted here.
    if (reports[0]) { // a sound device: the play ends and reports too
        play(player);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 5000));
    }

    reports.clear();
    open(player, "/nonexistent/other.wav");
    close(player);
    QTest::qWait(200);
    EXPECT_TRUE(reports.empty());
    destroy(player);
    std::filesystem::remove(wave);
}

} // namespace
} // namespace lectorn
