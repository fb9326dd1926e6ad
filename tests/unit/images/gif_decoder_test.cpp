// The GIF decoder's behaviour on small files written for each case: composition, disposal,
// timing, loop counts, interlace, limits and damaged data.
#include "images/gif_image.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "process_state.h"
#include "unit/images/gif_writer.h"
#include "util/display_palette.h"
#include "util/process_objects.h"

#include <gtest/gtest.h>

namespace lectorn {
namespace {

using test::TGifRGB;
using test::TGifWriter;

// Pixel data in the tests indexes this table: 0 is black, 1 red, 2 green, 3 blue. Its four entries
// take 12 bytes in a file, a figure the byte offsets further down depend on.
const std::vector<TGifRGB> kColors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
// Composed pictures hold alpha in the top byte, so opaque black and a transparent pixel are
// different values. Checks on a TBitmap use RGB() and clBlack instead.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                        kBlack = 0xFF000000u, kClear = 0;

std::uint32_t NowMs = 0;
std::uint32_t TestClock() {
    return NowMs;
}

// Animation time stands still unless a test adds to NowMs, because the decoder reads its time
// through TGIFImage::Clock and the fixture points that at TestClock.
class GifDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests leave the time advanced, so each one starts again from the same value.
        NowMs = 1000;
        TGIFImage::Clock = &TestClock;
    }
    // The clock pointer is static and outlives the test, so the real time source has to be put
    // back for whatever runs next.
    void TearDown() override { TGIFImage::Clock = &TimeGetTime; }

    // Scans first and then decodes from the same stream object. A failure in either step gives
    // null, which is why callers assert the result before using it.
    static std::unique_ptr<TGIFImage> Load(const std::string& bytes) {
        auto image = std::make_unique<TGIFImage>();
        TMemoryStream stream{bytes};
        if (!image->ScanStream(stream) || !image->DecodeStream(stream))
            return nullptr;
        return image;
    }
    static std::uint32_t At(const TGIFImage& image, int x, int y) {
        return image.ComposedPicture().ScanLine(y)[x];
    }
    // Copies the row out as composed for the current frame, so a later step or SetFrameIndex
    // doesn't change the values already returned.
    static std::vector<std::uint32_t> Row(const TGIFImage& image, int y) {
        const std::uint32_t* row = image.ComposedPicture().ScanLine(y);
        return {row, row + image.Width};
    }
};

TEST_F(GifDecoder, SingleTransparentFrameGivesPictureAndMask) {
    // Control takes the disposal, the delay and the transparent colour's index, so index 0 is
    // transparent here and the left pixel has no colour of its own.
    const auto image =
        Load(TGifWriter(2, 1, kColors).Control(0, 0, 0).Image(0, 0, 2, 1, {0, 1}).Finish());
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->MultiFrame);
    EXPECT_TRUE(image->AnyTransparent);
    const TBitmap* picture = image->GetFirstFrameBitmap();
    const TBitmap* mask = image->GetFirstFrameMask();
    ASSERT_TRUE(picture && mask);
    EXPECT_EQ(picture->Pixel(0, 0), clBlack); // transparent pixels are black
    EXPECT_EQ(picture->Pixel(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(mask->Pixel(0, 0), clWhite);
    EXPECT_EQ(mask->Pixel(1, 0), clBlack);
    // The composed picture marks the same pixel by zero alpha, where the plain bitmap needs the
    // mask to tell it from real black.
    EXPECT_EQ(Row(*image, 0), (std::vector<std::uint32_t>{kClear, kRed}));
}

TEST_F(GifDecoder, OpaqueSingleFrameHasNoMask) {
    const auto image = Load(TGifWriter(1, 1, kColors).Image(0, 0, 1, 1, {2}).Finish());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetFirstFrameMask(), nullptr);
    EXPECT_EQ(image->GetFirstFrameBitmap()->Pixel(0, 0), RGB(0, 255, 0));
}

