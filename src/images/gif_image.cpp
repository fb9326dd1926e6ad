/*
 * Loads a GIF, plays its frames and keeps the current picture composed in FCompose. A scan and a
 * full read both go through Run and Parse; a scan checks structure and counts frames without
 * pixels, and the file's bytes are kept so that the full read can use them. After a full read,
 * each frame change disposes of the old frame, moves FFrameIndex (counted from 1) and draws the
 * new one over what remains. DrawAt only stretches the composed result onto a canvas. Frame
 * rectangles are written to FCompose without clipping, which relies on Parse having enlarged Width
 * and Height to hold them all.
 */
#include "images/gif_image.h"

#include "images/gif_lzw.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "util/limits.h"
#include "util/process_objects.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lectorn {

// Animation reads the time through this pointer, so another clock can be put in its place.
std::uint32_t (*TGIFImage::Clock)() = &TimeGetTime;

TGIFImage::TGIFImage() = default;

TGIFImage::~TGIFImage() = default;

// Shares the decoded rasters and colours with the source but has its own FCompose and frame
// position, so the two can stand at different frames. The copy starts at frame 1 whatever the
// source shows.
std::unique_ptr<TGIFImage> TGIFImage::CreateCopy(const TGIFImage& source) {
    auto copy = std::make_unique<TGIFImage>();
    copy->Width = source.Width;
    copy->Height = source.Height;
    copy->MultiFrame = source.MultiFrame;
    copy->NotLoaded = source.NotLoaded;
    copy->FrameTotal = source.FrameTotal;
    copy->RepeatCount = source.RepeatCount;
    copy->SpeedPercent = source.SpeedPercent;
    copy->AnyTransparent = source.AnyTransparent;
    copy->Shown = source.Shown;
    copy->PaletteBits = source.PaletteBits;
    copy->ScreenTable = source.ScreenTable;
    copy->ScreenColors = source.ScreenColors;
    for (const auto& frame : source.Frames)
        copy->Frames.push_back(std::make_unique<TFrame>(*frame, copy.get()));
    copy->PrivateCopy = true;
    // A copy moves to its second frame at the first step that is due; a freshly loaded image
    // spends that step waiting.
    copy->HoldFirstStep = false;
    // Needs the size and AnyTransparent copied above, and must come before ShowFrame, which draws
    // nothing into an empty FCompose.
    copy->MakeCompose();
    copy->FFrameIndex = 1;
    copy->RepeatsDone = 1;
    if (!copy->NotLoaded && !copy->Frames.empty())
        copy->ShowFrame();
    return copy;
}

bool TGIFImage::ScanFile(const std::string& fileName) {
    return LoadFile(fileName) && Run(true);
}

bool TGIFImage::DecodeFile(const std::string& fileName) {
    return LoadFile(fileName) && Run(false);
}

bool TGIFImage::LoadFile(const std::string& fileName) {
    // A full read right after a scan of the same name finds the bytes still here and does not go
    // to the disk again.
    if (FSourceName != fileName || SourceData.empty()) {
        std::optional<std::string> bytes = ReadFileBytes(fileName);
        if (!bytes) {
            ReleaseAll();
            return false;
        }
        SourceData = std::move(*bytes);
        FSourceName = fileName;
    }
    // FSource is a view into SourceData, so it is set only after the bytes have been moved in.
    FSource = SourceData;
    return true;
}

bool TGIFImage::ScanStream(const TMemoryStream& stream) {
    FSource = stream.Data;
    return Run(true);
}

bool TGIFImage::DecodeStream(const TMemoryStream& stream) {
    FSource = stream.Data;
    return Run(false);
}

// Turns a broken LZW stream or a lack of memory into a plain false, and on any failure releases
// what was half built. FSource is emptied on the way out because the bytes it views may be gone.
bool TGIFImage::Run(bool scanOnly) {
    ScanOnly = scanOnly;
    bool ok = false;
    try {
        ok = Parse();
    } catch (const TGifDamaged&) {
        ok = false;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!scanOnly || !ok) {
        // The bytes are only kept between a scan and the full read that follows it.
        SourceData = std::string();
        FSourceName.clear();
    }
    FSource = {};
    if (!ok)
        ReleaseAll();
    return ok;
}

