// A GIF picture, still or animated: the frames of the file, the composed picture of the
// current animation state, and the stepping of that state in time with the frame delays.
#pragma once

#include "host/animated_picture.h"
#include "images/gif_frame.h"
#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "util/memory_stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

class TCanvas;

// The image is the document's animation itself: the document's timer steps it while it is
// drawn, and a new frame repaints the rectangle it was last drawn in.
class TGIFImage : public TAnimatedPicture {
public:
    TGIFImage();
    // A private copy of an animated picture for one more image object: it shares the decoded
    // frames, composes on its own and does not animate until switched on.
    static std::unique_ptr<TGIFImage> CreateCopy(const TGIFImage& source);
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;
    ~TGIFImage() override;

    // Loads the bytes of a file or stream and reads them: the scans check the structure and
    // count frames, the full reads decode the pixels. A full read after a scan of the same
    // file or stream reuses the bytes the scan loaded. False (and everything released) on
    // data that is not a usable GIF.
    bool ScanFile(const std::string& fileName);
    bool DecodeFile(const std::string& fileName);
    bool ScanStream(const TMemoryStream& stream);
    bool DecodeStream(const TMemoryStream& stream);
    // Reads the bytes being loaded (the scan or the full read, after ScanOnly).
    virtual bool Parse();

    void SetAnimating(bool on) override;
    bool Animating() const { return FAnimating; }
    // Frame n (1-based; past the last gives the first, below 1 the last) becomes the shown one.
    void SetFrameIndex(int n) override;
    int FrameIndex() const { return FFrameIndex; }
    void SetShown(bool on) { Shown = on; }

    // One animation tick: shows the next frame when the current one's delay has passed.
    // True when a new frame was shown; PlacedRect() (window coordinates of the last draw)
    // must then be repainted.
    bool StepFrame();
    // The document timer's tick: StepFrame, then the repaint of PlacedRect() when the frame
    // changed.
    void Step() override;
    // The rectangle of the last DrawAt, in the coordinates of the canvas it drew on.
    TRect PlacedRect() const {
        return {PlacedLeft, PlacedTop, PlacedLeft + PlacedWidth, PlacedTop + PlacedHeight};
    }

    // Draws the current state stretched to (x, y, w, h) over what the canvas holds: its
    // transparent parts show the page background painted before it, and the view paints
    // through a back buffer of its own, so a new frame shows in one step without flicker.
    void DrawAt(TCanvas& canvas, int x, int y, int w, int h);

    // Frame 1's picture and (only when some frame is transparent) its mask; nil while not
    // loaded or after a scan. Made once and kept.
    const TBitmap* GetFirstFrameBitmap();
    const TBitmap* GetFirstFrameMask();
    // The first frame as the page shows it, transparent pixels in the transparent colour.
    const TBitmap* GetViewBitmap();

    // The composed picture of the current state (alpha 0 where transparent).
    const TBitmap& ComposedPicture() const { return FCompose; }
    // Bytes held for the frames and the composed state, for memory checks.
    std::size_t DecodedBytes() const;

    void ClearFrames();
    void ReleaseAll();

    // The millisecond clock of the animation; tests put a controlled one here.
    static std::uint32_t (*Clock)();

    bool MultiFrame = false;
    bool NotLoaded = true;
    int Width = 0, Height = 0; // logical screen, enlarged to cover every frame
    int FrameTotal = 0;
    int RepeatCount = 1; // plays; 0 forever
    int SpeedPercent = 100;
    bool AnyTransparent = false;
    bool Shown = true;
    int PaletteBits = 0;
    std::array<std::uint8_t, 768> ScreenTable{};
    bool RefillBackground = false;
    int PlacedTop = 0, PlacedLeft = 0, PlacedHeight = 0, PlacedWidth = 0;
    std::vector<std::unique_ptr<TFrame>> Frames; // Frames[0] is frame 1
    int RepeatsDone = 1;
    bool HoldFirstStep = true;
    bool ScanOnly = false;
    std::uint32_t LastStepTime = 0;
    std::uint32_t StepInterval = 0;
    bool PrivateCopy = false;
    // Pixels of the frames read so far, against the limit for all frames together.
    long long FramePixels = 0;
    // The colours of the global table, mapped like a frame's.
    std::shared_ptr<const TGifColors> ScreenColors;

private:
    // Puts the file's bytes in SourceData unless a scan of it left them there.
    bool LoadFile(const std::string& fileName);
    bool Run(bool scanOnly);
    void ShowFrame();
    void DisposeFrame(int n);
    void MakeCompose();
    // The current frame's delay scaled by SpeedPercent: truncated when the animation starts,
    // rounded after each step.
    void UpdateStepInterval(bool rounded);

    bool FAnimating = false;
    int FFrameIndex = 1;
    std::string SourceData;            // bytes of a file while it is read
    std::string_view FSource;          // the bytes being read (SourceData or a stream's)
    std::string FSourceName;           // the file SourceData holds, empty when none
    TBitmap FCompose;                  // composed state; alpha 0 where transparent
    std::vector<std::uint32_t> FSaved; // what a restore-previous frame covers
    int FSavedFor = 0;                 // the frame FSaved belongs to, 0 when none
    std::unique_ptr<TBitmap> FFirstFrameBitmap, FFirstFrameMask, FViewBitmap;
};

} // namespace lectorn
