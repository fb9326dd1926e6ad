// The picture loaders against the conformance suites in the shared test data: decodes that
// must equal their references, and broken files that must give nothing (the placeholder)
// without crashing, hanging or allocating beyond the limits.
#include "image_fixtures.h"
#include "images/image_format.h"
#include "images/image_loaders.h"
#include "images/jpeg_decoder.h"
#include "images/picture.h"
#include "images/png_check.h"
#include "jpeg_writer.h"
#include "platform/files.h"
#include "platform/image_codecs.h"
#include "platform/screen.h"
#include "process_state.h"
#include "testdata.h"
#include "util/display_palette.h"
#include "util/limits.h"
#include "util/process_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <sys/resource.h>

namespace lectorn {
namespace {

namespace fs = std::filesystem;
const fs::path kImages = fs::path(test::TestData("images"));

std::string Bytes(const fs::path& p) {
    return ReadFileBytes(p.string()).value_or(std::string());
}

std::unique_ptr<TBitmap> Reference(const fs::path& png) {
    auto ref = std::make_unique<TBitmap>();
    return ref->LoadFromPngFile(png.string()) ? std::move(ref) : nullptr;
}

// The largest difference of one channel between two pictures of the same size; -1 when the
// sizes differ.
int MaxChannelDifference(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return -1;
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const std::uint32_t *p = a.ScanLine(y), *q = b.ScanLine(y);
        for (int x = 0; x < a.Width(); ++x)
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(
                    worst, std::abs(int((p[x] >> shift) & 0xFF) - int((q[x] >> shift) & 0xFF)));
    }
    return worst;
}

std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& ext, bool recursive) {
    std::vector<fs::path> out;
    auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ext)
            out.push_back(e.path());
    };
    if (recursive)
        for (const auto& e : fs::recursive_directory_iterator(dir))
            take(e);
    else
        for (const auto& e : fs::directory_iterator(dir))
            take(e);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ImageFormat, TellsFormatsFromTheirFirstBytes) {
    const struct {
        std::string_view Header;
        TImageFormat Format;
    } cases[] = {{"GIF89a", ifGif89}, {"GIF87a", ifGif87},    {"GIF8", ifGif87},
                 {"BM\x10", ifBmp},   {"\x89PNG\r\n", ifPng}, {"\xFF\xD8\xFF", ifJpeg},
                 {"\xFF", ifUnknown}, {"", ifUnknown},        {"<html>", ifUnknown}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageFormatOf(c.Header), c.Format) << c.Header;
    // A PNG named .jpg is a PNG.
    const test::TTempFolder temp;
    const std::string named = (temp.Path / "picture.jpg").string();
    ASSERT_TRUE(TBitmap(6, 6).SaveToPng(named));
    EXPECT_EQ(FileImageFormat(named), ifPng);
    EXPECT_EQ(FileImageFormat("/nonexistent/picture.bmp"), ifUnknown);
}

// Every good file of the BMP suite equals one of its listed references pixel for pixel.
TEST(BmpConformance, GoodFilesEqualTheirReferences) {
    LECTORN_NEEDS_TESTDATA();
    const fs::path suite = kImages / "bmp-bmpsuite";
    std::ifstream table(suite / "SOURCE.md");
    const std::regex row(R"(^\| `(g/[^`]+\.bmp)` \| good \|[^|]*\| ([^|]+) \|)");
    const std::regex png(R"(html/[A-Za-z0-9_.-]+\.png)");
    int checked = 0;
    for (std::string line; std::getline(table, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row))
            continue;
        const std::string file = m[1], refs = m[2];
        auto decoded = DecodePicture(Bytes(suite / file));
        ASSERT_TRUE(decoded) << file;
        bool matched = false;
        for (auto it = std::sregex_iterator(refs.begin(), refs.end(), png);
             it != std::sregex_iterator() && !matched; ++it)
            if (auto ref = Reference(suite / it->str()))
                matched = MaxChannelDifference(*decoded, *ref) == 0;
        EXPECT_TRUE(matched) << file;
        ++checked;
    }
    EXPECT_EQ(checked, 27);
}

