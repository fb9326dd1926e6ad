#include "app/sound_module_loader.h"

#include "app/sound_module.h"

#include <QCoreApplication>
#include <QLibrary>

namespace lectorn {

bool LoadSoundModule(QLibrary& library) {
    const QString dir = QCoreApplication::applicationDirPath();
    // Beside the program in the build tree; in the module folder of an installed tree,
    // wherever that tree was moved.
    for (const QString& path :
         {dir + "/" + kSoundModuleName, dir + "/../" LECTORN_MODULE_SUBDIR "/" + kSoundModuleName,
          QString(LECTORN_MODULE_DIR "/") + kSoundModuleName}) {
        library.setFileName(path);
        if (library.load())
            return true;
    }
    return false;
}

} // namespace lectorn
