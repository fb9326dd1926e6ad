#include "util/process_objects.h"

#include "platform/cursors.h"
#include "process_state.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lectorn {
namespace {

// The objects are started again as the program started them, with the screen depth the
// environment gave it, however a test that shut them down ends.
class ProcessObjects : public ::testing::Test {
protected:
    void TearDown() override {
        FDepth.Restore();
        ShutdownProcessObjects();
        StartupProcessObjects();
    }

private:
    const test::TSavedEnvironmentVariable FDepth{"LECTORN_SCREEN_DEPTH"};
};

TEST_F(ProcessObjects, PicturesAndCursorsExist) {
    ASSERT_TRUE(PendingImageBitmap && MissingImageBitmap && MissingImageMask && DeferStream);
    for (const TBitmap* b :
         {PendingImageBitmap.get(), MissingImageBitmap.get(), MissingImageMask.get()}) {
        EXPECT_EQ(b->Width(), 16);
        EXPECT_EQ(b->Height(), 16);
    }
    // The mask is white at the rounded corners, black where the square is.
    EXPECT_EQ(MissingImageMask->Pixel(0, 0), clWhite);
    EXPECT_EQ(MissingImageMask->Pixel(8, 8), clBlack);
    EXPECT_EQ(MissingImageBitmap->Pixel(3, 8), clYellow);
    EXPECT_EQ(MissingImageBitmap->Pixel(7, 5), clBlack); // the exclamation mark
    const TCursorImage* hand = ScreenCursorImage(kHandCursor);
    const TCursorImage* beam = ScreenCursorImage(kIBeamCursor);
    ASSERT_TRUE(hand && beam);
    EXPECT_EQ(std::make_pair(hand->HotX, hand->HotY), std::make_pair(13, 9));
    EXPECT_EQ(std::make_pair(beam->HotX, beam->HotY), std::make_pair(15, 12));
    // The hot spots lie on the pictures' visible pixels.
    EXPECT_GT(hand->Image.PixelAlpha(13, 9), 0);
    EXPECT_GT(beam->Image.PixelAlpha(15, 12), 0);
    EXPECT_GT(beam->Image.PixelAlpha(16, 12), 0); // a two-pixel stem
}

TEST_F(ProcessObjects, TrueColourScreensHaveNoPalette) {
    ShutdownProcessObjects();
    unsetenv("LECTORN_SCREEN_DEPTH");
    StartupProcessObjects();
    EXPECT_EQ(ScreenColorDepth, 24);
    EXPECT_FALSE(DisplayPalette);
}

TEST_F(ProcessObjects, A256ColourScreenGetsTheDisplayPalette) {
    ShutdownProcessObjects();
    setenv("LECTORN_SCREEN_DEPTH", "8", 1);
    StartupProcessObjects();
    EXPECT_EQ(ScreenColorDepth, 8);
    ASSERT_TRUE(DisplayPalette);
    const TPaletteEntries& p = *DisplayPalette;
    EXPECT_EQ(p[0], RGB(0, 0, 0));
    EXPECT_EQ(p[9], RGB(166, 202, 240));
    EXPECT_EQ(p[10], RGB(55, 55, 55));
    EXPECT_EQ(p[11], RGB(115, 55, 55));
    EXPECT_EQ(p[224], RGB(235, 255, 255)); // the cube ends just before its white corner
    EXPECT_EQ(p[225], RGB(135, 135, 135));
    EXPECT_EQ(p[248], RGB(250, 250, 250));
    EXPECT_EQ(p[249], RGB(255, 0, 0));
    EXPECT_EQ(p[255], RGB(255, 255, 255));
    EXPECT_EQ(NearestPaletteIndex(p, RGB(120, 50, 60)), 11);
}

TEST_F(ProcessObjects, ShutDownFreesEverything) {
    ShutdownProcessObjects();
    EXPECT_FALSE(PendingImageBitmap || MissingImageBitmap || MissingImageMask || DeferStream);
    EXPECT_EQ(ScreenCursorImage(kHandCursor), nullptr);
}

} // namespace
} // namespace lectorn
