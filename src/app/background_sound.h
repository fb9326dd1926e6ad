// Background sound (BGSOUND): one media player, opened per request, played its loop count of
// times, closed at the end of its plays and before every HTML load.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lectorn {

// The media player at the edge: Open and Play finish later and report through OnNotify
// (true on success), never from inside the call.
class TMediaPlayer {
public:
    virtual ~TMediaPlayer() = default;
    virtual void Open(const std::string& file) = 0;
    virtual void Play() = 0;
    virtual void Close() = 0;
    std::function<void(bool Success)> OnNotify;
};

// The player of the sound module, loaded on first use; nothing when the module or the
// system's sound output is missing.
std::unique_ptr<TMediaPlayer> MakeModuleMediaPlayer();

class TBackgroundSound {
public:
    using TPlayerFactory = std::function<std::unique_ptr<TMediaPlayer>()>;

    // The player is made on the first sound, so books without one never load the module.
    explicit TBackgroundSound(std::function<std::string(const std::string&)> expandSourceName,
                              TPlayerFactory makePlayer = MakeModuleMediaPlayer);
    ~TBackgroundSound();
    TBackgroundSound(const TBackgroundSound&) = delete;
    TBackgroundSound& operator=(const TBackgroundSound&) = delete;

    // The viewer's sound event: Terminate stops, else SRC is opened to play Loop times
    // (-1 or less: 9999, 0: once).
    void SoundRequest(const std::string& SRC, int Loop, bool Terminate);
    // The player's report: a successful open or play starts the next play while plays remain.
    void MediaPlayerNotify(bool success);

    int LoopCount() const { return FLoopCount; }

private:
    TMediaPlayer* Player();

    std::function<std::string(const std::string&)> FExpandSourceName;
    TPlayerFactory FMakePlayer;
    std::unique_ptr<TMediaPlayer> FPlayer;
    bool FTried = false;
    int FLoopCount = 0;
};

} // namespace lectorn