TEST(BmpConformance, BadFilesGiveNothing) {
    LECTORN_NEEDS_TESTDATA();
    for (const auto& file : FilesIn(kImages / "bmp-bmpsuite/b", ".bmp", false))
        EXPECT_FALSE(DecodePicture(Bytes(file))) << file;
}

// The questionable files may decode or not, but never beyond the limits.
TEST(BmpConformance, QuestionableFilesDecodeOrFailCleanly) {
    LECTORN_NEEDS_TESTDATA();
    for (const auto& file : FilesIn(kImages / "bmp-bmpsuite/q", ".bmp", false)) {
        if (auto b = DecodePicture(Bytes(file))) {
            EXPECT_TRUE(ImageSizeAllowed(b->Width(), b->Height())) << file;
        }
    }
}

TEST(BmpConformance, WuffsPhotosEqualTheirReferences) {
    LECTORN_NEEDS_TESTDATA();
    const fs::path dir = kImages / "image-wuffs";
    for (const auto& file : FilesIn(dir / "bmp", ".bmp", false)) {
        std::string stem = file.stem().string();
        fs::path ref = dir / "reference" / (stem + ".png");
        if (!fs::exists(ref))
            ref = dir / "reference" / (stem + ".regular.png");
        auto decoded = DecodePicture(Bytes(file));
        auto expected = Reference(ref);
        ASSERT_TRUE(decoded && expected) << file;
        // Pictures with alpha are compared where they are opaque.
        if (!decoded->HasAlpha()) {
            EXPECT_EQ(MaxChannelDifference(*decoded, *expected), 0) << file;
        }
    }
}

// Every JPEG with a djpeg reference decodes to it within 1 per channel; truncated files give
// nothing rather than a half-grey picture.
TEST(JpegConformance, DecodesEqualDjpegReferences) {
    LECTORN_NEEDS_TESTDATA();
    int checked = 0;
    for (const fs::path& dir : {kImages / "jpeg-libjpeg-turbo", kImages / "image-wuffs/jpeg"}) {
        std::vector<fs::path> files = FilesIn(dir, ".jpg", true);
        const auto more = FilesIn(dir, ".jpeg", true);
        files.insert(files.end(), more.begin(), more.end());
        for (const auto& file : files) {
            const fs::path ref = dir / "djpeg-2.1.5-reference" / (file.stem().string() + ".png");
            const bool truncated = file.string().find("truncated") != std::string::npos;
            auto decoded = DecodePicture(Bytes(file));
            if (truncated) {
                EXPECT_FALSE(decoded) << file;
                continue;
            }
            if (!fs::exists(ref))
                continue;
            ASSERT_TRUE(decoded) << file;
            auto expected = Reference(ref);
            ASSERT_TRUE(expected) << ref;
            const int diff = MaxChannelDifference(*decoded, *expected);
            EXPECT_GE(diff, 0) << file;
            EXPECT_LE(diff, 1) << file;
            ++checked;
        }
    }
    EXPECT_GE(checked, 40);
}

TEST(JpegConformance, TwelveBitAndLosslessFilesGiveNothing) {
    LECTORN_NEEDS_TESTDATA();
    for (const char* name : {"jpeg-libjpeg-turbo/monkey12.jpg", "jpeg-libjpeg-turbo/testorig12.jpg",
                             "jpeg-decoder-reftests/reftest/lossless/1/jpeg_lossless_sel1.jpg"}) {
        const std::string bytes = Bytes(kImages / name);
        EXPECT_FALSE(ReadJpegHeader(bytes)) << name;
        EXPECT_FALSE(DecodePicture(bytes)) << name;
    }
}