bool TGIFImage::Parse() {
    ClearFrames();
    const std::string_view data = FSource;
    if (data.size() < 3 || data.substr(0, 3) != "GIF")
        return false;
    // The signature and screen descriptor take 13 bytes; the size stands at 6 and 8, the packed
    // byte at 10.
    if (data.size() < 13)
        return false;
    const int screenWidth = GifWord(data, 6);
    const int screenHeight = GifWord(data, 8);
    if (screenWidth > kMaxImageSide || screenHeight > kMaxImageSide ||
        (long long)screenWidth * screenHeight > kMaxImagePixels)
        return false;
    Width = screenWidth;
    Height = screenHeight;
    const std::uint8_t packed = std::uint8_t(data[10]);
    std::size_t pos = 13;
    ScreenTable.fill(0);
    if (packed & 0x80) {
        PaletteBits = (packed & 7) + 1;
        // A table cut short by the end of the data is taken as far as it goes; the remaining
        // entries stay black from the fill above.
        const std::size_t bytes = std::min<std::size_t>(3u << PaletteBits, data.size() - pos);
        std::memcpy(ScreenTable.data(), data.data() + pos, bytes);
        pos += bytes;
    }
    // Must be ready before the first frame is read, since frames without a local table take a
    // share of it.
    if (!ScanOnly)
        ScreenColors = MapGifColors(ScreenTable);

    TGifControlBlock control{};
    std::string comment;
    while (pos < data.size()) {
        const std::size_t start = pos;
        const std::uint8_t byte = std::uint8_t(data[pos]);
        if (byte == 0x21) {
            if (pos + 1 >= data.size())
                break;
            const std::uint8_t label = std::uint8_t(data[pos + 1]);
            pos += 2;
            if (label == 0xF9) {
                // A cut-off control block ends the reading, but the frames before it are kept.
                if (pos + control.size() > data.size())
                    break;
                std::memcpy(control.data(), data.data() + pos, control.size());
                pos += control.size();
            } else if (label == 0xFE) {
                while (pos < data.size()) {
                    const std::size_t length = std::uint8_t(data[pos++]);
                    if (length == 0)
                        break;
                    const std::size_t take = std::min(length, data.size() - pos);
                    comment.append(data.substr(pos, take));
                    pos += take;
                }
            } else if (label == 0xFF) {
                // From pos the block holds its length, 11 bytes of name, a sub-block length, an
                // id, the repeat count at 14 and 15, and a terminator at 16. Moving on by 16
                // leaves the terminator for SkipSubBlocks.
                if (pos + 17 <= data.size() && data.substr(pos + 1, 8) == "NETSCAPE" &&
                    data.substr(pos + 9, 3) == "2.0") {
                    RepeatCount = GifWord(data, pos + 14);
                    pos += 16;
                }
                // Further sub-blocks (a buffer size, say) are passed like any other's.
                SkipSubBlocks(data, pos);
            } else {
                // Every extension, plain text and the ones without a name here as well, is a
                // run of sub-blocks: passed over, the images after it still show.
                SkipSubBlocks(data, pos);
            }
        } else if (byte == 0x2C) {
            // Frames past the limit are dropped and the earlier ones still play.
            if (FrameTotal >= kMaxGifFrames)
                break;
            auto frame = std::make_unique<TFrame>(this);
            // ReadFrame works on a copy of the position. A false from it ends the reading with the
            // earlier frames kept, whereas TGifDamaged passes up to Run and fails the whole load.
            std::size_t at = pos;
            if (!frame->ReadFrame(data, at, control))
                break;
            FramePixels += (long long)frame->Width * frame->Height;
            pos = at;
            PaletteBits = std::max(PaletteBits, frame->LocalBits);
            AnyTransparent = AnyTransparent || frame->Transparent;
            frame->Comment = std::move(comment);
            comment.clear();
            // A frame reaching past the screen enlarges it: screen width 100 with a frame at Left
            // 80 and Width 40 gives 120.
            Width = std::max(Width, frame->Left + frame->Width);
            Height = std::max(Height, frame->Top + frame->Height);
            Frames.push_back(std::move(frame));
            ++FrameTotal;
            // A control block serves only the next image; without this its delay and transparency
            // would carry over to later ones.
            control.fill(0);
        } else {
            break; // the trailer, or anything unknown
        }
        // A round that did not move forward would repeat forever.
        if (pos == start)
            break;
    }
    // Nothing to show is not a picture.
    if (FrameTotal == 0 || Width == 0 || Height == 0)
        return false;
    // Made after the loop, when the final size and AnyTransparent are known.
    if (!ScanOnly)
        MakeCompose();
    MultiFrame = FrameTotal > 1;
    NotLoaded = false;
    ShowFrame();
    return true;
}

void TGIFImage::MakeCompose() {
    // With any transparent frame the picture carries alpha; otherwise it starts as opaque black.
    // Saved pixels belong to the old picture and are forgotten.
    FCompose = TBitmap(Width, Height, AnyTransparent);
    if (!AnyTransparent)
        FCompose.Fill(clBlack);
    FSaved.clear();
    FSavedFor = 0;
}

void TGIFImage::SetAnimating(bool on) {
    // Turning on what is already on changes nothing, so GifRestart switches off and on again to
    // reset the repeat count and the step time.
    if (on == FAnimating)
        return;
    FAnimating = on;
    RepeatsDone = 1;
    if (on && FrameTotal > 1) {
        UpdateStepInterval(false);
        LastStepTime = Clock();
    }
}