TEST_F(GifDecoder, TwoFramesAnimateWithTheirDelays) {
    const auto image = Load(TGifWriter(1, 1, kColors)
                                .Loops(0)
                                .Control(1, 10)
                                .Image(0, 0, 1, 1, {1})
                                .Control(1, 30)
                                .Image(0, 0, 1, 1, {2})
                                .Finish());
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->MultiFrame);
    // Stepping is tested on a copy because a loaded image spends its first due step on clearing
    // HoldFirstStep.
    const auto copy = TGIFImage::CreateCopy(*image);
    EXPECT_TRUE(copy->PrivateCopy);
    EXPECT_FALSE(copy->Animating());
    copy->SetAnimating(true);
    // Delays are stored in hundredths of a second, so 10 becomes 100 ms and the 30 of the second
    // frame becomes 300 ms.
    EXPECT_EQ(copy->StepInterval, 100u);
    EXPECT_EQ(At(*copy, 0, 0), kRed);
    // One millisecond short of the interval must not step; the frame changes when exactly 100 ms
    // have passed.
    NowMs += 99;
    EXPECT_FALSE(copy->StepFrame());
    NowMs += 1;
    EXPECT_TRUE(copy->StepFrame());
    EXPECT_EQ(copy->FrameIndex(), 2);
    EXPECT_EQ(At(*copy, 0, 0), kGreen);
    EXPECT_EQ(copy->StepInterval, 300u);
    // The original is unchanged by its copy's steps.
    EXPECT_EQ(At(*image, 0, 0), kRed);
    // SpeedPercent 200 halves the interval, rounded to the nearest millisecond.
    copy->SpeedPercent = 200;
    // The new speed does not shorten the wait already running, which is still 300 ms. It shows in
    // the interval set by this step: back on frame 1, 100 ms at 200 percent gives 50.
    NowMs += 300;
    EXPECT_TRUE(copy->StepFrame());
    EXPECT_EQ(copy->StepInterval, 50u);
    // A speed of 0 is taken as 1 percent rather than dividing by it.
    copy->SpeedPercent = 0;
    NowMs += 50;
    EXPECT_TRUE(copy->StepFrame());
    // Frame 2 lasts 300 ms, and at 1 percent that is 300 * 100 / 1 = 30000.
    EXPECT_EQ(copy->StepInterval, 30000u);
}

TEST_F(GifDecoder, TheCachedImageHoldsItsFirstStep) {
    const auto image = Load(TGifWriter(1, 1, kColors)
                                .Control(1, 0)
                                .Image(0, 0, 1, 1, {1})
                                .Image(0, 0, 1, 1, {2})
                                .Finish());
    ASSERT_TRUE(image);
    image->SetAnimating(true);
    // Far more than the zero delay needs, so the false result below comes from the hold and not
    // from the clock.
    NowMs += 50;
    EXPECT_FALSE(image->StepFrame()); // only clears HoldFirstStep
    EXPECT_EQ(image->FrameIndex(), 1);
    NowMs += 50;
    EXPECT_TRUE(image->StepFrame());
    EXPECT_EQ(image->FrameIndex(), 2);
}

// Plays an animation of `frames` frames with zero delays on 50 ms ticks and returns the frame
// index after each tick until it stops or `ticks` pass.
std::vector<int> Play(TGIFImage& image, int ticks) {
    // The starting frame is not recorded, so a list begins with the frame after the first tick.
    // The tick that ends the animation is recorded too, which gives the repeated 2 at the end of a
    // finite run.
    std::vector<int> seen;
    image.SetAnimating(true);
    for (int i = 0; i < ticks && image.Animating(); ++i) {
        NowMs += 50;
        image.StepFrame();
        seen.push_back(image.FrameIndex());
    }
    return seen;
}

TEST_F(GifDecoder, LoopCounts) {
    auto file = [](int loops) {
        TGifWriter w(1, 1, kColors);
        // A negative count leaves the loop extension out of the file altogether, which differs
        // from a count of 0.
        if (loops >= 0)
            w.Loops(loops);
        return w.Control(1, 0).Image(0, 0, 1, 1, {1}).Image(0, 0, 1, 1, {2}).Finish();
    };
    struct Case {
        int Loops;
        std::vector<int> Frames;
    };
    const Case cases[] = {
        {-1, {2, 2}},                  // no extension: once, then stays on the last frame
        {3, {2, 1, 2, 1, 2, 2}},       // three plays
        {0, {2, 1, 2, 1, 2, 1, 2, 1}}, // forever
    };
    for (const Case& c : cases) {
        const auto image = Load(file(c.Loops));
        ASSERT_TRUE(image);
        // Without the copy, the held first step would use up a tick and put an extra 1 at the
        // front of each list.
        const auto copy = TGIFImage::CreateCopy(*image);
        EXPECT_EQ(copy->RepeatCount, c.Loops < 0 ? 1 : c.Loops);
        // Eight ticks are more than the finite cases need, so they stop by themselves; only the
        // endless one is cut off by the limit.
        EXPECT_EQ(Play(*copy, 8), c.Frames) << "loops " << c.Loops;
        EXPECT_EQ(copy->Animating(), c.Loops == 0);
    }
}

