// The GIF decoder against the suites in the shared test data: frames composed exactly as the
// suites' references show them, delays, loop counts, and the files they expect to fail.
#include "images/gif_image.h"
#include "testdata.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace lectorn {
namespace {

const std::string kImages = test::TestData("images/");

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::unique_ptr<TGIFImage> LoadFile(const std::string& path) {
    auto image = std::make_unique<TGIFImage>();
    if (!image->ScanFile(path) || !image->DecodeFile(path))
        return nullptr;
    return image;
}

// Expected pixels as 0xAARRGGBB, alpha 0 for transparent.
using TPixels = std::vector<std::uint32_t>;

// Compares the composed picture with the expected pixels of a `width` x `height` screen
// (the top-left part of ours when the screen grew); transparent pixels must be transparent
// in ours too, or black where no frame is transparent. Returns the first difference.
std::string Compare(const TGIFImage& image, const TPixels& expected, int width, int height) {
    const TBitmap& got = image.ComposedPicture();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t want = expected[std::size_t(y) * width + x];
            const std::uint32_t have = got.ScanLine(y)[x];
            const bool wantClear = (want >> 24) == 0;
            const std::uint32_t wantHave =
                wantClear ? (image.AnyTransparent ? 0u : 0xFF000000u) : want;
            if (have != wantHave) {
                std::ostringstream s;
                s << "pixel (" << x << ", " << y << ") " << std::hex << have << " expected "
                  << wantHave;
                return s.str();
            }
        }
    return {};
}

TPixels FromQImage(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    TPixels pixels;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            pixels.push_back(qAlpha(p) == 0 ? 0u : p);
        }
    return pixels;
}

TPixels FromRgba(const std::string& bytes) {
    TPixels pixels;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const std::uint8_t r = bytes[i], g = bytes[i + 1], b = bytes[i + 2], a = bytes[i + 3];
        pixels.push_back(a == 0 ? 0u : (0xFF000000u | (r << 16) | (g << 8) | b));
    }
    return pixels;
}