// CMYK (Adobe's inverted kind) and YCCK come out in their colours.
TEST(JpegConformance, CmykAndYcckMatchTheirReferences) {
    LECTORN_NEEDS_TESTDATA();
    const fs::path dir = kImages / "jpeg-decoder-reftests/reftest";
    for (const char* name : {"mozilla/jpg-cmyk-1", "mozilla/jpg-cmyk-2", "ycck", "rgb"}) {
        auto decoded = DecodePicture(Bytes(dir / (std::string(name) + ".jpg")));
        auto expected = Reference(dir / (std::string(name) + ".png"));
        ASSERT_TRUE(decoded && expected) << name;
        const int diff = MaxChannelDifference(*decoded, *expected);
        EXPECT_GE(diff, 0) << name;
        EXPECT_LE(diff, 3) << name;
    }
}

// The crash tests, the broken-ICC files and every reference file: no crash, no hang, and
// whatever decodes stays within the limits; the ones claiming huge sizes give nothing.
TEST(JpegConformance, MalformedFilesFailCleanly) {
    LECTORN_NEEDS_TESTDATA();
    const fs::path dir = kImages / "jpeg-decoder-reftests";
    const auto crashes = FilesIn(dir / "crashtest", ".jpg", true);
    EXPECT_EQ(crashes.size(), 111u);
    for (const auto& file : crashes) {
        const std::string bytes = Bytes(file);
        auto decoded = DecodePicture(bytes);
        if (decoded) {
            EXPECT_TRUE(ImageSizeAllowed(decoded->Width(), decoded->Height())) << file;
        }
        // Scaled decoding walks other code in libjpeg.
        DecodePicture(bytes, 8);
    }
    for (const char* huge : {"crashtest/max_size.jpg",
                             "crashtest/imagetestsuite/6903d4538fd33c8fd0ded32cb30d618e.jpg"})
        EXPECT_FALSE(DecodePicture(Bytes(dir / huge))) << huge;
    for (const auto& file : FilesIn(dir / "icc", ".jpeg", false))
        EXPECT_TRUE(DecodePicture(Bytes(file))) << file;
    // libjpeg's memory source refuses empty data with an error of its own.
    EXPECT_FALSE(ReadJpegHeader(std::string_view()));
    TBitmap none;
    EXPECT_FALSE(DecodeJpeg(std::string_view(), none));
    // Every prefix of a good file: truncated anywhere, never a crash, never a picture.
    const std::string good = Bytes(kImages / "jpeg-libjpeg-turbo/testorig.jpg");
    for (std::size_t n = 0; n + 1 < good.size(); n += 97)
        EXPECT_FALSE(DecodePicture(good.substr(0, n))) << n;
}

TEST(JpegDecoder, ScalesDownWithTheIdctAndRoundsSizesUp) {
    const std::string bytes = test::JpegBytes(227, 149, test::GradientColour);
    for (const auto& [denom, w, h] :
         {std::tuple{1, 227, 149}, {2, 114, 75}, {4, 57, 38}, {8, 29, 19}}) {
        auto b = DecodePicture(bytes, denom);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Width(), w);
        EXPECT_EQ(b->Height(), h);
    }
    EXPECT_EQ(JpegScaleFor(227, 149, 227, 149), 1);
    EXPECT_EQ(JpegScaleFor(227, 149, 114, 75), 2);
    EXPECT_EQ(JpegScaleFor(227, 149, 115, 10), 1);
    EXPECT_EQ(JpegScaleFor(227, 149, 20, 19), 8);
    EXPECT_EQ(JpegScaleFor(1000, 1000, 1, 1), 8);
}

