#include "images/gif_lzw.h"

#include <cstring>
#include <vector>

namespace lectorn {
namespace {

constexpr int kTableSize = 4096;

// The sub-blocks of a frame joined into one run of bytes, so the code reader needs no
// block boundaries.
std::vector<std::uint8_t> JoinSubBlocks(std::string_view data, std::size_t& pos) {
    const std::size_t size = data.size();
    std::size_t total = 0;
    for (std::size_t at = pos; at < size;) {
        const std::size_t length = std::uint8_t(data[at++]);
        if (length == 0)
            break;
        total += std::min(length, size - at);
        at += length;
    }
    std::vector<std::uint8_t> joined;
    joined.reserve(total);
    while (pos < size) {
        const std::size_t length = std::uint8_t(data[pos++]);
        if (length == 0)
            break;
        const std::size_t take = std::min(length, size - pos);
        joined.insert(joined.end(), data.begin() + pos, data.begin() + pos + take);
        pos += take;
    }
    return joined;
}

// Codes least significant bit first from a run of bytes; the end of the run yields no code.
class TCodeReader {
public:
    TCodeReader(const std::uint8_t* begin, const std::uint8_t* end) : FIn(begin), FEnd(end) {}

    bool Read(int width, int& code) {
        if (FBits < width) {
            while (FBits <= 56 && FIn < FEnd) {
                FAcc |= std::uint64_t(*FIn++) << FBits;
                FBits += 8;
            }
            if (FBits < width)
                return false;
        }
        code = int(FAcc & ((1u << width) - 1));
        FAcc >>= width;
        FBits -= width;
        return true;
    }

private:
    const std::uint8_t* FIn;
    const std::uint8_t* FEnd;
    std::uint64_t FAcc = 0;
    int FBits = 0;
};

// Copies a string that lies wholly before `dst` (no overlap with what is written); up to 16
// bytes go through registers in one step, writing at most kLzwSlack bytes beyond `length`.
inline void CopyEarlier(std::uint8_t* dst, const std::uint8_t* src, std::size_t length) {
    if (length <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + 8, &b, 8);
    } else {
        std::memcpy(dst, src, length);
    }
}

} // namespace

void SkipSubBlocks(std::string_view data, std::size_t& pos) {
    const std::size_t size = data.size();
    while (pos < size) {
        const std::size_t length = std::uint8_t(data[pos++]);
        if (length == 0)
            break;
        pos += std::min(length, size - pos);
    }
}

// Each table entry is a string that was already written to the output: it is the previous
// code's string plus the first character of the one after it, which is where that previous
// string was written. So an entry is an offset and a length into the pixels, and every code
// is emitted as one copy instead of a walk down a chain of prefixes.
TLzwOutcome DecodeLzw(std::string_view data, std::size_t& pos, std::uint8_t* pixels,
                      std::size_t count) {
    TLzwOutcome outcome;
    if (pos >= data.size())
        return outcome;
    const int minSize = std::uint8_t(data[pos++]);
    if (minSize > 11) {
        SkipSubBlocks(data, pos);
        outcome.Result = TLzwResult::Damaged;
        return outcome;
    }
    const std::vector<std::uint8_t> bytes = JoinSubBlocks(data, pos);
    TCodeReader reader(bytes.data(), bytes.data() + bytes.size());

    const int clearCode = 1 << minSize;
    const int endCode = clearCode + 1;
    int freeCode = clearCode + 2;
    int width = minSize + 1;
    int limit = 1 << width;
    std::uint32_t offset[kTableSize];
    std::uint16_t length[kTableSize];

    std::size_t out = 0;
    bool havePrevious = false;
    std::size_t prevPos = 0;
    std::size_t prevLength = 0;
    int code = 0;
    while (out < count && reader.Read(width, code)) {
        if (code == clearCode) {
            freeCode = clearCode + 2;
            width = minSize + 1;
            limit = 1 << width;
            havePrevious = false;
            continue;
        }
        if (code == endCode)
            break;
        std::uint8_t* dst = pixels + out;
        const std::size_t room = count - out;
        std::size_t written;
        if (!havePrevious) {
            // The first code after a clear stands for itself.
            *dst = std::uint8_t(code);
            written = 1;
            havePrevious = true;
        } else {
            if (code < clearCode) {
                *dst = std::uint8_t(code);
                written = 1;
            } else if (code < freeCode) {
                written = length[code];
                CopyEarlier(dst, pixels + offset[code], std::min(written, room));
            } else {
                // Not defined yet: the previous string and its own first character, which
                // ends right where this one starts, so the copy runs byte by byte.
                written = prevLength + 1;
                const std::uint8_t* src = pixels + prevPos;
                const std::size_t n = std::min(written, room);
                for (std::size_t i = 0; i < n; ++i)
                    dst[i] = src[i];
            }
            if (freeCode < kTableSize) {
                offset[freeCode] = std::uint32_t(prevPos);
                length[freeCode] = std::uint16_t(prevLength + 1);
                ++freeCode;
                if (freeCode >= limit && limit < kTableSize) {
                    limit <<= 1;
                    ++width;
                }
            }
        }
        prevPos = out;
        prevLength = written;
        out += std::min(written, room);
    }
    outcome.PixelsDone = out;
    outcome.Result = out >= count ? TLzwResult::Complete : TLzwResult::ShortData;
    return outcome;
}

} // namespace lectorn