// Sections of a .conf file: name -> key -> value.
std::map<std::string, std::map<std::string, std::string>> ReadConf(const std::string& path) {
    std::map<std::string, std::map<std::string, std::string>> conf;
    std::ifstream in(path);
    std::string line, section;
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t\r");
        const auto e = s.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            conf[section][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return conf;
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream s(list);
    std::string item;
    while (std::getline(s, item, ','))
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Where the suite and our reading of a file part. Frames beyond the screen make it larger;
// every image is a frame of its own, also without a delay (the suite merges those: then the
// suite's frames are our last ones, or only the final states are compared); a file without an
// image, or whose image has no data at all, is no picture; a code beyond the table reads as
// the next code and an index beyond the colour table is black; pictures over 16384 pixels on
// a side are refused; only the "NETSCAPE" "2.0" block gives a loop count. The pixels inside
// the suite's screen still match.
struct TDeparture {
    bool Loads;
    int Frames = 0; // frames read when it loads
    int Width = 0;  // screen when it grew
    int Height = 0;
    int Repeat = -1; // RepeatCount when it is not the file's
    bool FinalOnly = false;
};
const std::map<std::string, TDeparture> kPygifDepartures = {
    {"no-data", {false}},
    {"image-zero-width", {false}},
    {"image-zero-height", {false}},
    {"image-zero-size", {false}},
    {"image-overlap-bg", {true, 1, 3, 3}},
    {"image-outside-bg", {true, 1, 4, 4}},
    {"images-combine", {true, 4}},
    {"images-overlap", {true, 2}},
    {"high-color", {true, 4}},
    {"dispose-restore-previous", {true, 5}},
    {"animation-multi-image", {true, 7, 0, 0, -1, true}},
    {"animation-multi-image-explicit-zero-delay", {true, 7, 0, 0, -1, true}},
    {"gif87a-animation", {true, 4, 0, 0, 1}},
    {"loop-animexts", {true, 1, 0, 0, 1}},
    {"invalid-code", {true, 1}},
    {"invalid-colors", {true, 1}},
    {"max-width", {false}},
    {"max-height", {false}},
    {"plain-text", {true, 1}},
};

TEST(GifConformance, PygifSuite) {
    LECTORN_NEEDS_TESTDATA();
    const std::string dir = kImages + "gif-pygif-suite/";
    std::ifstream tests(dir + "TESTS");
    std::string name;
    int checked = 0;
    while (std::getline(tests, name)) {
        if (name.empty())
            continue;
        SCOPED_TRACE(name);
        auto conf = ReadConf(dir + name + ".conf");
        const auto frames = Split(conf["config"]["frames"]);
        const auto image = LoadFile(dir + conf["config"]["input"]);
        ++checked;
        const int width = std::stoi(conf["config"]["width"]);
        const int height = std::stoi(conf["config"]["height"]);
        const std::string loops = conf["config"]["loop-count"];
        int repeat = loops == "infinite" ? 0 : loops == "0" ? 1 : std::stoi(loops);
        int frameTotal = int(frames.size()), ourWidth = width, ourHeight = height;
        bool loads = !frames.empty(), finalOnly = false;
        if (const auto d = kPygifDepartures.find(name); d != kPygifDepartures.end()) {
            loads = d->second.Loads;
            frameTotal = d->second.Frames;
            ourWidth = d->second.Width ? d->second.Width : width;
            ourHeight = d->second.Height ? d->second.Height : height;
            repeat = d->second.Repeat >= 0 ? d->second.Repeat : repeat;
            finalOnly = d->second.FinalOnly;
        }
        EXPECT_EQ(bool(image), loads);
        if (!image)
            continue;
        EXPECT_EQ(image->Width, ourWidth);
        EXPECT_EQ(image->Height, ourHeight);
        EXPECT_EQ(image->FrameTotal, frameTotal);
        EXPECT_EQ(image->RepeatCount, repeat);
        if (conf["config"].count("comment")) {
            std::string comment = conf["config"]["comment"];
            comment = comment.substr(1, comment.size() - 2);
            if (comment == "\\x00")
                comment = std::string(1, '\0');
            EXPECT_EQ(image->Frames[0]->Comment, comment);
        }
        // Frames the suite merges are shown one after the other; the last state is its frame.
        const int merged = frames.empty() ? 0 : image->FrameTotal - int(frames.size());
        for (std::size_t i = finalOnly ? frames.size() - 1 : 0; i < frames.size() && merged >= 0;
             ++i) {
            SCOPED_TRACE(frames[i]);
            auto& frame = conf[frames[i]];
            for (int n = 1; n <= int(i) + 1 + merged; ++n)
                image->SetFrameIndex(n);
            const TPixels expected =
                frame.count("pixels")
                    ? FromRgba(ReadAll(dir + frame["pixels"]))
                    : FromQImage(QImage(QString::fromStdString(dir + frame["image"])));
            ASSERT_EQ(expected.size(), std::size_t(width) * height);
            EXPECT_EQ(Compare(*image, expected, width, height), "");
            const int delay = frame.count("delay") ? std::stoi(frame["delay"]) : 0;
            if (!finalOnly) {
                EXPECT_EQ(image->Frames[i + merged]->DelayMs, delay * 10);
            }
        }
    }
    EXPECT_GT(checked, 80);
}

TEST(GifConformance, PeterdnSuiteCoalescedFrames) {
    LECTORN_NEEDS_TESTDATA();
    const std::string dir = kImages + "gif-peterdn-suite/gifs/";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".gif")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const auto image = LoadFile(entry.path().string());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->RepeatCount,
                  name.find("noloop") != std::string::npos || name.find("static") == 0 ? 1 : 0);
        for (int i = 0; i < image->FrameTotal; ++i) {
            image->SetFrameIndex(i + 1);
            std::string png = dir + "frames/" + name;
            if (image->MultiFrame)
                png.append("-").append(std::to_string(i));
            png += ".png";
            const QImage reference(QString::fromStdString(png));
            ASSERT_FALSE(reference.isNull()) << png;
            // Frames beyond the 100 x 100 screen make ours larger; the screen part must agree.
            EXPECT_EQ(Compare(*image, FromQImage(reference), reference.width(), reference.height()),
                      "")
                << "frame " << i;
            ++checked;
        }
        if (name == "animated_transparent_loop_frames_out_of_bounds") {
            EXPECT_EQ(image->Width, 300);
            EXPECT_EQ(image->Height, 110);
        }
    }
    EXPECT_GT(checked, 40);
}

