/*
 * Plays a book's background sound through functions resolved from the sound module. A request
 * opens the file and sets the number of plays; from then on the player's success reports drive
 * everything, each one starting the next play or, with none left, closing the player. The count is
 * set after Open returns, which works because reports arrive later and not from inside the call.
 */
#include "app/background_sound.h"

#include "app/sound_module.h"
#include "app/sound_module_loader.h"
#include "platform/files.h"

#include <QLibrary>

namespace lectorn {
namespace {

constexpr int kEndlessPlays = 9999;

class TModuleMediaPlayer : public TMediaPlayer {
public:
    // Null when the module lacks the player.
    static std::unique_ptr<TMediaPlayer> Make() {
        auto player = std::unique_ptr<TModuleMediaPlayer>(new TModuleMediaPlayer);
        if (!LoadSoundModule(player->FLibrary))
            return nullptr;
        auto create =
            reinterpret_cast<TMediaCreate>(player->FLibrary.resolve("LectornMediaCreate"));
        player->FOpen = reinterpret_cast<TMediaOpen>(player->FLibrary.resolve("LectornMediaOpen"));
        player->FPlay =
            reinterpret_cast<TMediaAction>(player->FLibrary.resolve("LectornMediaPlay"));
        player->FClose =
            reinterpret_cast<TMediaAction>(player->FLibrary.resolve("LectornMediaClose"));
        player->FDestroy =
            reinterpret_cast<TMediaAction>(player->FLibrary.resolve("LectornMediaDestroy"));
        // A module that lacks one of the five functions gives no player; the destructor then finds
        // FHandle still null and calls nothing.
        if (!create || !player->FOpen || !player->FPlay || !player->FClose || !player->FDestroy)
            return nullptr;
        // The raw address passed as context stays valid because the object lives on the heap and
        // moving the unique_ptr does not move it.
        player->FHandle = create(&TModuleMediaPlayer::Notify, player.get());
        if (!player->FHandle)
            return nullptr;
        return player;
    }
    ~TModuleMediaPlayer() override {
        if (FHandle)
            FDestroy(FHandle);
    }

    void Open(const std::string& file) override { FOpen(FHandle, file.c_str()); }
    void Play() override { FPlay(FHandle); }
    void Close() override { FClose(FHandle); }

private:
    TModuleMediaPlayer() = default;
    static void Notify(void* context, int success) {
        auto* self = static_cast<TModuleMediaPlayer*>(context);
        if (self->OnNotify)
            self->OnNotify(success != 0);
    }

    QLibrary FLibrary;
    void* FHandle = nullptr;
    TMediaOpen FOpen = nullptr;
    TMediaAction FPlay = nullptr, FClose = nullptr, FDestroy = nullptr;
};

} // namespace

std::unique_ptr<TMediaPlayer> MakeModuleMediaPlayer() {
    return TModuleMediaPlayer::Make();
}

TBackgroundSound::TBackgroundSound(std::function<std::string(const std::string&)> expandSourceName,
                                   TPlayerFactory makePlayer)
    : FExpandSourceName(std::move(expandSourceName)), FMakePlayer(std::move(makePlayer)) {}

TBackgroundSound::~TBackgroundSound() = default;

TMediaPlayer* TBackgroundSound::Player() {
    if (!FTried) {
        // Set before the attempt, so a factory that yields nothing is not asked again at the next
        // sound.
        FTried = true;
        if (FMakePlayer)
            FPlayer = FMakePlayer();
        if (FPlayer)
            FPlayer->OnNotify = [this](bool success) { MediaPlayerNotify(success); };
    }
    return FPlayer.get();
}

void TBackgroundSound::SoundRequest(const std::string& SRC, int Loop, bool Terminate) {
    if (Terminate) {
        // With the count at zero, a report still on its way closes the player instead of starting
        // another play. Player() is not used here, so stopping does not load the module.
        FLoopCount = 0;
        if (FPlayer)
            FPlayer->Close();
        return;
    }
    TMediaPlayer* player = Player();
    if (!player)
        return;
    // Named as the book wrote it, found on disk ignoring letter case.
    const std::string name = FExpandSourceName(SRC);
    const auto found = FindFileIgnoringCase(name);
    player->Open(found ? *found : name);
    FLoopCount = Loop < 0 ? kEndlessPlays : Loop == 0 ? 1 : Loop;
}

void TBackgroundSound::MediaPlayerNotify(bool success) {
    if (!success || !FPlayer)
        return;
    // Loop 2 runs as: open succeeds, play, count 1; first play ends, play, count 0; second play
    // ends, close.
    if (FLoopCount > 0) {
        FPlayer->Play();
        --FLoopCount;
    } else {
        FPlayer->Close();
    }
}

} // namespace lectorn
