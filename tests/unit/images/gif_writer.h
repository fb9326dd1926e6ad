// Writes small GIF files for tests: every pixel a literal code, with clear codes before the
// code width would grow, so any index plane can be written without an encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lectorn::test {

// Appends GIF blocks to one growing string in the order of the calls, so a test must make them in
// file order: constructor first, Control just before the Image it applies to, Finish last. The
// block methods return the writer so that they chain. Image turns its pixels into codes with Lzw,
// and SubBlocks cuts those into length-prefixed pieces. Arguments are not checked against the
// format's limits.
struct TGifRGB {
    std::uint8_t R = 0, G = 0, B = 0;
};

class TGifWriter {
public:
    // Header and logical screen; an empty table writes no global colour table.
    TGifWriter(int width, int height, const std::vector<TGifRGB>& globalTable) {
        Bytes = "GIF89a";
        Word(width);
        Word(height);
        // The flag stores the table's bits minus one: 3 colours need 2 bits, giving 0x81 and,
        // after padding in Table, 4 entries. The field has room for at most 256 colours.
        Bytes += char(globalTable.empty() ? 0 : 0x80 | (TableBits(globalTable.size()) - 1));
        Bytes += '\0';
        Bytes += '\0';
        Table(globalTable);
    }
    TGifWriter& Loops(int count) {
        // Appending a C string stops at its first zero byte, so zeros are added as single
        // characters.
        Bytes += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
        Word(count);
        Bytes += '\0';
        return *this;
    }
    // Disposal, delay in hundredths, transparent index (-1 for none).
    TGifWriter& Control(int disposal, int delayCs, int transparent = -1) {
        Bytes += "\x21\xF9\x04";
        // Disposal 2 with transparent index 3 gives 8 | 1 = 9. Index 0 is a valid choice, hence -1
        // for none.
        Bytes += char((disposal << 2) | (transparent >= 0 ? 1 : 0));
        Word(delayCs);
        Bytes += char(transparent >= 0 ? transparent : 0);
        Bytes += '\0';
        return *this;
    }
    TGifWriter& Comment(const std::string& text) {
        Bytes += "\x21\xFE";
        SubBlocks(text);
        return *this;
    }
    // An image of w x h indexes at (left, top), rows top-down; written in interlace order when
    // asked. codeSize 0 picks the smallest that holds the indexes.
    TGifWriter& Image(int left, int top, int w, int h, const std::vector<int>& pixels,
                      const std::vector<TGifRGB>& localTable = {}, bool interlaced = false,
                      int codeSize = 0) {
        Bytes += '\x2C';
        Word(left);
        Word(top);
        Word(w);
        Word(h);
        int flags = interlaced ? 0x40 : 0;
        if (!localTable.empty())
            flags |= 0x80 | (TableBits(localTable.size()) - 1);
        Bytes += char(flags);
        Table(localTable);
        std::vector<int> order;
        if (interlaced) {
            // Eight rows go out as 0, 4, 2, 6, 1, 3, 5, 7. Rows are copied by position, so pixels
            // must hold w * h values.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < h; y += step[pass])
                    order.insert(order.end(), pixels.begin() + y * w, pixels.begin() + (y + 1) * w);
        } else {
            order = pixels;
        }
        int size = codeSize;
        if (size == 0) {
            // GIF starts at 2 even for two colours; a largest index of 5 raises it to 3.
            size = 2;
            for (int p : order)
                while (p >= (1 << size))
                    ++size;
        }
        Bytes += char(size);
        SubBlocks(Lzw(order, size));
        return *this;
    }
    // Returns a copy; Bytes itself stays without the trailer.
    std::string Finish() { return Bytes + ';'; }

    std::string Bytes;

private:
    static int TableBits(std::size_t entries) {
        int bits = 1;
        while ((1u << bits) < entries)
            ++bits;
        return bits;
    }
    void Word(int v) {
        Bytes += char(v & 0xFF);
        Bytes += char((v >> 8) & 0xFF);
    }
    void Table(const std::vector<TGifRGB>& table) {
        if (table.empty())
            return;
        const std::size_t entries = std::size_t(1) << TableBits(table.size());
        for (std::size_t i = 0; i < entries; ++i) {
            const TGifRGB c = i < table.size() ? table[i] : TGifRGB{};
            Bytes += char(c.R);
            Bytes += char(c.G);
            Bytes += char(c.B);
        }
    }
    // A length must fit one byte: 300 bytes go out as 255 and 45, then the zero that ends the
    // list.
    void SubBlocks(const std::string& data) {
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            Bytes += char(n);
            Bytes += data.substr(at, n);
        }
        Bytes += '\0';
    }
    static std::string Lzw(const std::vector<int>& pixels, int size) {
        std::string out;
        std::uint32_t acc = 0;
        int bits = 0;
        const int width = size + 1;
        // Codes are packed from the low bit up: at size 2, pixels 1, 2 send 4, 1, 2, 5 in 3 bits
        // each, which gives 0x8C 0x0A.
        auto put = [&](int code) {
            acc |= std::uint32_t(code) << bits;
            bits += width;
            while (bits >= 8) {
                out += char(acc & 0xFF);
                acc >>= 8;
                bits -= 8;
            }
        };
        const int clear = 1 << size;
        // A decoder adds an entry for each code but the first after a clear, from clear + 2 on,
        // and widens its codes at 2 * clear. At size 2 that happens after 3 pixels, so clearing
        // after 2 keeps the width fixed.
        const int perClear = std::max(1, clear - 2);
        put(clear);
        int run = 0;
        for (int p : pixels) {
            if (run == perClear) {
                put(clear);
                run = 0;
            }
            put(p);
            ++run;
        }
        put(clear + 1);
        if (bits > 0)
            out += char(acc & 0xFF);
        return out;
    }
};

} // namespace lectorn::test