TEST(GifConformance, GiflibPicturesEqualTheirRgbRenders) {
    LECTORN_NEEDS_TESTDATA();
    for (const char* name :
         {"porsche", "solid2", "treescap", "treescap-interlaced", "gifgrid", "x-trans"}) {
        SCOPED_TRACE(name);
        auto image = LoadFile(kImages + "gif-giflib-pic/pic/" + name + ".gif");
        ASSERT_TRUE(image);
        const std::string rgb = ReadAll(kImages + "gif-giflib-pic/tests/" + name + ".rgb");
        ASSERT_EQ(rgb.size(), std::size_t(image->Width) * image->Height * 3);
        // The renders ignore transparency: compare the frame's own colours, the transparent
        // ones in their table colour.
        const TFrame& f = *image->Frames[0];
        ASSERT_EQ(f.Width, image->Width);
        const TBitmap view = f.FrameBitmap();
        int differences = 0;
        for (int y = 0; y < f.Height; ++y)
            for (int x = 0; x < f.Width; ++x) {
                const char* p = rgb.data() + (std::size_t(y) * f.Width + x) * 3;
                const TColor want = RGB(std::uint8_t(p[0]), std::uint8_t(p[1]), std::uint8_t(p[2]));
                const TColor have = f.IsTransparentAt(x, y) ? f.TransparentRGB : view.Pixel(x, y);
                differences += want != have;
            }
        EXPECT_EQ(differences, 0);
        EXPECT_EQ(image->AnyTransparent, std::string(name) == "x-trans");
    }
}

TEST(GifConformance, WuffsIndexPlanesAndFrames) {
    LECTORN_NEEDS_TESTDATA();
    const std::string dir = kImages + "image-wuffs/gif/";
    auto indexes = [](const TFrame& f) {
        return std::string(f.Raster->Pixels.begin(), f.Raster->Pixels.begin() + f.Width * f.Height);
    };
    for (const char* name : {"bricks-dither", "bricks-gray", "bricks-nodither"}) {
        const auto image = LoadFile(dir + name + ".gif");
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(indexes(*image->Frames[0]), ReadAll(dir + name + ".indexes")) << name;
    }
    const auto muybridge = LoadFile(dir + "muybridge.gif");
    ASSERT_TRUE(muybridge);
    ASSERT_EQ(muybridge->FrameTotal, 15);
    EXPECT_EQ(muybridge->RepeatCount, 0);
    for (int i = 0; i < 15; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "muybridge-frame-%03d.indexes", i);
        EXPECT_EQ(indexes(*muybridge->Frames[i]), ReadAll(dir + file)) << file;
    }
    const auto regular = LoadFile(dir + "hippopotamus.regular.gif");
    const auto interlaced = LoadFile(dir + "hippopotamus.interlaced.gif");
    ASSERT_TRUE(regular && interlaced);
    EXPECT_EQ(indexes(*regular->Frames[0]), indexes(*interlaced->Frames[0]));
    // Cut inside the data: the rows read so far stay.
    const auto truncated = LoadFile(dir + "hippopotamus.interlaced.truncated.gif");
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->Width, 36);
    EXPECT_EQ(indexes(*truncated->Frames[0]).substr(0, 36),
              indexes(*interlaced->Frames[0]).substr(0, 36));

    const auto pjw = LoadFile(dir + "pjw-thumbnail.gif");
    ASSERT_TRUE(pjw);
    const QImage pjwPng(
        QString::fromStdString(kImages + "image-wuffs/reference/pjw-thumbnail.png"));
    EXPECT_EQ(Compare(*pjw, FromQImage(pjwPng), 32, 32), "");

    // The composed frames of an animation with transparency and offsets.
    const auto redBlue = LoadFile(dir + "animated-red-blue.gif");
    ASSERT_TRUE(redBlue);
    EXPECT_EQ(redBlue->RepeatCount, 2);
    for (int i = 0; i < 4; ++i) {
        const std::string nie =
            ReadAll(dir + "animated-red-blue.00000" + std::to_string(i) + ".nie");
        ASSERT_EQ(nie.size(), 16u + 64 * 48 * 4);
        TPixels expected;
        for (std::size_t at = 16; at < nie.size(); at += 4) {
            const std::uint8_t b = nie[at], g = nie[at + 1], r = nie[at + 2], a = nie[at + 3];
            expected.push_back(a == 0 ? 0u : (std::uint32_t(a) << 24) | (r << 16) | (g << 8) | b);
        }
        redBlue->SetFrameIndex(i + 1);
        EXPECT_EQ(Compare(*redBlue, expected, 64, 48), "") << "frame " << i;
        EXPECT_EQ(redBlue->Frames[i]->DelayMs, (i + 1) * 100);
    }
    const auto player = LoadFile(dir + "gifplayer-muybridge.gif");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->FrameTotal, 256); // the rest of the 380 are ignored
    // Frames are held as their indexes: with the composed picture no more than twice that.
    std::size_t indexed = 0;
    for (const auto& f : player->Frames)
        indexed += std::size_t(f->Width) * f->Height;
    EXPECT_LE(player->DecodedBytes(), 2 * indexed);
}

