// Finding and loading the sound output module (sound_module.h) on first use.
#pragma once

class QLibrary;

namespace lectorn {

// Loads the module into library from beside the program or the installed module folder;
// false when it is nowhere to be found or cannot be loaded.
bool LoadSoundModule(QLibrary& library);

} // namespace lectorn
