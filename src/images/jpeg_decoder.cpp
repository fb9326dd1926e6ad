#include "images/jpeg_decoder.h"

#include "util/limits.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace lectorn {
namespace {

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
// setjmp of the decoding call. No object with a destructor lives in the frames it leaves.
struct TJpegError {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    bool Truncated;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->Jump, 1);
}

// Warnings are silent; the ones that say data ran out mark the picture as truncated, which
// shows as the missing-image placeholder rather than a grey-filled half picture.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
    const int code = err->Pub.msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)
        err->Truncated = true;
}

// Crafted progressive files can carry thousands of scans; stop them like an error.
void Progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans)
        ErrorExit(cinfo);
}

void Prepare(jpeg_decompress_struct& cinfo, TJpegError& err, jpeg_progress_mgr& progress) {
    cinfo.err = jpeg_std_error(&err.Pub);
    err.Pub.error_exit = ErrorExit;
    err.Pub.emit_message = EmitMessage;
    err.Truncated = false;
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = Progress;
    cinfo.progress = &progress;
}

// After the setjmp: the memory source refuses empty data with an error of its own.
void SetSource(jpeg_decompress_struct& cinfo, std::string_view bytes) {
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
}

bool HeaderAcceptable(const jpeg_decompress_struct& cinfo) {
    return cinfo.data_precision == 8 && ImageSizeAllowed(cinfo.image_width, cinfo.image_height);
}

// What the decoding call needs that is not libjpeg's: where rows go. Plain data only, because
// a jump out of libjpeg skips destructors.
struct TTarget {
    TBitmap* Out;
    const TPaletteEntries* Palette;
    int ScaleDenom;
};

inline std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

inline std::uint32_t PaletteRgb(TColor c) {
    return Rgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Runs the decoder; returns false for errors. Frames between here and libjpeg hold no
// objects with destructors.
bool Decode(jpeg_decompress_struct& cinfo, TJpegError& err, std::string_view bytes, TTarget& t) {
    if (setjmp(err.Jump))
        return false;
    SetSource(cinfo, bytes);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !HeaderAcceptable(cinfo))
        return false;
    const bool grey = cinfo.num_components == 1;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Adobe writers store CMYK inverted; libjpeg hands the samples out as stored.
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    bool indexed = false;
    if (grey) {
        cinfo.out_color_space = JCS_GRAYSCALE;
    } else if (cmyk) {
        cinfo.out_color_space = JCS_CMYK;
    } else if (t.Palette) {
        cinfo.out_color_space = JCS_RGB;
        cinfo.quantize_colors = TRUE;
        cinfo.actual_number_of_colors = 256;
        cinfo.colormap =
            (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, 256, 3);
        for (int i = 0; i < 256; ++i) {
            const TColor c = (*t.Palette)[std::size_t(i)];
            cinfo.colormap[0][i] = JSAMPLE(c & 0xFF);
            cinfo.colormap[1][i] = JSAMPLE((c >> 8) & 0xFF);
            cinfo.colormap[2][i] = JSAMPLE((c >> 16) & 0xFF);
        }
        indexed = true;
    } else {
        cinfo.out_color_space = JCS_EXT_BGRA; // the bitmap's own byte order, alpha 0xFF
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(t.ScaleDenom);
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width), h = int(cinfo.output_height);
    *t.Out = TBitmap::Unfilled(w, h);
    if (t.Out->Width() != w || t.Out->Height() != h)
        return false; // no memory for the pixels
    const bool direct = cinfo.out_color_space == JCS_EXT_BGRA;
    JSAMPARRAY row =
        direct
            ? nullptr
            : (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                         cinfo.output_width * unsigned(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint32_t* dst = t.Out->ScanLine(int(cinfo.output_scanline));
        if (direct) {
            JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(dst)};
            jpeg_read_scanlines(&cinfo, rows, 1);
            continue;
        }
        jpeg_read_scanlines(&cinfo, row, 1);
        const JSAMPLE* s = row[0];
        if (indexed) {
            for (int x = 0; x < w; ++x)
                dst[x] = PaletteRgb((*t.Palette)[s[x]]);
        } else if (grey) {
            for (int x = 0; x < w; ++x)
                dst[x] = Rgb(s[x], s[x], s[x]);
        } else {
            for (int x = 0; x < w; ++x, s += 4) {
                unsigned c = s[0], m = s[1], y = s[2], k = s[3];
                if (!inverted)
                    c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                dst[x] = Rgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    return !err.Truncated;
}

bool ReadHeaderOnly(jpeg_decompress_struct& cinfo, TJpegError& err, std::string_view bytes) {
    if (setjmp(err.Jump))
        return false;
    SetSource(cinfo, bytes);
    return jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && HeaderAcceptable(cinfo);
}

} // namespace

std::optional<TJpegHeader> ReadJpegHeader(std::string_view bytes) {
    jpeg_decompress_struct cinfo;
    TJpegError err;
    jpeg_progress_mgr progress{};
    Prepare(cinfo, err, progress);
    std::optional<TJpegHeader> result;
    if (ReadHeaderOnly(cinfo, err, bytes))
        result =
            TJpegHeader{int(cinfo.image_width), int(cinfo.image_height), cinfo.num_components == 1};
    jpeg_destroy_decompress(&cinfo);
    return result;
}

bool DecodeJpeg(std::string_view bytes, TBitmap& out, int scaleDenom,
                const TPaletteEntries* palette) {
    jpeg_decompress_struct cinfo;
    TJpegError err;
    jpeg_progress_mgr progress{};
    Prepare(cinfo, err, progress);
    TBitmap pixels;
    TTarget target{&pixels, palette, scaleDenom};
    const bool ok = Decode(cinfo, err, bytes, target);
    jpeg_destroy_decompress(&cinfo);
    if (ok)
        out = std::move(pixels);
    return ok;
}

int JpegScaleFor(int width, int height, int drawnWidth, int drawnHeight) {
    int denom = 1;
    while (denom < 8 && (width + 2 * denom - 1) / (2 * denom) >= drawnWidth &&
           (height + 2 * denom - 1) / (2 * denom) >= drawnHeight)
        denom *= 2;
    return denom;
}

} // namespace lectorn