TEST_F(GifDecoder, ZeroDelayAdvancesAtTheNextTick) {
    const auto image = Load(
        TGifWriter(1, 1, kColors).Loops(0).Image(0, 0, 1, 1, {1}).Image(0, 0, 1, 1, {2}).Finish());
    ASSERT_TRUE(image);
    const auto copy = TGIFImage::CreateCopy(*image);
    copy->SetAnimating(true);
    // A zero delay becomes an interval of 1 ms, so any later tick finds the step due.
    EXPECT_EQ(copy->StepInterval, 1u);
    NowMs += 50;
    EXPECT_TRUE(copy->StepFrame());
    NowMs += 50;
    EXPECT_TRUE(copy->StepFrame());
    EXPECT_EQ(copy->FrameIndex(), 1);
}

TEST_F(GifDecoder, RestoreToBackground) {
    // Opaque: the frame's area turns black. Transparent: it turns transparent.
    for (const bool transparent : {false, true}) {
        TGifWriter w(2, 1, kColors);
        w.Control(0, 0, transparent ? 3 : -1).Image(0, 0, 2, 1, {1, 1});
        w.Control(2, 0, transparent ? 3 : -1).Image(1, 0, 1, 1, {2});
        // Blue is index 3, the transparent index in the second round. There this frame paints
        // nothing and the red of frame 1 stays visible.
        w.Control(0, 0, transparent ? 3 : -1).Image(0, 0, 1, 1, {3});
        const auto image = Load(w.Finish());
        ASSERT_TRUE(image);
        // Frame indices count from 1. Disposal 2 takes effect only when the next frame is
        // composed, so the green pixel is still there at index 2.
        image->SetFrameIndex(2);
        EXPECT_EQ(Row(*image, 0), (std::vector<std::uint32_t>{kRed, kGreen}));
        image->SetFrameIndex(3);
        const std::uint32_t restored = transparent ? kClear : kBlack;
        const std::uint32_t third = transparent ? kRed : kBlue;
        EXPECT_EQ(Row(*image, 0), (std::vector<std::uint32_t>{third, restored}))
            << "transparent " << transparent;
    }
}

TEST_F(GifDecoder, RestorePreviousPutsBackWhatTheFrameCovered) {
    TGifWriter w(2, 1, kColors);
    w.Control(1, 0).Image(0, 0, 2, 1, {1, 1});
    // Disposal 3: once this frame has been shown, the left pixel goes back to the red beneath it
    // before blue is drawn on the right.
    w.Control(3, 0).Image(0, 0, 1, 1, {2});
    w.Control(1, 0).Image(1, 0, 1, 1, {3});
    const auto image = Load(w.Finish());
    ASSERT_TRUE(image);
    image->SetFrameIndex(2);
    EXPECT_EQ(Row(*image, 0), (std::vector<std::uint32_t>{kGreen, kRed}));
    image->SetFrameIndex(3);
    EXPECT_EQ(Row(*image, 0), (std::vector<std::uint32_t>{kRed, kBlue}));
}

TEST_F(GifDecoder, InterlacedRowsLandInPassOrder) {
    // Height 3 comes in the order rows 0, 2, 1 (passes 1, 3 and 4).
    std::string bytes = TGifWriter(1, 3, kColors).Image(0, 0, 1, 3, {1, 2, 3}, {}, false).Finish();
    // Mark the same stream interlaced: the data is then read as rows 0, 2, 1.
    bytes[13 + 12 + 9] = char(bytes[13 + 12 + 9] | 0x40);
    auto image = Load(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(At(*image, 0, 0), kRed);
    EXPECT_EQ(At(*image, 0, 2), kGreen);
    EXPECT_EQ(At(*image, 0, 1), kBlue);
    // And an interlaced write of 16 rows reads back in place.
    std::vector<int> pixels;
    // Sixteen rows are enough to use all four passes, whereas a height of 3 has no row for the
    // second one.
    for (int y = 0; y < 16; ++y)
        pixels.push_back(y % 4);
    image = Load(TGifWriter(1, 16, kColors).Image(0, 0, 1, 16, pixels, {}, true).Finish());
    ASSERT_TRUE(image);
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(At(*image, 0, y),
                  std::vector<std::uint32_t>({kBlack, kRed, kGreen, kBlue})[y % 4]);
}

// The frame starts at 10 and is 20 wide and high, so the screen grows from 16 to 30. The corner it
// doesn't cover is opaque black, as nothing in the file is transparent.
TEST_F(GifDecoder, FramesBeyondTheScreenEnlargeIt) {
    const auto image =
        Load(TGifWriter(16, 16, kColors).Image(10, 10, 20, 20, std::vector<int>(400, 1)).Finish());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, 30);
    EXPECT_EQ(image->Height, 30);
    EXPECT_EQ(At(*image, 29, 29), kRed);
    EXPECT_EQ(At(*image, 0, 0), kBlack);
}

