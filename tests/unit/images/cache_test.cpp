// The picture cache and the lookup through it: keys, counted users and ageing, masks made
// once and reused, the image-request handler's answers, and pixels decoded only when drawn.
#include "images/fetch_image.h"
#include "images/picture.h"
#include "util/process_objects.h"

#include "gif_writer.h"
#include "image_fixtures.h"
#include "jpeg_writer.h"
#include "process_state.h"

#include <gtest/gtest.h>

#include <map>

namespace lectorn {
namespace {

using test::BmpBytes;

const TBitmap* MaskOf(const TFetchedPicture& f) {
    return f.Picture ? f.Picture->Mask.get() : nullptr;
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImageCache.Clear();
        ImageCache.CacheLimit = 5;
    }
    // The cache is the process's: the next test finds it as the program started.
    void TearDown() override {
        ImageCache.Clear();
        ImageCache.CacheLimit = FLimit;
    }
    std::u32string File(const std::string& name, int w = 8, int h = 4) {
        const std::string path =
            Temp.Write(name, BmpBytes(w, h, [](int x, int y) {
                           return x == 0 && y == 3 ? clRed : x % 2 ? clBlue : clRed;
                       }));
        return std::u32string(path.begin(), path.end());
    }
    test::TTempFolder Temp;
    const int FLimit = ImageCache.CacheLimit;
};

TEST_F(ImageCacheTest, KeysIgnoreCaseAndSurroundingBlanks) {
    // A file system that is case-sensitive still finds the picture (book files are looked up
    // ignoring case), so both spellings reach the same entry.
    const std::u32string name = File("pic.bmp");
    const TFetchedPicture first = FetchImage(name, TTranspKind::Opaque, nullptr);
    ASSERT_TRUE(first.Picture && first.Picture->Still);
    EXPECT_FALSE(first.FromCache);
    std::u32string other = U"  " + TStringBitmapList::KeyOf(name) + U" \t";
    const TFetchedPicture second = FetchImage(other, TTranspKind::Opaque, nullptr);
    EXPECT_TRUE(second.FromCache);
    EXPECT_EQ(second.Picture->Still.get(), first.Picture->Still.get());
    EXPECT_EQ(ImageCache.Count(), 1);
    EXPECT_EQ(ImageCache.Item(0).UseCount, 2);
    EXPECT_EQ(first.Picture->Still.get()->Width(), 8);
    EXPECT_EQ(first.Picture->Still.get()->Height(), 4);
}

TEST_F(ImageCacheTest, AnUnusedPictureSurvivesCacheLimitLoadsAndGoesAfterThat) {
    const std::u32string name = File("a.bmp");
    FetchImage(name, TTranspKind::Opaque, nullptr);
    ImageCache.ReleaseImage(TStringBitmapList::KeyOf(name));
    for (int load = 1; load <= 5; ++load) {
        ImageCache.AgeEntries();
        EXPECT_EQ(ImageCache.Count(), 1) << load;
    }
    ImageCache.AgeEntries();
    EXPECT_EQ(ImageCache.Count(), 0);
    // A picture in use is never aged out.
    FetchImage(name, TTranspKind::Opaque, nullptr);
    for (int load = 0; load < 10; ++load)
        ImageCache.AgeEntries();
    EXPECT_EQ(ImageCache.Count(), 1);
    // Taking it again starts its age afresh.
    EXPECT_EQ(ImageCache.Item(0).Age, 10);
    FetchImage(name, TTranspKind::Opaque, nullptr);
    EXPECT_EQ(ImageCache.Item(0).Age, 0);
}

TEST_F(ImageCacheTest, SetCacheLimitZeroDropsUnusedEntriesAgedOnce) {
    const std::u32string used = File("used.bmp"), aged = File("aged.bmp"),
                         fresh = File("fresh.bmp");
    FetchImage(used, TTranspKind::Opaque, nullptr);
    FetchImage(aged, TTranspKind::Opaque, nullptr);
    ImageCache.ReleaseImage(TStringBitmapList::KeyOf(aged));
    ImageCache.AgeEntries();
    FetchImage(fresh, TTranspKind::Opaque, nullptr);
    ImageCache.ReleaseImage(TStringBitmapList::KeyOf(fresh));
    ImageCache.SetCacheLimit(0);
    EXPECT_EQ(ImageCache.CacheLimit, 0);
    EXPECT_EQ(ImageCache.Count(), 2);
    EXPECT_GE(ImageCache.IndexOf(TStringBitmapList::KeyOf(used)), 0);
    EXPECT_GE(ImageCache.IndexOf(TStringBitmapList::KeyOf(fresh)), 0);
    ImageCache.DropUnused();
    EXPECT_EQ(ImageCache.Count(), 1);
}

// TRANSP masks every pixel of the lower-left colour; an opaque use of the same picture gets no
// transparency; a later TRANSP use reuses the stored mask.
TEST_F(ImageCacheTest, CornerMasksAreMadeOnceAndReused) {
    const std::u32string name = File("t.bmp");
    const TFetchedPicture masked = FetchImage(name, TTranspKind::CornerColor, nullptr);
    ASSERT_TRUE(masked.Picture && masked.Picture->Still && MaskOf(masked));
    EXPECT_EQ(masked.TranspKind, int(TTranspKind::CornerColor));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(MaskOf(masked)->Pixel(x, 1), x % 2 ? clBlack : clWhite) << x;
    const TFetchedPicture opaque = FetchImage(name, TTranspKind::Opaque, nullptr);
    EXPECT_EQ(opaque.TranspKind, int(TTranspKind::Opaque));
    EXPECT_EQ(opaque.Picture->Still.get(), masked.Picture->Still.get());
    const TFetchedPicture again = FetchImage(name, TTranspKind::CornerColor, nullptr);
    EXPECT_EQ(MaskOf(again), MaskOf(masked));
    EXPECT_EQ(again.TranspKind, int(TTranspKind::CornerColor));

    // First used opaque (decoded lazily), then with TRANSP: the mask is made on the hit.
    const std::u32string late = File("late.bmp");
    EXPECT_FALSE(MaskOf(FetchImage(late, TTranspKind::Opaque, nullptr)));
    const TFetchedPicture lateMasked = FetchImage(late, TTranspKind::CornerColor, nullptr);
    ASSERT_TRUE(MaskOf(lateMasked));
    EXPECT_EQ(MaskOf(lateMasked)->Pixel(0, 0), clWhite);
    EXPECT_EQ(MaskOf(lateMasked)->Pixel(1, 0), clBlack);
}

TEST_F(ImageCacheTest, ImageRequestHandlerAnswers) {
    TMemoryStream bmp{BmpBytes(3, 2, [](int, int) { return clGreen; })};
    TMemoryStream tiny{"BM too short"};
    TMemoryStream unknown{std::string(64, 'x')};
    int asked = 0;
    TMemoryStream* answer = nullptr;
    const TImageRequestHandler handler = [&](const std::string& src, TMemoryStream*& stream) {
        ++asked;
        EXPECT_EQ(src, "img/a.bmp"); // the SRC as written
        stream = answer;
    };
    struct {
        TMemoryStream* Answer;
        bool Picture, Delay;
    } cases[] = {{&bmp, true, false},
                 {DeferStream.get(), false, true},
                 {nullptr, false, false},
                 {&tiny, false, false},
                 {&unknown, false, false}};
    for (const auto& c : cases) {
        ImageCache.Clear();
        answer = c.Answer;
        const TFetchedPicture r = FetchImage(U"img/a.bmp", TTranspKind::Opaque, &handler);
        EXPECT_EQ(bool(r.Picture), c.Picture);
        EXPECT_EQ(r.Delay, c.Delay);
        EXPECT_EQ(ImageCache.Count(), c.Picture ? 1 : 0);
    }
    EXPECT_EQ(asked, 5);
    // A stream picture is cached under the SRC and not asked for again.
    answer = &bmp;
    FetchImage(U"img/a.bmp", TTranspKind::Opaque, &handler);
    EXPECT_TRUE(FetchImage(U"img/a.bmp", TTranspKind::Opaque, &handler).FromCache);
    EXPECT_EQ(asked, 6);
}

TEST_F(ImageCacheTest, BrokenMissingAndHugePicturesGiveNothing) {
    std::string huge = BmpBytes(2, 2, [](int, int) { return clRed; });
    huge[18] = char(0x00), huge[19] = char(0x50), huge[20] = 0, huge[21] = 0; // 20480 wide
    const std::string hugePath = Temp.Write("huge.bmp", huge);
    const std::string pngAsGif =
        Temp.Write("bmp.gif", BmpBytes(2, 2, [](int, int) { return clRed; }));
    EXPECT_FALSE(
        FetchImage(std::u32string(hugePath.begin(), hugePath.end()), TTranspKind::Opaque, nullptr)
            .Picture);
    EXPECT_FALSE(FetchImage(U"/nonexistent/x.jpg", TTranspKind::Opaque, nullptr).Picture);
    EXPECT_FALSE(FetchImage(U"", TTranspKind::Opaque, nullptr).Picture);
    // A ".gif" holding BMP data shows as the BMP.
    const TFetchedPicture bmpAsGif =
        FetchImage(std::u32string(pngAsGif.begin(), pngAsGif.end()), TTranspKind::Opaque, nullptr);
    EXPECT_TRUE(bmpAsGif.Picture && bmpAsGif.Picture->Still);
    EXPECT_EQ(ImageCache.Count(), 1);
}

// Only the header is read for layout; pixels come with the first draw, at the drawn size for
// JPEG, and pictures drawn longest ago let theirs go beyond the budget.
TEST_F(ImageCacheTest, PixelsAreDecodedWhenDrawnAndLetGoBeyondTheBudget) {
    auto a = TStillPicture::FromFile(
        Temp.Write("a.jpg", test::JpegBytes(227, 149, test::GradientColour)));
    auto b = TStillPicture::FromFile(
        Temp.Write("b.bmp", BmpBytes(100, 100, [](int, int) { return clRed; })));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->Decoded());
    EXPECT_EQ(a->Width(), 227);
    const TBitmap* half = a->PixelsFor(100, 60);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->Width(), 114); // decoded at half size, still covering 100 x 60
    EXPECT_EQ(a->FullPixels()->Width(), 227);

    const test::TAtScopeExit restoreBudget(
        [budget = TStillPicture::DecodedBudget()] { TStillPicture::SetDecodedBudget(budget); });
    TStillPicture::SetDecodedBudget(a->DecodedBytes() + 1000);
    ASSERT_TRUE(b->FullPixels());
    EXPECT_FALSE(a->Decoded());
    EXPECT_TRUE(b->Decoded());
    ASSERT_TRUE(a->FullPixels()); // back in view: decoded again
    EXPECT_FALSE(b->Decoded());
}

