// A still picture as the cache holds it. A book's pictures are not all kept decoded: the size
// comes from the picture's header when it is fetched for layout, the pixels are decoded when it
// is first drawn (at the drawn size where the decoder can scale), and decoded pixels beyond a
// budget are let go for the pictures drawn longest ago, to be decoded again, their bytes read
// again from where they came, when they come back into view.
#pragma once

#include "images/gif_entry.h"
#include "images/image_format.h"
#include "platform/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lectorn {

// Reads a picture's bytes whole, each time its pixels are decoded; none when they are gone.
using TPictureBytes = std::function<std::optional<std::string>()>;

class TStillPicture {
public:
    // From a BMP, JPEG or PNG file, reading only its header; nullptr when the file is missing,
    // of another format, broken before its size or beyond the limits.
    static std::unique_ptr<TStillPicture> FromFile(const std::string& fileName);
    // The same from bytes kept elsewhere (an entry of a book's container): start is the
    // picture's beginning, or all of it; read gives the whole when start does not hold the
    // header, and at every decode.
    static std::unique_ptr<TStillPicture> FromSource(std::string_view start, TPictureBytes read);
    // A picture decoded already (masked pictures, stream answers, GIF frames), held whole.
    explicit TStillPicture(std::unique_ptr<TBitmap> pixels);
    ~TStillPicture();
    TStillPicture(const TStillPicture&) = delete;
    TStillPicture& operator=(const TStillPicture&) = delete;

    // The natural size.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // Pixels to draw at drawnWidth x drawnHeight, converted for the screen: decoded when needed,
    // possibly smaller than the natural size but never smaller than the drawn size.
    // nullptr when the data turns out to be broken (the caller draws the placeholder).
    const TBitmap* PixelsFor(int drawnWidth, int drawnHeight);
    // The pixels at the natural size.
    const TBitmap* FullPixels() { return PixelsFor(FWidth, FHeight); }
    // Decoding was tried and failed.
    bool Broken() const { return FBroken; }
    bool Decoded() const { return FPixels != nullptr; }
    std::size_t DecodedBytes() const;

    // Decoded pixels kept for the pictures that can read their bytes again, all together.
    static void SetDecodedBudget(std::size_t bytes);
    static std::size_t DecodedBudget();
    static std::size_t TotalDecodedBytes();

private:
    TStillPicture() = default;
    static std::unique_ptr<TStillPicture> Sized(std::string_view start, bool whole,
                                                TPictureBytes read);
    void LetGo();
    void KeepWithinBudget();

    TPictureBytes FRead; // none when held whole
    int FWidth = 0, FHeight = 0;
    std::unique_ptr<TBitmap> FPixels;
    int FScale = 1; // FPixels is the picture reduced by this
    bool FBroken = false;
    std::uint64_t FLastUse = 0;
};

// What the cache holds and images show: a still picture or an animated GIF, with the
// transparency mask (white transparent) when one was made or the GIF has one.
class TPicture {
public:
    std::unique_ptr<TStillPicture> Still;
    TGifPtr Animated;
    std::unique_ptr<TBitmap> Mask;
};

} // namespace lectorn
