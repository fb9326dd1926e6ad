/*
 * Reports the colour depth, trying the environment, then the primary screen, then a fixed 24, and
 * supplies a constant palette.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

namespace lectorn {

int ScreenBitsPerPixel() {
    if (const char* env = std::getenv("LECTORN_SCREEN_DEPTH")) {
        // atoi gives 0 for text that is not a number, so such a setting is ignored.
        const int depth = std::atoi(env);
        if (depth > 0)
            return depth;
    }
    // qGuiApp is null until the application object exists.
    if (qGuiApp) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return screen->depth();
    }
    return 24;
}

std::array<TColor, 20> SystemPaletteEntries() {
    return {RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
            RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
            RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
            RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
            RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
}

} // namespace lectorn