// A handler's picture that it can read again (an entry of a book's container) is sized from
// the start it gives and decoded only when drawn, its bytes read afresh each time, within the
// budget as a picture from a file is; a GIF and a TRANSP picture are read whole at once.
TEST_F(ImageCacheTest, StreamPicturesReadAgainAreDecodedOnlyWhenDrawn) {
    test::TGifWriter gif(3, 2, {{255, 0, 0}, {0, 0, 255}});
    gif.Image(0, 0, 3, 2, {0, 1, 0, 1, 0, 1});
    std::map<std::string, std::string> entries = {
        {"a.jpg", test::JpegBytes(227, 149, test::GradientColour)},
        {"b.bmp", BmpBytes(100, 100, [](int, int) { return clRed; })},
        {"c.gif", gif.Finish()},
    };
    std::map<std::string, int> reads;
    TMemoryStream answer;
    const TImageRequestHandler handler = [&](const std::string& src, TMemoryStream*& stream) {
        // The JPEG's header lies within its start; the others' starts are cut short.
        answer.Data = entries.at(src).substr(0, src == "a.jpg" ? 2048 : 16);
        answer.ReadAgain = [&, src]() -> std::optional<std::string> {
            ++reads[src];
            const auto it = entries.find(src);
            return it == entries.end() ? std::nullopt : std::optional(it->second);
        };
        stream = &answer;
    };
    const TFetchedPicture a = FetchImage(U"a.jpg", TTranspKind::Opaque, &handler);
    ASSERT_TRUE(a.Picture && a.Picture->Still);
    TStillPicture& still = *a.Picture->Still;
    EXPECT_EQ(still.Width(), 227);
    EXPECT_FALSE(still.Decoded());
    EXPECT_EQ(reads["a.jpg"], 0); // its header was in the start
    // A BMP is checked whole before it is sized.
    const TFetchedPicture b = FetchImage(U"b.bmp", TTranspKind::Opaque, &handler);
    ASSERT_TRUE(b.Picture && b.Picture->Still);
    EXPECT_EQ(reads["b.bmp"], 1);
    EXPECT_FALSE(b.Picture->Still->Decoded());

    const test::TAtScopeExit restoreBudget(
        [budget = TStillPicture::DecodedBudget()] { TStillPicture::SetDecodedBudget(budget); });
    ASSERT_TRUE(still.PixelsFor(100, 60));
    EXPECT_EQ(reads["a.jpg"], 1);
    TStillPicture::SetDecodedBudget(still.DecodedBytes() + 1000);
    ASSERT_TRUE(b.Picture->Still->FullPixels());
    EXPECT_FALSE(still.Decoded());
    ASSERT_TRUE(still.PixelsFor(100, 60)); // back in view: read and decoded again
    EXPECT_EQ(reads["a.jpg"], 2);

    const TFetchedPicture c = FetchImage(U"c.gif", TTranspKind::Opaque, &handler);
    ASSERT_TRUE(c.Picture && c.Picture->Still);
    EXPECT_TRUE(c.Picture->Still->Decoded());
    EXPECT_EQ(reads["c.gif"], 1);
    const TFetchedPicture masked = FetchImage(U"b.bmp ", TTranspKind::CornerColor, &handler);
    EXPECT_TRUE(masked.FromCache);

    // Bytes gone by the time it is drawn: the picture is broken, not a crash.
    ImageCache.Clear();
    const TFetchedPicture gone = FetchImage(U"a.jpg", TTranspKind::Opaque, &handler);
    ASSERT_TRUE(gone.Picture && gone.Picture->Still);
    entries.erase("a.jpg");
    EXPECT_FALSE(gone.Picture->Still->FullPixels());
    EXPECT_TRUE(gone.Picture->Still->Broken());
}

} // namespace
} // namespace lectorn