TEST(GifConformance, WuffsCornerCases) {
    LECTORN_NEEDS_TESTDATA();
    const std::string dir = kImages + "image-wuffs/gif/artificial-gif/";
    struct Case {
        const char* Name;
        bool Loads;
        int Width, Height, Frames, Repeat;
    };
    const Case cases[] = {
        {"no-frames", false, 0, 0, 0, 0},
        {"pixel-data-none", true, 2, 2, 1, 1},       // kept, unmasked
        {"pixel-data-not-enough", true, 2, 2, 1, 1}, // the one pixel, the rest opaque
        {"pixel-data-too-much-good-lzw", true, 2, 2, 1, 1},
        {"pixel-data-too-much-bad-lzw", true, 2, 2, 1, 1},
        {"frame-out-of-bounds", true, 6, 5, 4, 1}, // the screen grows to cover every frame
        {"zero-width-frame", true, 2, 2, 1, 1},
        {"multiple-loop-counts", true, 2, 2, 4, 40}, // the last one read counts
        {"metadata-full", true, 2, 2, 1, 2000},
        {"background-color", true, 4, 1, 2, 1},
        {"empty-palette", true, 1, 1, 2, 1},
        {"small-frame-interlaced", true, 5, 5, 1, 1},
        {"transparent-index", true, 4, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto image = LoadFile(dir + c.Name + ".gif");
        ASSERT_EQ(bool(image), c.Loads);
        if (!image)
            continue;
        EXPECT_EQ(image->Width, c.Width);
        EXPECT_EQ(image->Height, c.Height);
        EXPECT_EQ(image->FrameTotal, c.Frames);
        EXPECT_EQ(image->RepeatCount, c.Repeat);
    }
    // Too much data: the four pixels are there, the rest is read and dropped.
    const auto much = LoadFile(dir + std::string("pixel-data-too-much-good-lzw.gif"));
    ASSERT_TRUE(much);
    const TBitmap& p = much->ComposedPicture();
    EXPECT_EQ(p.ScanLine(1)[1], p.ScanLine(0)[0]);
    // The second frame without any table is black.
    const auto empty = LoadFile(dir + std::string("empty-palette.gif"));
    ASSERT_TRUE(empty);
    empty->SetFrameIndex(2);
    EXPECT_EQ(empty->ComposedPicture().ScanLine(0)[0], 0xFF000000u);
}

TEST(GifConformance, MalformedFilesNeverCrash) {
    LECTORN_NEEDS_TESTDATA();
    int loaded = 0, files = 0;
    for (const char* sub : {"gif-libnsgif/afl", "gif-libnsgif/data"}) {
        for (const auto& entry : std::filesystem::directory_iterator(kImages + sub)) {
            ++files;
            auto image = LoadFile(entry.path().string());
            if (!image)
                continue;
            ++loaded;
            for (int i = 1; i <= image->FrameTotal + 1; ++i)
                image->SetFrameIndex(i);
            EXPECT_GT(image->Width, 0);
        }
    }
    EXPECT_EQ(files, 284);
    EXPECT_GT(loaded, 0);
    const auto waves = LoadFile(kImages + "gif-libnsgif/data/waves.gif");
    ASSERT_TRUE(waves);
    EXPECT_EQ(waves->FrameTotal, 10);
}

} // namespace
} // namespace lectorn
