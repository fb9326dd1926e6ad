// Writes small JPEG files for tests with libjpeg's own encoder (baseline, quality 90), in
// colour or in grey, so that decoding tests need no picture of the shared test data.
#pragma once

#include "platform/colors.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace lectorn::test {

// A w x h JPEG whose pixel (x, y) is colour(x, y); in grey its green stands for the level.
inline std::string JpegBytes(int w, int h, const std::function<TColor(int, int)>& colour,
                             bool grey = false) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(w) * std::size_t(c.input_components));
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x) {
            const TColor p = colour(x, int(c.next_scanline));
            if (grey) {
                row[std::size_t(x)] = JSAMPLE(GetGValue(p));
            } else {
                row[std::size_t(3 * x)] = JSAMPLE(GetRValue(p));
                row[std::size_t(3 * x + 1)] = JSAMPLE(GetGValue(p));
                row[std::size_t(3 * x + 2)] = JSAMPLE(GetBValue(p));
            }
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// A picture of many colours and grey levels for the decoding tests: gradients in every
// channel.
inline TColor GradientColour(int x, int y) {
    return RGB(x & 0xFF, y & 0xFF, (x + y) / 2 & 0xFF);
}

} // namespace lectorn::test
