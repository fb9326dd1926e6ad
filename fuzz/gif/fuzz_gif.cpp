// Arbitrary bytes as a GIF: the scan, the full read (on a 256-colour screen for a part of the
// inputs), then every frame shown in turn, a private copy stepped through a loop, and the
// pictures the image lookup takes from a still GIF. The scan and the full read must agree on
// what the file holds. Files of many pixels are only scanned: at their sizes the decoder's
// loops are what a run would measure, not what it would find.
#include "images/gif_image.h"
#include "platform/screen.h"
#include "util/display_palette.h"
#include "util/process_objects.h"

#include <cstddef>
#include <cstdint>

using namespace lectorn;

namespace {

constexpr long long kMaxFuzzPixels = 1 << 20;
std::uint32_t Now = 0;
std::uint32_t FuzzClock() {
    return Now;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TGIFImage::Clock = &FuzzClock;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TMemoryStream stream{std::string(reinterpret_cast<const char*>(data), size)};
    if (size % 3 == 0)
        DisplayPalette =
            std::make_unique<TPaletteEntries>(BuildDisplayPalette(SystemPaletteEntries()));
    TGIFImage image;
    if (image.ScanStream(stream)) {
        const int frames = image.FrameTotal, width = image.Width, height = image.Height;
        long long pixels = (long long)width * height;
        for (const auto& frame : image.Frames)
            pixels += (long long)frame->Width * frame->Height;
        if (pixels <= kMaxFuzzPixels && image.DecodeStream(stream)) {
            if (image.FrameTotal != frames || image.Width != width || image.Height != height)
                __builtin_trap();
            for (int i = 1; i <= image.FrameTotal + 1; ++i)
                image.SetFrameIndex(i);
            image.GetFirstFrameBitmap();
            image.GetFirstFrameMask();
            image.GetViewBitmap();
            auto copy = TGIFImage::CreateCopy(image);
            copy->SetAnimating(true);
            for (int tick = 0; tick < 2 * copy->FrameTotal + 2 && copy->Animating(); ++tick) {
                Now += 50 + copy->StepInterval;
                copy->StepFrame();
            }
        }
    }
    DisplayPalette.reset();
    return 0;
}