TEST_F(GifDecoder, DamagedOrEmptyDataFailsToLoad) {
    const std::string good = TGifWriter(1, 1, kColors).Image(0, 0, 1, 1, {1}).Finish();
    std::string codeSize12 = good;
    // This is the code size byte, which follows the 10 bytes of the image descriptor.
    codeSize12[13 + 12 + 10] = 12;
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"code size 12", codeSize12},
        {"not a GIF", "BM" + good.substr(2)},
        {"no frames", TGifWriter(1, 1, kColors).Finish()},
        {"header only", good.substr(0, 10)},
        {"screen over the side limit",
         TGifWriter(20000, 1, kColors).Image(0, 0, 1, 1, {1}).Finish()},
        {"frame alone over the limits",
         TGifWriter(1, 1, kColors).Image(0, 0, 9000, 9000, {}).Finish()},
    };
    for (const auto& c : cases) {
        // Load would discard the image on failure, and the state it is left in is what the checks
        // below look at.
        auto image = std::make_unique<TGIFImage>();
        TMemoryStream stream{c.Bytes};
        // Either step may be the one that refuses the data; decoding is not tried when the scan
        // has already failed.
        EXPECT_FALSE(image->ScanStream(stream) && image->DecodeStream(stream)) << c.Name;
        EXPECT_TRUE(image->NotLoaded) << c.Name;
        EXPECT_EQ(image->GetFirstFrameBitmap(), nullptr) << c.Name;
    }
}

// The third frame would reach x = 60001. It ends the reading, so the valid fourth frame is dropped
// as well, and the screen keeps its width of 1 because a refused frame doesn't enlarge it.
TEST_F(GifDecoder, ReadingStopsAtAFrameOverTheLimits) {
    TGifWriter w(1, 1, kColors);
    w.Image(0, 0, 1, 1, {1})
        .Image(0, 0, 1, 1, {2})
        .Image(60000, 0, 1, 1, {3})
        .Image(0, 0, 1, 1, {3});
    const auto image = Load(w.Finish());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameTotal, 2);
    EXPECT_EQ(image->Width, 1);
}

TEST_F(GifDecoder, ReadingStopsWhereAllFramesTogetherPassTheLimit) {
    // Each frame claims 64 million pixels from a few bytes; the scan counts them as the full
    // read would, so no pixel is allocated here.
    TGifWriter w(8000, 8000, kColors);
    for (int i = 0; i < 4; ++i)
        w.Image(0, 0, 8000, 8000, {1});
    // Only the scan is run, since Load would go on to decode. Two frames make 128 million pixels
    // and are kept; a third would make 192 million.
    TGIFImage image;
    const std::string bytes = w.Finish();
    ASSERT_TRUE(image.ScanStream(TMemoryStream{bytes}));
    EXPECT_EQ(image.FrameTotal, 2);
}

TEST_F(GifDecoder, TruncatedDataKeepsWhatWasRead) {
    const std::vector<int> pixels(64, 2);
    // The cut below falls after 13 bytes of header and screen, 12 of palette, 8 of control block,
    // 10 of image descriptor, the code size, one block length and 12 bytes of data. The second
    // frame is lost entirely.
    const std::string full = TGifWriter(8, 8, kColors)
                                 .Control(0, 0, 0)
                                 .Image(0, 0, 8, 8, pixels)
                                 .Image(0, 0, 8, 8, pixels)
                                 .Finish();
    // Cut inside the first frame's data: that frame keeps its first rows, the rest is opaque.
    const auto image = Load(full.substr(0, 13 + 12 + 8 + 10 + 1 + 1 + 12));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameTotal, 1);
    EXPECT_EQ(At(*image, 0, 0), kGreen);
    // Only the alpha of the last pixel is checked. Index 0 is transparent in this file, yet rows
    // that never arrived must not come out clear.
    EXPECT_EQ(image->ComposedPicture().ScanLine(7)[7] >> 24, 0xFFu);
}