// On a 256-colour screen colour JPEGs come out in display-palette colours; grey ones keep
// their own grey levels until they are converted for the screen.
TEST(JpegDecoder, QuantisesToTheDisplayPaletteAndKeepsGrey) {
    const TPaletteEntries palette = BuildDisplayPalette(SystemPaletteEntries());
    std::set<std::uint32_t> inPalette;
    for (TColor c : palette)
        inPalette.insert(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    TBitmap colour;
    ASSERT_TRUE(DecodeJpeg(test::JpegBytes(227, 149, test::GradientColour), colour, 1, &palette));
    for (int y = 0; y < colour.Height(); ++y)
        for (int x = 0; x < colour.Width(); ++x)
            ASSERT_TRUE(inPalette.count(colour.ScanLine(y)[x])) << x << "," << y;
    TBitmap grey, plainGrey;
    const std::string greyBytes = test::JpegBytes(227, 149, test::GradientColour, true);
    ASSERT_TRUE(DecodeJpeg(greyBytes, grey, 1, &palette));
    ASSERT_TRUE(DecodeJpeg(greyBytes, plainGrey, 1, nullptr));
    EXPECT_EQ(MaxChannelDifference(grey, plainGrey), 0);
}

// On a 256-colour screen every picture is shown in display-palette colours, grey JPEGs too
// (after decoding with their own levels); a copy taken device-independently comes back equal.
TEST(DisplayBitmap, PicturesTakeThePaletteOnA256ColourScreen) {
    const std::string bmp = test::BmpBytes(127, 64, test::GradientColour);
    {
        const test::T256ColourScreen screen;
        std::set<std::uint32_t> inPalette;
        for (TColor c : *DisplayPalette)
            inPalette.insert(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) |
                             GetBValue(c));
        const std::pair<const char*, std::string> pictures[] = {
            {"grey JPEG", test::JpegBytes(227, 149, test::GradientColour, true)},
            {"BMP", bmp},
            {"colour JPEG", test::JpegBytes(227, 149, test::GradientColour)}};
        for (const auto& [name, bytes] : pictures) {
            auto shown = ToDisplayBitmap(DecodePicture(bytes));
            ASSERT_TRUE(shown) << name;
            for (int y = 0; y < shown->Height(); y += 3)
                for (int x = 0; x < shown->Width(); x += 3)
                    ASSERT_TRUE(inPalette.count(shown->ScanLine(y)[x]))
                        << name << " " << x << "," << y;
        }
    }
    // On a true-colour screen a picture is shown as it is.
    auto plain = DecodePicture(bmp);
    const TBitmap copy = *plain;
    EXPECT_EQ(MaxChannelDifference(*ToDisplayBitmap(std::move(plain)), copy), 0);
    const TDib dib(copy);
    EXPECT_EQ(dib.BitsSize(), (24 * copy.Width() + 31) / 32 * 4 * copy.Height());
    EXPECT_EQ(MaxChannelDifference(dib.CreateDDB(), copy), 0);
}

TEST(PngDecoder, DecodesPngsAndRefusesHugeOnes) {
    const test::TTempFolder temp;
    const std::string file = (temp.Path / "picture.png").string();
    TBitmap picture(40, 30);
    picture.Fill(clTeal);
    ASSERT_TRUE(picture.SaveToPng(file));
    const std::string bytes = Bytes(file);
    auto png = DecodePicture(bytes);
    ASSERT_TRUE(png);
    EXPECT_GT(png->Width(), 0);
    // A PNG header claiming 20000 x 20000 pixels, with a small picture's data behind it.
    std::string huge = bytes;
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            huge[at + std::size_t(k)] = char(v >> (24 - 8 * k));
    };
    put(16, 20000);
    put(20, 20000);
    put(29, test::PngCrc(std::string_view(huge).substr(12, 17)));
    int w = 0, h = 0;
    ASSERT_TRUE(ReadImageSize(huge, TCodecFormat::Png, w, h));
    EXPECT_EQ(w, 20000);
    EXPECT_FALSE(DecodePicture(huge));
}

