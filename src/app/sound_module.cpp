#include "app/sound_module.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace {

// Qt's GStreamer backend crashes while it creates a player on a system without GStreamer's
// base plugins; the FFmpeg backend ships with Qt Multimedia itself. A backend the user chose
// is kept. Runs before the module makes its first Qt Multimedia object.
void ChooseBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// QMediaPlayer with the reader's notifications: one per finished open or play.
class TMediaPlayer : public QObject {
public:
    TMediaPlayer(TLectornMediaNotify notify, void* context) : FNotify(notify), FContext(context) {
        FPlayer.setAudioOutput(&FOutput);
        connect(&FPlayer, &QMediaPlayer::mediaStatusChanged, this,
                [this](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::InvalidMedia)
                        Report(false);
                    else if ((status == QMediaPlayer::LoadedMedia && FWaiting == kOpen) ||
                             (status == QMediaPlayer::EndOfMedia && FWaiting == kPlay))
                        Report(true);
                });
        connect(&FPlayer, &QMediaPlayer::errorOccurred, this, [this] { Report(false); });
    }

    void Open(const char* file) {
        Close();
        FWaiting = kOpen;
        // Without a sound device the backend's renderer fails as it plays: nothing to open.
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            Report(false);
            return;
        }
        FPlayer.setSource(QUrl::fromLocalFile(QString::fromUtf8(file)));
        // A backend may have finished opening inside the call.
        if (FPlayer.mediaStatus() == QMediaPlayer::LoadedMedia)
            Report(true);
    }
    void Play() {
        FWaiting = kPlay;
        FPlayer.setPosition(0);
        FPlayer.play();
    }
    void Close() {
        ++FGeneration;
        FWaiting = kNothing;
        FPlayer.stop();
        FPlayer.setSource(QUrl());
    }

private:
    enum TWaiting { kNothing, kOpen, kPlay };

    // Once per open or play, queued so the owner may open, play or close from its handler.
    void Report(bool success) {
        if (FWaiting == kNothing)
            return;
        FWaiting = kNothing;
        const unsigned generation = FGeneration;
        QMetaObject::invokeMethod(
            this,
            [this, generation, success] {
                if (generation == FGeneration)
                    FNotify(FContext, success ? 1 : 0);
            },
            Qt::QueuedConnection);
    }

    TLectornMediaNotify FNotify;
    void* FContext;
    QMediaPlayer FPlayer;
    QAudioOutput FOutput;
    unsigned FGeneration = 0;
    TWaiting FWaiting = kNothing;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) void* LectornSoundCreate() {
    ChooseBackend();
    return new QSoundEffect;
}

__attribute__((visibility("default"))) void LectornSoundPlay(void* player, const char* file) {
    // Without a sound device there is nothing to play, and Qt's sample loader, started by
    // setSource, can still be running on its own thread when the player is destroyed.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    auto* sound = static_cast<QSoundEffect*>(player);
    sound->setSource(QUrl::fromLocalFile(QString::fromUtf8(file)));
    sound->play();
}

__attribute__((visibility("default"))) void LectornSoundDestroy(void* player) {
    delete static_cast<QSoundEffect*>(player);
}

__attribute__((visibility("default"))) void* LectornMediaCreate(TLectornMediaNotify notify,
                                                                void* context) {
    ChooseBackend();
    return new TMediaPlayer(notify, context);
}

__attribute__((visibility("default"))) void LectornMediaOpen(void* player, const char* file) {
    static_cast<TMediaPlayer*>(player)->Open(file);
}

__attribute__((visibility("default"))) void LectornMediaPlay(void* player) {
    static_cast<TMediaPlayer*>(player)->Play();
}

__attribute__((visibility("default"))) void LectornMediaClose(void* player) {
    static_cast<TMediaPlayer*>(player)->Close();
}

__attribute__((visibility("default"))) void LectornMediaDestroy(void* player) {
    delete static_cast<TMediaPlayer*>(player);
}
}
