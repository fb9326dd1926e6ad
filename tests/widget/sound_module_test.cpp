#include "app/sound_module.h"

#include <QLibrary>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace lectorn {
namespace {

// A tenth of a second of 8 kHz 8-bit mono silence.
void WriteWave(const std::filesystem::path& file) {
    const std::uint32_t samples = 800;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples);
    out << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
    out << "data";
    u32(samples);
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

    const auto wave = std::filesystem::temp_directory_path() / "lectorn-sound-test.wav";
    WriteWave(wave);
    void* player = create();
    ASSERT_NE(player, nullptr);
    play(player, wave.string().c_str());
    play(player, "/nonexistent/sound.wav");
    destroy(player);
    std::filesystem::remove(wave);
}

} // namespace
} // namespace lectorn
