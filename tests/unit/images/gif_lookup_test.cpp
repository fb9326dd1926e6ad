// GIFs through the image lookup: a still GIF becomes a plain picture with the mask of its
// transparent colour, an animated one stays a GIF, from files and from handler streams alike.
#include "images/fetch_image.h"
#include "images/gif_image.h"
#include "images/picture.h"
#include "platform/canvas.h"
#include "platform/clock.h"

#include "image_fixtures.h"
#include "unit/images/gif_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lectorn {
namespace {

using test::TGifRGB;
using test::TGifWriter;

const std::vector<TGifRGB> kColors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

class GifLookup : public ::testing::Test {
protected:
    void SetUp() override { ImageCache.Clear(); }
    void TearDown() override { ImageCache.Clear(); }
    std::u32string File(const std::string& name, const std::string& bytes) {
        const std::string path = Temp.Write(name, bytes);
        return std::u32string(path.begin(), path.end());
    }
    test::TTempFolder Temp;
};

const std::string kStill =
    TGifWriter(2, 1, kColors).Control(0, 0, 0).Image(0, 0, 2, 1, {0, 1}).Finish();
const std::string kAnimated = TGifWriter(2, 1, kColors)
                                  .Control(1, 10)
                                  .Image(0, 0, 2, 1, {1, 1})
                                  .Image(0, 0, 1, 1, {2})
                                  .Finish();

TEST_F(GifLookup, AStillGifIsAPictureWithTheMaskOfItsTransparentColour) {
    const TFetchedPicture r = FetchImage(File("still.GIF", kStill), TTranspKind::Opaque, nullptr);
    ASSERT_TRUE(r.Picture && r.Picture->Still);
    EXPECT_FALSE(r.Picture->Animated);
    EXPECT_EQ(TTranspKind(r.TranspKind), TTranspKind::GifColor);
    ASSERT_TRUE(r.Picture->Mask);
    EXPECT_EQ(r.Picture->Mask->Pixel(0, 0), clWhite);
    EXPECT_EQ(r.Picture->Mask->Pixel(1, 0), clBlack);
    const TBitmap* pixels = r.Picture->Still->FullPixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->Pixel(1, 0), RGB(255, 0, 0));
}

TEST_F(GifLookup, AnAnimatedGifStaysAGifFromFilesAndStreams) {
    const TFetchedPicture file =
        FetchImage(File("anim.gif", kAnimated), TTranspKind::Opaque, nullptr);
    ASSERT_TRUE(file.Picture && file.Picture->Animated);
    EXPECT_FALSE(file.Picture->Mask);
    EXPECT_EQ(GifScreenWidth(*file.Picture->Animated), 2);
    EXPECT_EQ(file.Picture->Animated->FrameTotal, 2);
    // Nothing is drawn until an image object draws it.
    EXPECT_FALSE(file.Picture->Animated->Shown);

    TMemoryStream stream{kAnimated};
    const TImageRequestHandler handler = [&](const std::string&, TMemoryStream*& s) {
        s = &stream;
    };
    const TFetchedPicture fromStream = FetchImage(U"a.gif", TTranspKind::Opaque, &handler);
    ASSERT_TRUE(fromStream.Picture && fromStream.Picture->Animated);
    const TGifPtr copy = GifCreateCopy(*fromStream.Picture->Animated);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->PrivateCopy);
}

TEST_F(GifLookup, TheFullReadUsesTheBytesTheScanRead) {
    const std::u32string name = File("once.gif", kAnimated);
    const std::string path(name.begin(), name.end());
    TGIFImage image;
    ASSERT_TRUE(image.ScanFile(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(image.DecodeFile(path));
    EXPECT_EQ(image.FrameTotal, 2);
    // Another decode has nothing left to reuse.
    EXPECT_FALSE(image.DecodeFile(path));
}

TEST_F(GifLookup, AFailedFullReadDropsTheUnusedEntries) {
    const std::u32string kept = File("kept.gif", kStill), unused = File("unused.gif", kStill);
    FetchImage(kept, TTranspKind::Opaque, nullptr);
    FetchImage(unused, TTranspKind::Opaque, nullptr);
    ImageCache.ReleaseImage(unused);
    ASSERT_EQ(ImageCache.Count(), 2);
    // The structure is sound, so the scan passes; the code size of 12 fails the full read.
    std::string broken = kStill;
    broken[13 + 12 + 8 + 10] = 12;
    EXPECT_FALSE(FetchImage(File("broken.gif", broken), TTranspKind::Opaque, nullptr).Picture);
    EXPECT_EQ(ImageCache.Count(), 1);
    EXPECT_GE(ImageCache.IndexOf(TStringBitmapList::KeyOf(kept)), 0);
}

TEST_F(GifLookup, DrawingMarksTheGifAndStepsFollowItsDelays) {
    const TFetchedPicture r = FetchImage(File("anim.gif", kAnimated), TTranspKind::Opaque, nullptr);
    ASSERT_TRUE(r.Picture && r.Picture->Animated);
    TGIFImage& gif = *r.Picture->Animated;
    TBitmap target(4, 2);
    target.Fill(clWhite);
    {
        TCanvas canvas(target);
        GifDrawAt(gif, canvas, 1, 0, 4, 2); // stretched twice as wide and high
    }
    EXPECT_TRUE(GifDrawnThisPaint(gif));
    EXPECT_EQ(target.Pixel(0, 0), clWhite);
    EXPECT_EQ(target.Pixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(gif.PlacedRect(), Rect(1, 0, 5, 2));
    GifClearDrawnThisPaint(gif);
    EXPECT_FALSE(GifDrawnThisPaint(gif));
    // The document's tick repaints the rectangle of the last draw once the delay has passed.
    static std::uint32_t now = 5000;
    TGIFImage::Clock = [] { return now; };
    std::vector<TRect> repainted;
    gif.InvalidateWindowRect = [&](const TRect& rect) { repainted.push_back(rect); };
    GifRestart(gif);
    EXPECT_TRUE(gif.Animating());
    gif.Step(); // not yet: the delay is 100 ms
    now += 100;
    gif.Step(); // the cached picture's first step only ends its hold
    now += 100;
    gif.Step();
    TGIFImage::Clock = &TimeGetTime;
    EXPECT_EQ(repainted, std::vector<TRect>{Rect(1, 0, 5, 2)});
    EXPECT_EQ(gif.FrameIndex(), 2);
}

} // namespace
} // namespace lectorn
