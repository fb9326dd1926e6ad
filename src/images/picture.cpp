#include "images/picture.h"

#include "images/bmp_check.h"
#include "images/image_loaders.h"
#include "images/jpeg_decoder.h"
#include "images/png_check.h"
#include "platform/files.h"
#include "platform/image_codecs.h"
#include "util/limits.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace lectorn {
namespace {

// Pictures that can read their bytes again, with decoded pixels; they may let them go.
// Single-threaded: decoding happens while painting. Never destroyed: the cache, destroyed at exit
// in an order no file controls, still lets pictures go through it.
std::vector<TStillPicture*>& GDecoded = *new std::vector<TStillPicture*>;
std::size_t GDecodedBytes = 0;
// Several screens of pictures: scrolling back finds them decoded; a whole illustrated book
// is not kept.
std::size_t GBudget = std::size_t(48) << 20;
std::uint64_t GUseClock = 0;

// The bytes read for a header: enough for a JPEG's or a PNG's.
constexpr std::size_t kHeaderBytes = std::size_t(8) << 10;

bool HeaderSize(std::string_view bytes, int& w, int& h) {
    switch (ImageFormatOf(bytes)) {
    case ifBmp:
        return BmpDataIsSound(bytes) && ReadImageSize(bytes, TCodecFormat::Bmp, w, h);
    case ifPng:
        return PngChunksAreSound(bytes, TPngWalk::Header) &&
               ReadImageSize(bytes, TCodecFormat::Png, w, h);
    case ifJpeg:
        if (const auto header = ReadJpegHeader(bytes)) {
            w = header->Width;
            h = header->Height;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The first bytes of a file: enough for the header of a JPEG or PNG.
std::string FilePrefix(const std::string& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), std::streamsize(n));
    bytes.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

} // namespace

std::unique_ptr<TStillPicture> TStillPicture::FromFile(const std::string& fileName) {
    const auto path = FindFileIgnoringCase(fileName);
    if (!path)
        return nullptr;
    // Layout reads a book's every picture: a header is read from the file's start, and only
    // a BMP (checked whole) or a header beyond that start needs the whole file.
    const std::string start = FilePrefix(*path, kHeaderBytes);
    return Sized(start, start.size() < kHeaderBytes,
                 [file = *path] { return ReadFileBytes(file); });
}

std::unique_ptr<TStillPicture> TStillPicture::FromSource(std::string_view start,
                                                         TPictureBytes read) {
    if (!read)
        return nullptr;
    return Sized(start, false, std::move(read));
}

std::unique_ptr<TStillPicture> TStillPicture::Sized(std::string_view start, bool whole,
                                                    TPictureBytes read) {
    int w = 0, h = 0;
    const bool bmp = ImageFormatOf(start) == ifBmp;
    bool found = (whole || !bmp) && HeaderSize(start, w, h);
    if (!found && !whole) {
        const auto bytes = read();
        found = bytes && HeaderSize(*bytes, w, h);
    }
    if (!found || !ImageSizeAllowed(w, h))
        return nullptr;
    std::unique_ptr<TStillPicture> p(new TStillPicture);
    p->FRead = std::move(read);
    p->FWidth = w;
    p->FHeight = h;
    return p;
}

TStillPicture::TStillPicture(std::unique_ptr<TBitmap> pixels) : FPixels(std::move(pixels)) {
    if (FPixels) {
        FWidth = FPixels->Width();
        FHeight = FPixels->Height();
    } else {
        FBroken = true;
    }
}

TStillPicture::~TStillPicture() {
    if (FRead)
        LetGo();
}

std::size_t TStillPicture::DecodedBytes() const {
    return FPixels ? std::size_t(FPixels->Width()) * std::size_t(FPixels->Height()) * 4 : 0;
}

void TStillPicture::LetGo() {
    if (!FPixels)
        return;
    GDecodedBytes -= DecodedBytes();
    FPixels.reset();
    GDecoded.erase(std::remove(GDecoded.begin(), GDecoded.end(), this), GDecoded.end());
}

const TBitmap* TStillPicture::PixelsFor(int drawnWidth, int drawnHeight) {
    FLastUse = ++GUseClock;
    if (!FRead || FBroken)
        return FPixels.get();
    // Only JPEG decodes at a reduced size; other formats always come out whole.
    const int scale =
        JpegScaleFor(FWidth, FHeight, std::max(drawnWidth, 1), std::max(drawnHeight, 1));
    if (FPixels && FScale <= scale)
        return FPixels.get();
    LetGo();
    const auto bytes = FRead();
    std::unique_ptr<TBitmap> pixels =
        bytes ? ToDisplayBitmap(DecodePicture(*bytes, ImageFormatOf(*bytes) == ifJpeg ? scale : 1))
              : nullptr;
    if (!pixels) {
        FBroken = true;
        return nullptr;
    }
    FScale = ImageFormatOf(*bytes) == ifJpeg ? scale : 1;
    FPixels = std::move(pixels);
    GDecoded.push_back(this);
    GDecodedBytes += DecodedBytes();
    KeepWithinBudget();
    return FPixels.get();
}

void TStillPicture::KeepWithinBudget() {
    if (GDecodedBytes <= GBudget)
        return;
    std::vector<TStillPicture*> byAge = GDecoded;
    std::sort(byAge.begin(), byAge.end(), [](const TStillPicture* a, const TStillPicture* b) {
        return a->FLastUse < b->FLastUse;
    });
    for (TStillPicture* p : byAge) {
        if (GDecodedBytes <= GBudget)
            break;
        if (p != this)
            p->LetGo();
    }
}

void TStillPicture::SetDecodedBudget(std::size_t bytes) {
    GBudget = bytes;
}
std::size_t TStillPicture::DecodedBudget() {
    return GBudget;
}
std::size_t TStillPicture::TotalDecodedBytes() {
    return GDecodedBytes;
}

} // namespace lectorn
