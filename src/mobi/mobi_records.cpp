/*
 * Reads the binary structures of a book's records and rebuilds its text from them. ReadIndex takes
 * the tag table from an index's first record and uses it to decode the entries of the data records
 * after it, while the label strings stay in their own records until CncxString looks one up.
 * DecompressText joins the text records into one text, and FlowsOf gives the ranges it divides
 * into. AssembleFiles then uses two such indexes to put each file of a flow together from a
 * skeleton and its fragments. Numbers are big-endian, and bounds are checked before bytes are
 * read.
 */
#include "mobi/mobi_records.h"

#include "platform/encoding.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>

namespace lectorn {
namespace {

// Gives 0 when the four bytes are not all there, so a count or length missing from a short record
// reads as none.
std::uint32_t U32(std::string_view r, std::size_t at) {
    if (at + 4 > r.size())
        return 0;
    const auto b = [&](std::size_t i) {
        return std::uint32_t(static_cast<unsigned char>(r[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

std::uint32_t U16(std::string_view r, std::size_t at) {
    if (at + 2 > r.size())
        return 0;
    return std::uint32_t(static_cast<unsigned char>(r[at])) << 8 |
           static_cast<unsigned char>(r[at + 1]);
}

// A number of an index entry: seven bits a byte, most significant first, the last byte marked
// by its high bit. None when the entry ends first.
std::optional<std::uint32_t> ForwardNumber(std::string_view r, std::size_t& at, std::size_t end) {
    // The bytes 0x01 0x82 give 1 * 128 + 2 = 130. Five bytes without the mark also give none. The
    // position stays past the bytes read even then, which lets a caller's loop go on without
    // reading them again.
    std::uint32_t value = 0;
    for (int i = 0; i < 5 && at < end; ++i) {
        const unsigned char b = static_cast<unsigned char>(r[at++]);
        value = value << 7 | (b & 0x7F);
        if (b & 0x80)
            return value;
    }
    return std::nullopt;
}

// One item of the tag table: Mask picks the bits of the current control byte that belong to Tag,
// and Values says how many numbers one count stands for. An item with the end mark carries no tag
// and moves on to the next control byte.
struct TTagDef {
    std::uint32_t Tag, Values, Mask;
    bool EndOfControlByte;
};

// One entry of an index data record, from its label to the end given.
std::optional<TIndexEntry> ReadEntry(std::string_view r, std::size_t at, std::size_t end,
                                     const std::vector<TTagDef>& tags, std::size_t controlBytes) {
    if (at >= end)
        return std::nullopt;
    const std::size_t labelLength = static_cast<unsigned char>(r[at++]);
    // Covers the label and all control bytes at once, so the control bytes can be read below
    // without another check.
    if (at + labelLength + controlBytes > end)
        return std::nullopt;
    TIndexEntry entry;
    entry.Label = std::string(r.substr(at, labelLength));
    at += labelLength;
    const std::size_t control = at;
    at += controlBytes;
    // First how many values each tag has, as the control bytes say, then the values in order.
    struct TCount {
        std::uint32_t Tag;
        std::uint32_t Values; // a count of values, or
        std::uint32_t Bytes;  // the bytes they take, for a count too large for the mask
    };
    std::vector<TCount> counts;
    std::size_t controlIndex = 0;
    for (const TTagDef& t : tags) {
        if (t.EndOfControlByte) {
            ++controlIndex;
            continue;
        }
        // The table asks for more control bytes than the entry has, or for no bits at all: the
        // entry cannot be decoded.
        if (controlIndex >= controlBytes || t.Mask == 0)
            return std::nullopt;
        const std::uint32_t value = static_cast<unsigned char>(r[control + controlIndex]) & t.Mask;
        if (value == 0)
            continue;
        // With mask 0x0C, a control byte of 0x08 gives 2, which is 2 values when each count stands
        // for one and 4 when it stands for two. With both bits set, a byte length follows instead.
        // These lengths all stand before the first value, which is why counting and reading are
        // two passes.
        if (value == t.Mask && std::popcount(t.Mask) > 1) {
            const auto bytes = ForwardNumber(r, at, end);
            if (!bytes)
                return std::nullopt;
            counts.push_back({t.Tag, 0, *bytes});
        } else {
            counts.push_back({t.Tag, (value >> std::countr_zero(t.Mask)) * t.Values, 0});
        }
    }
    for (const TCount& c : counts) {
        std::vector<std::uint32_t> values;
        if (c.Bytes) {
            const std::size_t stop = std::min(end, at + c.Bytes);
            // Ends although a number may be cut off, because a failed read has also moved the
            // position; such a number is left out and the rest kept.
            while (at < stop)
                if (const auto v = ForwardNumber(r, at, stop))
                    values.push_back(*v);
        } else {
            // Here the count is exact, so a missing value refuses the whole entry.
            for (std::uint32_t i = 0; i < c.Values; ++i) {
                const auto v = ForwardNumber(r, at, end);
                if (!v)
                    return std::nullopt;
                values.push_back(*v);
            }
        }
        entry.Tags.emplace_back(c.Tag, std::move(values));
    }
    return entry;
}

// PalmDOC's LZ77: literals, runs of literals, a space and a character in one byte, and copies
// of up to ten bytes from up to 2047 back in the record's own output. Into a buffer of cap
// bytes, whose use is returned.
std::size_t Inflate(std::string_view in, char* out, std::size_t cap) {
    // The output never passes cap: each branch checks or shortens what it writes, and a full
    // buffer ends the loop.
    std::size_t n = 0;
    for (std::size_t i = 0; i < in.size() && n < cap;) {
        const unsigned char c = static_cast<unsigned char>(in[i++]);
        if (c >= 1 && c <= 8) {
            // Shortened to what is left of the input and of the buffer. The position still moves
            // by the full count, which ends the loop when the run was cut off.
            const std::size_t run = std::min({std::size_t(c), in.size() - i, cap - n});
            std::memcpy(out + n, in.data() + i, run);
            n += run;
            i += c;
        } else if (c < 0x80) {
            out[n++] = char(c);
        } else if (c >= 0xC0) {
            // The byte 0xC1 gives a space and 'A' (0xC1 with its high bit cleared is 0x41).
            out[n++] = ' ';
            if (n < cap)
                out[n++] = char(c ^ 0x80);
        } else if (i < in.size()) {
            // Eleven bits of distance, then three of length less 3. The bytes 0x80 0x1B mean
            // distance 3 and length 6: after "abc" they add "abcabc", the second half copied from
            // bytes this same copy has just written.
            const std::uint32_t pair = std::uint32_t(c) << 8 | static_cast<unsigned char>(in[i++]);
            const std::size_t distance = (pair >> 3) & 0x7FF;
            const std::size_t length = std::min<std::size_t>((pair & 7) + 3, cap - n);
            if (distance == 0 || distance > n)
                continue; // a copy from before the record: what it would give is not there
            // Byte by byte: a copy may overlap what it writes.
            for (std::size_t k = 0; k < length; ++k, ++n)
                out[n] = out[n - distance];
        }
    }
    return n;
}

} // namespace

// Looks at the first list with this tag. A missing tag and a list that is too short give the same
// answer, none.
std::optional<std::uint32_t> TIndexEntry::Value(std::uint32_t tag, std::size_t n) const {
    for (const auto& [t, values] : Tags)
        if (t == tag)
            return n < values.size() ? std::optional(values[n]) : std::nullopt;
    return std::nullopt;
}

std::string TIndex::CncxString(std::uint32_t offset) const {
    // The upper 16 bits choose the record and the lower 16 the place in it: 0x0001000A is byte 10
    // of record 1.
    const std::size_t record = offset >> 16;
    if (record >= Cncx.size())
        return {};
    const std::string_view r = Cncx[record];
    std::size_t at = offset & 0xFFFF;
    // Also fails for a place past the record's end, so the substr below gets a valid start; a
    // length that is too large is cut to the record.
    const auto length = ForwardNumber(r, at, r.size());
    if (!length)
        return {};
    const std::string_view bytes = r.substr(at, *length);
    std::string text;
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Windows-1252 bytes are converted to UTF-8; in other encodings high bytes pass unchanged.
        // Control characters other than the tab are dropped.
        if (Encoding == 1252 && b >= 0x80)
            AppendUtf8(text, DecodeCodePageByte(1252, b));
        else if (b >= 0x20 || b == '\t')
            text += c;
    }
    return text;
}

std::optional<TIndex> ReadIndex(const TRecords& records, std::size_t first) {
    if (first >= records.size())
        return std::nullopt;
    const std::string_view head = records[first];
    if (head.substr(0, 4) != "INDX")
        return std::nullopt;
    const std::size_t headerLength = U32(head, 4);
    const std::size_t dataRecords = U32(head, 24);
    TIndex index;
    index.Encoding = U32(head, 28);
    const std::size_t cncxRecords = U32(head, 52);
    // The TAGX section: the tags each entry may have, and the bits of the control bytes that
    // say how many values of each it has.
    const std::string_view tagx = head.substr(std::min(headerLength, head.size()));
    // The table must stand right after the header, at the length the header gives; without it no
    // entry can be decoded.
    if (tagx.substr(0, 4) != "TAGX")
        return std::nullopt;
    const std::size_t tagxLength = std::min<std::size_t>(U32(tagx, 4), tagx.size());
    const std::size_t controlBytes = U32(tagx, 8);
    if (controlBytes > 16)
        return std::nullopt;
    std::vector<TTagDef> tags;
    // The items start after the section's 12 bytes of mark, length and control byte count, and
    // take four bytes each: tag, values, mask and end mark.
    for (std::size_t at = 12; at + 4 <= tagxLength; at += 4)
        tags.push_back({static_cast<unsigned char>(tagx[at]),
                        static_cast<unsigned char>(tagx[at + 1]),
                        static_cast<unsigned char>(tagx[at + 2]), tagx[at + 3] != 0});
    // Limits the data records to those the book has, whatever count the header claims.
    const std::size_t last = std::min(records.size() - 1, first + dataRecords);
    for (std::size_t d = first + 1; d <= last; ++d) {
        const std::string_view r = records[d];
        if (r.substr(0, 4) != "INDX")
            continue;
        const std::size_t idxt = U32(r, 20);
        const std::size_t count = U32(r, 24);
        // The size is tested first, since taking a substring from past the record's end would
        // throw. A data record that fails is passed over and the others are still read.
        if (idxt + 4 + 2 * count > r.size() || r.substr(idxt, 4) != "IDXT")
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = U16(r, idxt + 4 + 2 * i);
            // An entry ends where the next one starts, and the last one where the offset table
            // begins. Offsets out of order drop that entry alone.
            const std::size_t end = i + 1 < count ? U16(r, idxt + 4 + 2 * (i + 1)) : idxt;
            if (at < end && end <= idxt)
                if (auto entry = ReadEntry(r, at, end, tags, controlBytes))
                    index.Entries.push_back(std::move(*entry));
        }
    }
    // The string records follow the data records directly. Their order must be kept, as CncxString
    // finds them by number.
    for (std::size_t c = last + 1; c <= last + cncxRecords && c < records.size(); ++c)
        index.Cncx.push_back(records[c]);
    return index;
}

std::optional<std::string> DecompressText(const TRecords& records, std::size_t first,
                                          std::size_t count, int compression,
                                          const std::function<std::size_t(std::size_t)>& extraSize,
                                          std::size_t maxBytes) {
    // Type 1 is text stored as it is and type 2 is PalmDOC's compression; other types give no
    // text.
    if (compression != 1 && compression != 2)
        return std::nullopt;
    // A start past the last record leaves nothing to read, and the result is then an empty text,
    // not none.
    count = first < records.size() ? std::min(count, records.size() - first) : 0;
    // A record of text holds at most 4096 bytes; a crafted one gives no more than this.
    constexpr std::size_t kRecordCap = 1 << 16;
    auto one = [&](std::size_t i, std::string& out, std::vector<char>& buffer) {
        const std::string_view r = records[first + i];
        // The extra bytes at a record's end are no text and must go before decompression.
        // extraSize is called from several threads at once, so it must allow that.
        const std::string_view data =
            r.substr(0, r.size() - std::min(r.size(), extraSize(first + i)));
        if (compression == 1)
            out.append(data.substr(0, kRecordCap));
        else
            out.append(buffer.data(), Inflate(data, buffer.data(), kRecordCap));
    };
    // On a few threads, each a run of records: the records are independent.
    const unsigned threads = std::min<unsigned>(
        {std::max(1u, std::thread::hardware_concurrency()), 8u, unsigned(count / 32 + 1)});
    std::vector<std::string> runs(threads);
    auto work = [&](unsigned t) {
        const std::size_t from = count * t / threads, to = count * (t + 1) / threads;
        runs[t].reserve((to - from) * 4096);
        std::vector<char> buffer(kRecordCap);
        // A run that has passed maxBytes already makes the total too large, so it stops there,
        // which bounds the memory a crafted book can take.
        for (std::size_t i = from; i < to && runs[t].size() <= maxBytes; ++i)
            one(i, runs[t], buffer);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    // The calling thread does the first run itself. The others must be joined before the runs are
    // read.
    work(0);
    for (auto& t : pool)
        t.join();
    std::size_t total = 0;
    for (const auto& run : runs)
        total += run.size();
    // An oversized text is refused whole, not cut.
    if (total > maxBytes)
        return std::nullopt;
    std::string text = std::move(runs[0]);
    text.reserve(total);
    // Joined by run number, not by which thread finished first, so the text keeps the order of the
    // records.
    for (unsigned t = 1; t < threads; ++t)
        text += runs[t];
    return text;
}

std::vector<std::pair<std::size_t, std::size_t>> FlowsOf(std::string_view fdst,
                                                         std::size_t textSize) {
    std::vector<std::pair<std::size_t, std::size_t>> flows;
    if (fdst.substr(0, 4) == "FDST") {
        const std::size_t at = U32(fdst, 4);
        const std::size_t count = U32(fdst, 8);
        // Each flow is a start and an end of four bytes; the loop stops at the record's end even
        // if the count claims more.
        for (std::size_t i = 0; i < count && at + 8 * i + 8 <= fdst.size(); ++i) {
            const std::size_t start = U32(fdst, at + 8 * i), end = U32(fdst, at + 8 * i + 4);
            // A range outside the text becomes an empty flow and is not left out, so that the
            // flows after it keep their numbers.
            if (start <= end && end <= textSize)
                flows.emplace_back(start, end);
            else
                flows.emplace_back(0, 0);
        }
    }
    // Without a usable first flow the whole text is taken as the one flow.
    if (flows.empty() || flows[0].second == 0)
        flows.assign(1, {0, textSize});
    return flows;
}

TKf8Layout AssembleFiles(std::string_view flow, const TIndex& skeletons, const TIndex& fragments,
                         std::size_t maxMoves) {
    TKf8Layout layout;
    std::size_t moved = 0;
    // Runs on across all skeletons: each takes its count of fragments from where the one before
    // stopped, so both indexes must be in text order.
    std::size_t k = 0;
    for (std::size_t s = 0; s < skeletons.Entries.size(); ++s) {
        const TIndexEntry& skel = skeletons.Entries[s];
        // Tag 6 holds a place in the flow and a length, tag 1 the number of fragments. Missing
        // values count as 0.
        const std::size_t start = skel.Value(6, 0).value_or(0);
        const std::size_t length = skel.Value(6, 1).value_or(0);
        const std::size_t count = skel.Value(1, 0).value_or(0);
        std::string file(start < flow.size() ? flow.substr(start, length) : std::string_view());
        // A file's fragments follow its skeleton in the text, each set in at its place.
        std::size_t at = start + length;
        for (std::size_t c = 0; c < count && k < fragments.Entries.size(); ++c, ++k) {
            const TIndexEntry& frag = fragments.Entries[k];
            const std::size_t fragLength = frag.Value(6, 1).value_or(0);
            // Noted by its place in the flow before it is set in, with the number of its file, so
            // that a place in a fragment can be led back to that file.
            layout.Fragments.push_back({at, fragLength, s});
            const std::string_view data =
                at < flow.size() ? flow.substr(at, fragLength) : std::string_view();
            at += fragLength;
            std::size_t insert = 0;
            // The label is the place to insert at, in decimal digits; other characters are passed
            // over. The limit stops the number from growing long before it could overflow.
            for (char ch : frag.Label)
                insert = ch >= '0' && ch <= '9' && insert < (std::size_t(1) << 40)
                             ? insert * 10 + std::size_t(ch - '0')
                             : insert;
            // The label counts from the flow's start: with a skeleton at 1000, label 1200 means
            // byte 200 of the file. A place before the skeleton, or past the file's end, puts the
            // fragment at the end.
            insert = insert >= start ? std::min(insert - start, file.size()) : file.size();
            // Each insertion shifts the bytes behind it, so many small ones into a large file
            // could take very long. The sum over all files is limited; past it, the files finished
            // so far are returned without the current one.
            moved += file.size() - insert + data.size();
            if (moved > maxMoves)
                return layout;
            file.insert(insert, data);
        }
        // One file for each skeleton, even an empty one, so that the numbers noted with the
        // fragments match the places in Files.
        layout.Files.push_back(std::move(file));
    }
    return layout;
}

} // namespace lectorn
