// The process-wide objects every document shares: screen depth and palette, the placeholder
// pictures, the program's cursors and the deferred-image stream. Created once by
// StartupProcessObjects after the GUI application exists, destroyed by ShutdownProcessObjects.
#pragma once

#include "platform/bitmap.h"
#include "util/display_palette.h"
#include "util/memory_stream.h"

#include <memory>

namespace lectorn {

// Colour depth of the screen rounded to 4, 8 or 24.
extern int ScreenColorDepth;
// Only on 8-bit screens.
extern std::unique_ptr<TPaletteEntries> DisplayPalette;
// A globe: an image while images are off or deferred.
extern std::unique_ptr<TBitmap> PendingImageBitmap;
// A yellow rounded square with "!": an image that failed to load.
extern std::unique_ptr<TBitmap> MissingImageBitmap;
// Black where MissingImageBitmap is opaque, white at its rounded corners.
extern std::unique_ptr<TBitmap> MissingImageMask;
// Its identity alone means "not available yet" when an image-request handler returns it.
extern std::unique_ptr<TMemoryStream> DeferStream;

// Screen cursor slots installed at start-up.
constexpr int kHandCursor = 1;  // over links
constexpr int kIBeamCursor = 2; // over text

void StartupProcessObjects();
void ShutdownProcessObjects();

// Start-up and shut-down bracketed by a scope (main and test programs).
class TProcessObjectsScope {
public:
    TProcessObjectsScope() { StartupProcessObjects(); }
    ~TProcessObjectsScope() { ShutdownProcessObjects(); }
    TProcessObjectsScope(const TProcessObjectsScope&) = delete;
    TProcessObjectsScope& operator=(const TProcessObjectsScope&) = delete;
};

} // namespace lectorn
