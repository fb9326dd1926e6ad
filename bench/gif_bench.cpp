// GIF decoding next to giflib on the same files: our full read (every frame decoded, then
// composed in turn into the picture that is drawn) against giflib's DGifSlurp plus a lookup of
// every frame's indexes in its colour map to 32-bit RGB. Rates are megapixels of frame area
// per second. The large animation also reports what it holds after loading and the peak of
// its loading, next to the size of its frames as one byte per pixel.
#include "images/gif_image.h"
#include "platform/files.h"
#include "testdata.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <vector>

using namespace lectorn;

namespace {

std::string Picture(const std::string& path) {
    auto bytes = ReadFileBytes(test::TestData("images/") + path);
    return bytes ? *bytes : std::string();
}

struct TGiflibSource {
    const std::string* Bytes;
    std::size_t Pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* source = static_cast<TGiflibSource*>(gif->UserData);
    const std::size_t n =
        std::min<std::size_t>(std::size_t(length), source->Bytes->size() - source->Pos);
    std::memcpy(buffer, source->Bytes->data() + source->Pos, n);
    source->Pos += n;
    return int(n);
}

void Ours(benchmark::State& state, const std::string& path) {
    const TMemoryStream stream{Picture(path)};
    if (stream.Data.empty()) {
        state.SkipWithError("picture not found");
        return;
    }
    long long pixels = 0;
    for (auto _ : state) {
        TGIFImage image;
        if (!image.DecodeStream(stream)) {
            state.SkipWithError("decode failed");
            return;
        }
        for (int i = 2; i <= image.FrameTotal; ++i)
            image.SetFrameIndex(i);
        benchmark::DoNotOptimize(image.ComposedPicture().ScanLine(0));
        long long area = 0;
        for (const auto& f : image.Frames)
            area += (long long)f->Width * f->Height;
        pixels = area;
    }
    state.counters["MPix/s"] = benchmark::Counter(double(pixels) * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void Giflib(benchmark::State& state, const std::string& path) {
    const std::string bytes = Picture(path);
    if (bytes.empty()) {
        state.SkipWithError("picture not found");
        return;
    }
    long long pixels = 0;
    std::vector<std::uint32_t> rgb;
    for (auto _ : state) {
        TGiflibSource source{&bytes};
        int error = 0;
        GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) {
            state.SkipWithError("giflib failed");
            if (gif)
                DGifCloseFile(gif, &error);
            return;
        }
        long long area = 0;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const ColorMapObject* map =
                image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            std::uint32_t table[256] = {};
            for (int c = 0; map && c < map->ColorCount && c < 256; ++c)
                table[c] = 0xFF000000u | (map->Colors[c].Red << 16) | (map->Colors[c].Green << 8) |
                           map->Colors[c].Blue;
            const std::size_t n = std::size_t(image.ImageDesc.Width) * image.ImageDesc.Height;
            rgb.resize(n);
            for (std::size_t p = 0; p < n; ++p)
                rgb[p] = table[image.RasterBits[p]];
            benchmark::DoNotOptimize(rgb.data());
            area += (long long)n;
        }
        DGifCloseFile(gif, &error);
        pixels = area;
    }
    state.counters["MPix/s"] = benchmark::Counter(double(pixels) * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB.
long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return 0;
}

// Loads the animation once in a child process, whose peak resident size (reset just before)
// less what it had before loading is the peak of the load.
void AnimationMemory(benchmark::State& state) {
    const std::string path = "image-wuffs/gif/gifplayer-muybridge.gif";
    const TMemoryStream stream{Picture(path)};
    double indexedMb = 0, heldMb = 0, peakMb = 0;
    for (auto _ : state) {
        int pipes[2];
        if (pipe(pipes) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipes[0]);
            {
                // Code and allocator set-up are not the animation's.
                TGIFImage warm;
                warm.DecodeStream(TMemoryStream{Picture("gif-giflib-pic/pic/treescap.gif")});
            }
            malloc_trim(0); // what earlier benchmarks freed goes back, so the load must fault
            std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
            const long before = StatusKb("VmRSS");
            TGIFImage image;
            double result[3] = {0, 0, 0};
            if (image.DecodeStream(stream)) {
                for (const auto& f : image.Frames)
                    result[0] += double(f->Width) * f->Height;
                result[1] = double(image.DecodedBytes());
                result[2] = double(StatusKb("VmHWM") - before) * 1024.0;
            }
            if (write(pipes[1], result, sizeof result) != sizeof result)
                _exit(1);
            _exit(0);
        }
        close(pipes[1]);
        double result[3] = {0, 0, 0};
        const bool ok = read(pipes[0], result, sizeof result) == sizeof result;
        close(pipes[0]);
        waitpid(child, nullptr, 0);
        if (!ok) {
            state.SkipWithError("child failed");
            return;
        }
        indexedMb = result[0] / 1e6;
        heldMb = result[1] / 1e6;
        peakMb = result[2] / 1e6;
    }
    state.counters["indexed_MB"] = indexedMb;
    state.counters["held_MB"] = heldMb;
    state.counters["peak_MB"] = peakMb;
}

const char* const kFiles[] = {
    "gif-giflib-pic/pic/fire.gif",
    "gif-giflib-pic/pic/gifgrid.gif",
    "gif-giflib-pic/pic/porsche.gif",
    "gif-giflib-pic/pic/solid2.gif",
    "gif-giflib-pic/pic/treescap.gif",
    "gif-giflib-pic/pic/treescap-interlaced.gif",
    "gif-giflib-pic/pic/welcome2.gif",
    "gif-giflib-pic/pic/x-trans.gif",
    "gif-giflib-pic/tests/wedge.gif",
    "image-wuffs/gif/harvesters.gif",
    "image-wuffs/gif/hat.gif",
    "image-wuffs/gif/hibiscus.primitive.gif",
    "image-wuffs/gif/hibiscus.regular.gif",
    "image-wuffs/gif/hippopotamus.regular.gif",
    "image-wuffs/gif/hippopotamus.interlaced.gif",
    "image-wuffs/gif/gifplayer-muybridge.gif",
};

const bool kRegistered = [] {
    for (const char* file : kFiles) {
        const std::string name = std::string(file).substr(std::string(file).rfind('/') + 1);
        benchmark::RegisterBenchmark(("Gif/Ours/" + name).c_str(), Ours, std::string(file));
        benchmark::RegisterBenchmark(("Gif/Giflib/" + name).c_str(), Giflib, std::string(file));
    }
    benchmark::RegisterBenchmark("Gif/AnimationMemory", AnimationMemory)->Iterations(1);
    return true;
}();

} // namespace