void TGIFImage::UpdateStepInterval(bool rounded) {
    const int speed = std::max(1, SpeedPercent);
    const long long delay = Frames[FFrameIndex - 1]->DelayMs;
    // Delay divided by speed in percent, at least 1 ms: 100 ms at 200 gives 50. Rounding adds half
    // the divisor, so 50 ms at 300 gives 17 instead of 16.
    StepInterval =
        std::uint32_t(std::max<long long>(1, (delay * 100 + (rounded ? speed / 2 : 0)) / speed));
}

void TGIFImage::SetFrameIndex(int n) {
    if (n == FFrameIndex)
        return;
    if (Frames.empty()) {
        FFrameIndex = 1;
        return;
    }
    // The old frame is disposed of before the index changes. An index past the end wraps to 1, one
    // below 1 to the last frame.
    DisposeFrame(FFrameIndex);
    FFrameIndex = n > FrameTotal ? 1 : n < 1 ? FrameTotal : n;
    ShowFrame();
}

void TGIFImage::Step() {
    if (StepFrame() && InvalidateWindowRect)
        InvalidateWindowRect(PlacedRect());
}

bool TGIFImage::StepFrame() {
    if (!FAnimating || NotLoaded || ScanOnly || Frames.empty())
        return false;
    const std::uint32_t now = Clock();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10 ms.
    if (now - LastStepTime < StepInterval)
        return false;
    LastStepTime = now;
    // RepeatsDone starts at 1 for the pass under way, so a RepeatCount of 3 plays three passes and
    // stops with the last frame still showing. A RepeatCount of 0 skips this test and loops
    // without end.
    if (RepeatCount > 0 && FFrameIndex == FrameTotal) {
        if (RepeatsDone >= RepeatCount) {
            FAnimating = false;
            return false;
        }
        ++RepeatsDone;
    }
    bool shown = false;
    // The first due step after a load only renews the interval, so frame 1 stays for a second
    // delay and false is returned as nothing changed.
    if (HoldFirstStep) {
        HoldFirstStep = false;
    } else {
        DisposeFrame(FFrameIndex);
        // With 3 frames the index goes 1, 2, 3 and back to 1.
        FFrameIndex = FFrameIndex % FrameTotal + 1;
        ShowFrame();
        shown = true;
    }
    UpdateStepInterval(true);
    return shown;
}

void TGIFImage::ShowFrame() {
    if (ScanOnly || Frames.empty() || FCompose.Empty())
        return;
    const TFrame& f = *Frames[FFrameIndex - 1];
    RefillBackground = Frames[0]->Disposal <= 1 && FFrameIndex == 1;
    if (!f.Raster || f.Width == 0 || f.Height == 0)
        return;
    // The pixels under this frame are saved before it is drawn, packed at the frame's own width;
    // DisposeFrame puts them back when the frame's time is over.
    if (f.Disposal == 3) {
        FSaved.resize(std::size_t(f.Width) * f.Height);
        for (int y = 0; y < f.Height; ++y)
            std::memcpy(FSaved.data() + std::size_t(y) * f.Width,
                        FCompose.ScanLine(f.Top + y) + f.Left, std::size_t(f.Width) * 4);
        FSavedFor = FFrameIndex;
    }
    const TGifColors& colors = *f.Raster->Colors;
    for (int y = 0; y < f.Height; ++y) {
        std::uint32_t* dst = FCompose.ScanLine(f.Top + y) + f.Left;
        const std::uint8_t* src = f.Raster->Pixels.data() + std::size_t(y) * f.Width;
        if (f.Transparent) {
            // Transparent pixels are left unwritten, which lets the earlier frames show through.
            const std::uint8_t skip = f.TransparentIndex;
            for (int x = 0; x < f.Width; ++x)
                if (src[x] != skip)
                    dst[x] = colors[src[x]];
        } else {
            for (int x = 0; x < f.Width; ++x)
                dst[x] = colors[src[x]];
        }
    }
}

// Undoes frame n as its disposal asks; for 0 and 1 its pixels stay as the ground for the next
// frame.
void TGIFImage::DisposeFrame(int n) {
    if (ScanOnly || n < 1 || n > int(Frames.size()) || FCompose.Empty())
        return;
    const TFrame& f = *Frames[n - 1];
    if (f.Disposal == 2) {
        // Cleared means alpha 0 when the picture has transparency, else opaque black, the same
        // state MakeCompose starts from.
        const std::uint32_t cleared = AnyTransparent ? 0u : 0xFF000000u;
        for (int y = 0; y < f.Height; ++y)
            std::fill_n(FCompose.ScanLine(f.Top + y) + f.Left, f.Width, cleared);
    } else if (f.Disposal == 3 && FSavedFor == n) {
        for (int y = 0; y < f.Height; ++y)
            std::memcpy(FCompose.ScanLine(f.Top + y) + f.Left,
                        FSaved.data() + std::size_t(y) * f.Width, std::size_t(f.Width) * 4);
        FSavedFor = 0;
    }
}

