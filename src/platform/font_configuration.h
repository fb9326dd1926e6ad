// Loading the system's font configuration.
#pragma once

namespace lectorn {

// Loads the font configuration (FONTCONFIG_FILE or the system's) and its font list as the
// process's current one, before the GUI library asks for it. The library's own start-up
// also parses every file of the configuration template directory, only to describe them to
// listing tools: a fifth of a short run. Falls back to the library's own start-up when the
// configuration cannot be loaded or names no cache directory. Call before the application
// object is built.
void LoadFontConfiguration();

} // namespace lectorn
