#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace lectorn {

void LoadFontConfiguration() {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return;
    bool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue;
    if (loaded) {
        // Without a cache directory every start would rescan the fonts.
        FcStrList* caches = FcConfigGetCacheDirs(config);
        loaded = caches != nullptr && FcStrListNext(caches) != nullptr;
        if (caches != nullptr)
            FcStrListDone(caches);
    }
    if (!loaded || FcConfigBuildFonts(config) != FcTrue) {
        FcConfigDestroy(config);
        return;
    }
    // The process keeps this configuration for its whole life.
    FcConfigSetCurrent(config);
}

} // namespace lectorn