void TGIFImage::DrawAt(TCanvas& canvas, int x, int y, int w, int h) {
    // The place is recorded even when nothing is drawn below.
    PlacedLeft = x;
    PlacedTop = y;
    PlacedWidth = w;
    PlacedHeight = h;
    if (!Shown || NotLoaded || ScanOnly || Frames.empty())
        return;
    canvas.StretchDraw(Rect(x, y, x + w, y + h), FCompose);
}

// Has the size of frame 1 itself, which may be smaller than the screen; GetViewBitmap gives the
// full screen size. The bitmap is kept, so the returned pointer stays good until ReleaseAll or
// destruction.
const TBitmap* TGIFImage::GetFirstFrameBitmap() {
    if (NotLoaded || ScanOnly || Frames.empty())
        return nullptr;
    if (!FFirstFrameBitmap)
        FFirstFrameBitmap = std::make_unique<TBitmap>(Frames[0]->FrameBitmap());
    return FFirstFrameBitmap.get();
}

const TBitmap* TGIFImage::GetFirstFrameMask() {
    if (NotLoaded || ScanOnly || Frames.empty() || !AnyTransparent)
        return nullptr;
    if (!FFirstFrameMask) {
        TBitmap mask = Frames[0]->FrameMask();
        if (mask.Empty()) {
            // Frame 1 is opaque while a later one is not.
            mask = TBitmap(Frames[0]->Width, Frames[0]->Height);
            mask.Fill(clBlack);
        }
        FFirstFrameMask = std::make_unique<TBitmap>(std::move(mask));
    }
    return FFirstFrameMask.get();
}

const TBitmap* TGIFImage::GetViewBitmap() {
    if (NotLoaded || ScanOnly || Frames.empty())
        return nullptr;
    if (!FViewBitmap) {
        const TFrame& f = *Frames[0];
        TBitmap view(Width, Height);
        // Frame 1's transparent colour fills the whole view, mapped to the display palette just as
        // the frame colours were, so that both match on such a display.
        TColor back = clBlack;
        if (f.Transparent) {
            back = f.TransparentRGB;
            if (DisplayPalette)
                back = (*DisplayPalette)[NearestPaletteIndex(*DisplayPalette, back)];
        }
        view.Fill(back);
        if (f.Raster) {
            const TGifColors& colors = *f.Raster->Colors;
            for (int y = 0; y < f.Height; ++y) {
                std::uint32_t* dst = view.ScanLine(f.Top + y) + f.Left;
                const std::uint8_t* src = f.Raster->Pixels.data() + std::size_t(y) * f.Width;
                for (int x = 0; x < f.Width; ++x)
                    if (!f.Transparent || src[x] != f.TransparentIndex)
                        dst[x] = colors[src[x]];
            }
        }
        FViewBitmap = std::make_unique<TBitmap>(std::move(view));
    }
    return FViewBitmap.get();
}

// Four bytes a pixel for the composed and saved pixels, one for each colour index: a 100 by 50
// composed picture counts 20000. Copies share rasters, yet each counts them in full.
std::size_t TGIFImage::DecodedBytes() const {
    std::size_t bytes =
        std::size_t(FCompose.Width()) * FCompose.Height() * 4 + FSaved.capacity() * 4;
    for (const auto& frame : Frames)
        if (frame->Raster)
            bytes += frame->Raster->Pixels.capacity() + sizeof(TFrame) + sizeof(TFrameRaster);
    return bytes;
}

// Resets the playing state to that of a GIF without a repeat block, which plays once. The composed
// picture and the bitmaps made on request are left to ReleaseAll.
void TGIFImage::ClearFrames() {
    NotLoaded = true;
    FramePixels = 0;
    Frames.clear();
    FrameTotal = 0;
    FFrameIndex = 1;
    RepeatCount = 1;
    RepeatsDone = 1;
    HoldFirstStep = true;
    PaletteBits = 0;
    AnyTransparent = false;
    MultiFrame = false;
}

// Colours and rasters are shared, so this gives up only this image's hold; copies made from it go
// on working.
void TGIFImage::ReleaseAll() {
    ClearFrames();
    FFirstFrameBitmap.reset();
    FFirstFrameMask.reset();
    FViewBitmap.reset();
    FCompose = TBitmap();
    FSaved.clear();
    FSavedFor = 0;
    ScreenColors.reset();
}

} // namespace lectorn
