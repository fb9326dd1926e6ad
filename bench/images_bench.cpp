// Picture decoding next to the plain use of the same libraries on the same files: our JPEG
// path against libjpeg driven as djpeg drives it (RGB rows into a buffer), our BMP and PNG
// paths against Qt's readers.
#include "images/image_loaders.h"
#include "platform/files.h"
#include "testdata.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace lectorn {
namespace {

std::string Image(const std::string& name) {
    return ReadFileBytes(test::TestData("images/") + name).value_or("");
}

const char* const kJpegs[] = {"image-wuffs/jpeg/harvesters.jpeg",
                              "jpeg-decoder-reftests/reftest/progressive3.jpg",
                              "jpeg-libjpeg-turbo/testorig.jpg"};

// Default decompression to RGB, one row at a time as djpeg does, into a picture of its own in
// memory (as any decoder that shows the picture must make).
std::size_t DecodeLikeDjpeg(const std::string& bytes) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 3;
    const std::size_t size = stride * cinfo.output_height;
    std::unique_ptr<unsigned char[]> out(new unsigned char[size]);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.get() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(out.get());
    return size;
}

void BM_JpegOurs(benchmark::State& state) {
    const std::string bytes = Image(kJpegs[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePicture(bytes));
    state.SetLabel(kJpegs[state.range(0)]);
}
BENCHMARK(BM_JpegOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_JpegDjpeg(benchmark::State& state) {
    const std::string bytes = Image(kJpegs[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeLikeDjpeg(bytes));
    state.SetLabel(kJpegs[state.range(0)]);
}
BENCHMARK(BM_JpegDjpeg)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A picture drawn at a quarter of its size decodes at that size.
void BM_JpegOursQuarter(benchmark::State& state) {
    const std::string bytes = Image(kJpegs[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePicture(bytes, 4));
}
BENCHMARK(BM_JpegOursQuarter)->Unit(benchmark::kMillisecond);

const char* const kQtPictures[] = {"image-wuffs/bmp/harvesters.bmp",
                                   "image-wuffs/reference/harvesters.png"};

void BM_BmpPngOurs(benchmark::State& state) {
    const std::string bytes = Image(kQtPictures[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePicture(bytes));
    state.SetLabel(kQtPictures[state.range(0)]);
}
BENCHMARK(BM_BmpPngOurs)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_BmpPngQt(benchmark::State& state) {
    const std::string bytes = Image(kQtPictures[state.range(0)]);
    for (auto _ : state) {
        QImage img;
        img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetLabel(kQtPictures[state.range(0)]);
}
BENCHMARK(BM_BmpPngQt)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lectorn
