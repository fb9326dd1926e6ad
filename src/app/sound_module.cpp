#include "app/sound_module.h"

#include <QSoundEffect>
#include <QUrl>

extern "C" {

__attribute__((visibility("default"))) void* LectornSoundCreate() {
    return new QSoundEffect;
}

__attribute__((visibility("default"))) void LectornSoundPlay(void* player, const char* file) {
    auto* sound = static_cast<QSoundEffect*>(player);
    sound->setSource(QUrl::fromLocalFile(QString::fromUtf8(file)));
    sound->play();
}

__attribute__((visibility("default"))) void LectornSoundDestroy(void* player) {
    delete static_cast<QSoundEffect*>(player);
}
}