TEST_F(GifDecoder, The257thFrameIsIgnored) {
    TGifWriter w(1, 1, kColors);
    // The extra frame is the only blue one, so red at index 256 shows that it neither was added
    // nor replaced the last one kept.
    for (int i = 0; i < 257; ++i)
        w.Image(0, 0, 1, 1, {i == 256 ? 3 : 1});
    const auto image = Load(w.Finish());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameTotal, 256);
    image->SetFrameIndex(256);
    EXPECT_EQ(At(*image, 0, 0), kRed);
}

// Neighbouring comments are joined in order, and the text starts afresh after each frame. The 300
// characters exceed the 255 bytes a GIF data block can hold, so they must be put together from
// more than one.
TEST_F(GifDecoder, CommentsGoToTheFrameAfterThem) {
    const auto image = Load(TGifWriter(1, 1, kColors)
                                .Comment("first ")
                                .Comment("frame")
                                .Image(0, 0, 1, 1, {1})
                                .Comment(std::string(300, 'x'))
                                .Image(0, 0, 1, 1, {1})
                                .Finish());
    ASSERT_TRUE(image);
    // Frames counts from 0, unlike FrameIndex and SetFrameIndex.
    EXPECT_EQ(image->Frames[0]->Comment, "first frame");
    EXPECT_EQ(image->Frames[1]->Comment, std::string(300, 'x'));
}

TEST_F(GifDecoder, ColoursMapToTheDisplayPaletteOnA256ColourScreen) {
    // Declared before the image so that the 256-colour screen is in place while the file is loaded
    // and composed.
    const test::T256ColourScreen screen;
    const auto image =
        Load(TGifWriter(1, 1, {{250, 10, 10}, {1, 2, 3}}).Image(0, 0, 1, 1, {0}).Finish());
    ASSERT_TRUE(image);
    // The file's colour is 250, 10, 10, which would read 0xFFFA0A0A if it were not mapped.
    EXPECT_EQ(At(*image, 0, 0), kRed); // the palette's pure red is nearest
}

TEST_F(GifDecoder, ViewBitmapShowsTheFirstFrameOverItsTransparentColour) {
    const auto image = Load(TGifWriter(2, 1, kColors)
                                .Control(0, 0, 2)
                                .Image(0, 0, 2, 1, {2, 1})
                                .Image(0, 0, 1, 1, {3})
                                .Finish());
    ASSERT_TRUE(image);
    const TBitmap* view = image->GetViewBitmap();
    ASSERT_TRUE(view);
    // This pixel is transparent, but the view gives it the palette's colour for that index, where
    // GetFirstFrameBitmap would give black.
    EXPECT_EQ(view->Pixel(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(view->Pixel(1, 0), RGB(255, 0, 0));
    // A first frame away from the corner keeps its place on the screen.
    const auto offset = Load(TGifWriter(3, 1, kColors).Image(2, 0, 1, 1, {3}).Finish());
    ASSERT_TRUE(offset);
    const TBitmap* shown = offset->GetViewBitmap();
    // The view has the width of the screen, not that of the one-pixel frame, and what the frame
    // leaves uncovered is black.
    ASSERT_EQ(shown->Width(), 3);
    EXPECT_EQ(shown->Pixel(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(shown->Pixel(0, 0), clBlack);
}

TEST_F(GifDecoder, CopiesShareTheDecodedFrames) {
    const auto image = Load(TGifWriter(4, 4, kColors)
                                .Image(0, 0, 4, 4, std::vector<int>(16, 1))
                                .Image(0, 0, 1, 1, {2})
                                .Finish());
    ASSERT_TRUE(image);
    const auto copy = TGIFImage::CreateCopy(*image);
    EXPECT_EQ(copy->Frames[0]->Raster, image->Frames[0]->Raster);
    // Each image keeps its own position and composed picture, so moving the copy to frame 2 leaves
    // the other on frame 1.
    copy->SetFrameIndex(2);
    EXPECT_EQ(At(*copy, 0, 0), kGreen);
    EXPECT_EQ(At(*image, 0, 0), kRed);
}

} // namespace
} // namespace lectorn
