#include "mobi/mobi_head.h"

#include "util/limits.h"

#include <mobi.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace lectorn {
namespace {

struct TFree {
    void operator()(MOBIData* m) const { mobi_free(m); }
    void operator()(FILE* f) const { std::fclose(f); }
};
using TMobiData = std::unique_ptr<MOBIData, TFree>;
using TFile = std::unique_ptr<FILE, TFree>;

constexpr std::size_t kHeaderBytes = 78; // the database header; the record list follows it
constexpr std::size_t kEntryBytes = 8;   // a record's offset, attributes and id

std::uint32_t Big32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The database's records where the file lays them out: record i from its offset to the next
// one's (the last to the file's end). Only the records asked for are read.
class TPalmFile {
public:
    bool Open(const std::string& path) {
        FFile.reset(std::fopen(path.c_str(), "rb"));
        struct stat st {};
        if (!FFile || ::fstat(fileno(FFile.get()), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        FSize = std::uint64_t(st.st_size);
        if (FSize < kHeaderBytes ||
            std::fread(FHeader, 1, kHeaderBytes, FFile.get()) != kHeaderBytes)
            return false;
        const std::size_t count = std::size_t(FHeader[76]) << 8 | FHeader[77];
        // A list that runs past the file is a damaged database, as the book reader finds it.
        if (kHeaderBytes + kEntryBytes * std::uint64_t(count) > FSize)
            return false;
        FList.resize(kEntryBytes * count);
        return count > 0 && std::fread(FList.data(), 1, FList.size(), FFile.get()) == FList.size();
    }

    std::size_t Count() const { return FList.size() / kEntryBytes; }
    std::string_view Header() const {
        return {reinterpret_cast<const char*>(FHeader), kHeaderBytes};
    }
    const unsigned char* Entry(std::size_t i) const { return &FList[kEntryBytes * i]; }

    // None when the record's bounds are out of order or past the file, or it is larger than
    // maxBytes.
    std::optional<std::string> Record(std::size_t i, std::uint64_t maxBytes) const {
        if (i >= Count())
            return std::nullopt;
        const std::uint64_t start = Big32(Entry(i));
        const std::uint64_t end = i + 1 < Count() ? Big32(Entry(i + 1)) : FSize;
        if (start > end || end > FSize || end - start > maxBytes)
            return std::nullopt;
        std::string bytes(std::size_t(end - start), '\0');
        if (std::fseek(FFile.get(), long(start), SEEK_SET) != 0 ||
            std::fread(bytes.data(), 1, bytes.size(), FFile.get()) != bytes.size())
            return std::nullopt;
        return bytes;
    }

private:
    TFile FFile;
    std::uint64_t FSize = 0;
    unsigned char FHeader[kHeaderBytes] = {};
    std::vector<unsigned char> FList;
};

// libmobi given a database of the first record alone: it parses the headers and EXTH of that
// record as of any book, and has nothing else to load.
TMobiData LoadFirstRecord(const TPalmFile& file) {
    if (!LooksLikeMobi(file.Header()))
        return nullptr;
    const auto first = file.Record(0, std::uint64_t(kMaxBookHeadBytes));
    if (!first)
        return nullptr;
    std::string pdb(file.Header());
    pdb[76] = 0;
    pdb[77] = 1;
    const std::uint32_t offset = kHeaderBytes + kEntryBytes + 2; // two bytes of gap, as written
    for (int shift = 24; shift >= 0; shift -= 8)
        pdb += char((offset >> shift) & 0xFF);
    pdb.append(reinterpret_cast<const char*>(file.Entry(0)) + 4, 4);
    pdb.append(2, '\0');
    pdb += *first;
    const TFile memory(fmemopen(pdb.data(), pdb.size(), "rb"));
    TMobiData m(mobi_init());
    if (!memory || !m || mobi_load_file(m.get(), memory.get()) != MOBI_SUCCESS)
        return nullptr;
    return m;
}

} // namespace

std::optional<TMobiHead> ReadMobiHead(const std::string& path) {
    TPalmFile file;
    if (!file.Open(path))
        return std::nullopt;
    const TMobiData m = LoadFirstRecord(file);
    if (!m)
        return std::nullopt;
    return TMobiHead{MetadataOf(m.get()), IsLocked(m.get()), mobi_is_kf8(m.get())};
}

std::optional<std::string> ReadMobiCover(const std::string& path) {
    TPalmFile file;
    if (!file.Open(path))
        return std::nullopt;
    const TMobiData m = LoadFirstRecord(file);
    if (!m || IsLocked(m.get()) || !m->mh || !m->mh->image_index)
        return std::nullopt;
    const MOBIExthHeader* cover = mobi_get_exthrecord_by_tag(m.get(), EXTH_COVEROFFSET);
    if (!cover || !cover->data)
        return std::nullopt;
    const std::uint64_t firstPicture = *m->mh->image_index;
    const std::uint64_t offset =
        mobi_decode_exthvalue(static_cast<const unsigned char*>(cover->data), cover->size);
    if (firstPicture == MOBI_NOTSET || offset == MOBI_NOTSET)
        return std::nullopt;
    return file.Record(std::size_t(firstPicture + offset), std::uint64_t(kMaxCoverBytes));
}

} // namespace lectorn