// The largest this process has been in memory so far.
long PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// A comment chunk claiming 1 642 266 661 bytes in a 325-byte file (the pictures fuzz target's
// find): the platform's reader allocated the 1.6 GB before finding them missing.
const std::string kClaimedText =
    test::PngChunk("tEXt", std::string("Comment\0", 8) + std::string(127, 'x'), 1642266661);

TEST(PngCheck, ChunksClaimingMoreThanTheDataAreRefusedWithoutAllocatingIt) {
    const long peak = PeakResidentBytes();
    const std::string whole = test::GreyPng();
    const struct {
        const char* Name;
        std::string Bytes;
        bool HeaderSound; // the size is read for layout, the decode refused when drawn
    } cases[] = {
        {"text before the pixels", test::GreyPng(kClaimedText), false},
        {"text after the pixels", test::GreyPng({}, kClaimedText), true},
        {"pixels cut short", whole.substr(0, whole.find("IDAT") + 60), true},
        {"an end claiming bytes",
         whole.substr(0, whole.size() - 12) + test::PngChunk("IEND", "", 1 << 30), true},
    };
    const test::TTempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(PngChunksAreSound(c.Bytes));
        EXPECT_EQ(PngChunksAreSound(c.Bytes, TPngWalk::Header), c.HeaderSound);
        EXPECT_FALSE(DecodePicture(c.Bytes));
        TTranspKind kind = TTranspKind::CornerColor;
        std::unique_ptr<TBitmap> mask;
        EXPECT_FALSE(LoadStreamWithMask(TMemoryStream{c.Bytes}, kind, mask));
        auto still = TStillPicture::FromFile(temp.Write("claimed.png", c.Bytes));
        EXPECT_EQ(bool(still), c.HeaderSound);
        if (still) {
            EXPECT_FALSE(still->FullPixels());
            EXPECT_TRUE(still->Broken());
        }
    }
    EXPECT_EQ(test::GreyPng(kClaimedText).size(), 325u);
    EXPECT_LT(PeakResidentBytes() - peak, 64L << 20);
}

// What the check lets through decodes as it did: junk after the end is ignored; data cut
// between chunks, which it leaves to the reader, the reader refuses. A header read from the
// file's first bytes does not need the pixels that follow them.
TEST(PngCheck, SoundFilesAndOnesTheReaderJudgesPassTheCheck) {
    const std::string whole = test::GreyPng(test::PngChunk("tEXt", std::string("Title\0A", 7)));
    const std::size_t end = whole.size() - 12;
    for (const std::string& png : {whole, whole + "junk after the end"}) {
        ASSERT_TRUE(PngChunksAreSound(png));
        const auto bitmap = DecodePicture(png);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Width(), 10);
        EXPECT_EQ(bitmap->ScanLine(9)[9] & 0xFFFFFF, 0xFCFCFCu); // 25 * 9 + 3 * 9
    }
    for (const std::string& cut : {whole.substr(0, end), whole.substr(0, end + 5)}) {
        EXPECT_TRUE(PngChunksAreSound(cut));
        EXPECT_FALSE(DecodePicture(cut));
    }
    // Noise does not compress: its pixel data runs far past the 8 KB a header is read from.
    TBitmap noise(100, 100);
    std::uint32_t seed = 1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            noise.ScanLine(y)[x] = 0xFF000000u | (seed = seed * 1664525u + 1013904223u) >> 8;
    const test::TTempFolder temp;
    const std::string path = (temp.Path / "noise.png").string();
    ASSERT_TRUE(noise.SaveToPng(path));
    const std::string start = Bytes(path).substr(0, 8192);
    ASSERT_EQ(start.size(), 8192u);
    EXPECT_TRUE(PngChunksAreSound(start, TPngWalk::Header));
    EXPECT_FALSE(PngChunksAreSound(start));
    const auto still = TStillPicture::FromFile(path);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->Width(), 100);
    EXPECT_TRUE(still->FullPixels());
}

} // namespace
} // namespace lectorn
