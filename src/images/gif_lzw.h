// The LZW-coded pixel data of one GIF frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lectorn {

enum class TLzwResult {
    Complete,  // every pixel was decoded
    ShortData, // the data ended first; the pixels decoded so far are kept
    Damaged,   // a minimum code size of 12 or more: the file is broken
};

struct TLzwOutcome {
    TLzwResult Result = TLzwResult::ShortData;
    std::size_t PixelsDone = 0;
};

// Extra bytes the pixel buffer must have beyond `count`: strings are copied in 16-byte steps.
constexpr std::size_t kLzwSlack = 16;

// Decodes the frame data at `pos` in `data` (the minimum-code-size byte, then the data
// sub-blocks up to a zero length) into `pixels`, one byte per pixel in the order of the
// codes, at most `count` of them; `pixels` must hold count + kLzwSlack bytes, and the bytes
// from PixelsDone on are left undefined. `pos` ends past the frame's data and its terminator
// (or at the end of the data). Never reads outside `data` nor writes outside the buffer.
TLzwOutcome DecodeLzw(std::string_view data, std::size_t& pos, std::uint8_t* pixels,
                      std::size_t count);

// Moves `pos` past a run of data sub-blocks and their zero terminator.
void SkipSubBlocks(std::string_view data, std::size_t& pos);

} // namespace lectorn
