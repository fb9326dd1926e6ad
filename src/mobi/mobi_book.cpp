/*
 * Turns a MOBI or Kindle book into one HTML page with its pictures, cover, contents list and
 * metadata. ReadOpened checks the size and the record list before libmobi loads the file, refuses
 * locked books, and gathers the decompressed text and its indexes in a TBookText. A TBookReader
 * then writes the markup through WriteKf7 or WriteKf8 by way of hooks that name links and
 * pictures. Both writers gather the link targets before writing, because a link may lead to a
 * place further on. JoinedBook makes the page last, and a book that cannot be read ends in an
 * EMobiError.
 */
#include "mobi/mobi_book.h"

#include "mobi/mobi_head.h"
#include "mobi/mobi_markup.h"
#include "mobi/mobi_records.h"
#include "platform/encoding.h"
#include "util/html_escape.h"
#include "util/limits.h"
#include "util/string_helpers.h"
#include "util/url_path.h"

#include <mobi.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <unordered_set>

namespace lectorn {
namespace {

// One deleter serves three kinds of handle, the overload being chosen by the pointer's type.
// unique_ptr never calls it for null, so a failed mobi_init or fopen needs no check here.
struct TMobiFree {
    void operator()(MOBIData* m) const { mobi_free(m); }
    void operator()(FILE* f) const { std::fclose(f); }
    void operator()(char* s) const { std::free(s); }
};
using TMobiData = std::unique_ptr<MOBIData, TMobiFree>;
using TFile = std::unique_ptr<FILE, TMobiFree>;
using TCString = std::unique_ptr<char, TMobiFree>;

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the exception but leaves the throwing to the caller. Only the file's name goes into the
// message, not its folder.
EMobiError Damaged(const std::string& book, const std::string& why) {
    return EMobiError("This book is damaged and can't be opened: " + BaseName(book) + " (" + why +
                      ")");
}

EMobiError Locked(const std::string& book) {
    return EMobiError("This book is locked (DRM) and can't be opened: " + BaseName(book));
}

// The wording goes inside the parentheses Damaged writes, so each answer is a bare clause with no
// capital or full stop.
std::string Reason(MOBI_RET r) {
    switch (r) {
    case MOBI_DATA_CORRUPT:
    case MOBI_BUFFER_END:
        return "its records are damaged or cut short";
    case MOBI_FILE_UNSUPPORTED:
        return "it is not a kind of Kindle book this reader knows";
    case MOBI_MALLOC_FAILED:
        return "it claims more memory than it may have";
    default:
        return "it cannot be read, error " + std::to_string(int(r));
    }
}

// A detail of the book, cut to kMaxBookDetailBytes at a character's start.
std::string Detail(std::string text) {
    return Utf8Prefix(std::move(text), std::size_t(kMaxBookDetailBytes));
}

// Takes over a string libmobi allocated: Detail works on a copy, and the original is freed on
// return. Null, for a detail the book lacks, becomes an empty string.
std::string Taken(char* s) {
    const TCString owned(s);
    return owned ? Detail(owned.get()) : std::string();
}

} // namespace

// A file may hold an old and a KF8 version of the book, linked by next. The walk ends at null or
// on coming back to m, and a lock on one part locks the whole. The header's encryption type is
// looked at too, so a non-zero type counts even where libmobi's own test says no.
bool IsLocked(const MOBIData* m) {
    for (const MOBIData* part = m; part; part = part->next == m ? nullptr : part->next)
        if (mobi_is_encrypted(part) || (part->rh && part->rh->encryption_type != 0))
            return true;
    return false;
}

TMobiMetadata MetadataOf(const MOBIData* m) {
    TMobiMetadata meta;
    meta.Title = Taken(mobi_meta_get_title(m));
    // The database name in the file's header stands in for a missing title. It is a fixed field
    // that may be filled to the last byte with no terminator, hence strnlen.
    if (meta.Title.empty() && m->ph)
        meta.Title = Detail(std::string(m->ph->name, strnlen(m->ph->name, sizeof m->ph->name)));
    // The EXTH records are walked here so that each author record gives an entry of its own, in
    // the file's order. Records that decode to nothing are passed over.
    for (const MOBIExthHeader* e = m->eh; e; e = e->next)
        if (e->tag == EXTH_AUTHOR && e->data && e->size > 0) {
            std::string author = Taken(
                mobi_decode_exthstring(m, static_cast<const unsigned char*>(e->data), e->size));
            if (!author.empty())
                meta.Authors.push_back(std::move(author));
        }
    meta.Publisher = Taken(mobi_meta_get_publisher(m));
    // The date alone: the time of day a converter wrote says nothing of the book.
    meta.Date = Taken(mobi_meta_get_publishdate(m));
    // "2011-05-03T07:00:00" becomes "2011-05-03". Without a 'T', find gives npos and substr keeps
    // the whole date.
    meta.Date = meta.Date.substr(0, meta.Date.find('T'));
    meta.Language = Taken(mobi_meta_get_language(m));
    meta.Isbn = Taken(mobi_meta_get_isbn(m));
    meta.Description = Taken(mobi_meta_get_description(m));
    meta.Rights = Taken(mobi_meta_get_copyright(m));
    meta.Subject = Taken(mobi_meta_get_subject(m));
    return meta;
}

namespace {

// A base-32 number of a kindle: reference ("0009", "000000010I"); none when it is not one.
std::optional<std::uint64_t> Base32(std::string_view digits) {
    // Twelve digits of five bits are 60 bits, so the value cannot overflow its 64. "000000010I"
    // gives 1 * 1024 + 0 * 32 + 18 = 1042.
    if (digits.empty() || digits.size() > 12)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        // Small letters count as capitals. W to Z are no base-32 digits and make the whole number
        // invalid.
        const char u = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        int d;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'A' && u <= 'V')
            d = u - 'A' + 10;
        else
            return std::nullopt;
        value = value * 32 + std::uint64_t(d);
    }
    return value;
}

std::optional<std::uint64_t> Decimal(std::string_view digits) {
    // Twelve digits stay far below the 64-bit limit. Leading zeros are accepted, so "00042" is 42,
    // while a sign or a space makes the number invalid.
    if (digits.empty() || digits.size() > 12)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return value;
}

// The number after prefix in a kindle: reference, up to the first character that is no digit.
std::optional<std::uint64_t> Base32After(std::string_view ref, std::string_view prefix) {
    // The prefix may stand anywhere in ref, which lets PosTarget read the ":off:" part out of the
    // same reference. "kindle:embed:0009?mime=image/jpg" ends at the '?' and gives 9.
    const std::size_t at = ref.find(prefix);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = ref.substr(at + prefix.size());
    std::size_t end = 0;
    while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end]))))
        ++end;
    return Base32(rest.substr(0, end));
}

// The link must have something after the scheme, so a bare "http:" does not count. For other
// schemes the answer is false, and the link hooks then write "#" unless they know the target.
bool IsWebLink(std::string_view href) {
    for (std::string_view scheme : {"http:", "https:", "mailto:"})
        if (href.size() > scheme.size() &&
            EqualsIgnoringAsciiCase(href.substr(0, scheme.size()), scheme))
            return true;
    return false;
}

// The type is told from the first bytes, as a record carries no name or extension. Null means no
// picture of these four kinds. Short data needs no length check, since substr stops at the end and
// the comparison fails.
const char* PictureExtension(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return ".jpg";
    if (bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n")
        return ".png";
    if (bytes.substr(0, 4) == "GIF8")
        return ".gif";
    if (bytes.substr(0, 2) == "BM")
        return ".bmp";
    return nullptr;
}

// A header field of libmobi's, which holds what the file says whatever the enum names.
std::uint32_t Field(const void* field) {
    // The bytes are copied instead of reading the enum, because the file may hold a number the
    // enum does not list. A null field gives 0.
    std::uint32_t value = 0;
    if (field)
        std::memcpy(&value, field, sizeof value);
    return value;
}

// An index field of the MOBI header, as a record number; none when it is not set.
std::optional<std::size_t> IndexRecord(const std::uint32_t* field, std::size_t offset) {
    if (!field || *field == MOBI_NOTSET)
        return std::nullopt;
    // The KF8 part of a double file counts its records from its own start: with offset 300, a
    // field of 25 means record 325. For the old format the offset is 0.
    return offset + *field;
}

// The text of a book and what its indexes say of it.
struct TBookText {
    // Kept byte for byte as decompressed, since filepos links, flows and index entries are byte
    // offsets into it.
    std::string Text;
    // Start and end of each flow, the end not included. Flow 0 is the markup and the later ones
    // are what kindle:flow: links name as sheets.
    std::vector<std::pair<std::size_t, std::size_t>> Flows; // the KF8 flows in the text
    TKf8Layout Layout;                                      // the KF8 files
    std::optional<TIndex> Ncx;
    bool Kf8 = false;
    // Also set when the book has no MOBI header to name an encoding.
    bool Cp1252 = false;
};

// Serves for one Read only, which moves the pictures out. It keeps references to the records, the
// text and the book's name, so these must outlive it, and its hooks capture this, so it must not
// be copied or moved.
class TBookReader {
public:
    TBookReader(const MOBIData* m, const TRecords& records, TBookText& text,
                const std::string& book)
        : FData(m), FRecords(records), FText(text), FBook(book) {
        // May be MOBI_NOTSET when the book has no resources; Resource then finds nothing for
        // whatever number is asked.
        FFirstResource = mobi_get_first_resource_record(m);
        FHooks.Picture = [this](std::string_view attr, std::string_view value) {
            return PictureSrc(attr, value);
        };
    }

    TMobiBook Read() {
        TMobiBook book;
        book.Kf8 = FText.Kf8;
        book.Metadata = MetadataOf(FData);
        std::vector<TMarkupPart> parts;
        if (book.Kf8)
            parts = WriteKf8(book);
        else
            parts = WriteKf7(book);
        // Taken only after the markup is written, because PictureSrc fills FPictures while
        // WriteMarkup runs.
        book.Pictures = std::move(FPictures);
        // The cover's offset counts from 0 and Resource from 1, hence the added 1: offset 0 is
        // resource 1. The value must be exactly four bytes to be decoded as a number, and a record
        // that is no known picture leaves the book without a cover.
        if (const MOBIExthHeader* cover = mobi_get_exthrecord_by_tag(FData, EXTH_COVEROFFSET))
            if (cover->data && cover->size == 4)
                if (const auto bytes =
                        Resource(mobi_decode_exthvalue(
                                     static_cast<const unsigned char*>(cover->data), cover->size) +
                                 1))
                    if (PictureExtension(*bytes))
                        book.Cover = std::string(*bytes);
        book.Html = JoinedBook(book.Metadata, parts);
        return book;
    }

private:
    // Resource records are numbered from 1, as recindex and kindle:embed count them.
    std::optional<std::string_view> Resource(std::uint64_t number) const {
        // The number comes from the book and may be as large as 60 bits, so it is bounded before
        // it is added to. With the first resource at record 120, number 1 is record 120 and number
        // 5 is record 124. The result is a view into the record, not a copy.
        if (FFirstResource == MOBI_NOTSET || number == 0 || number > FRecords.size())
            return std::nullopt;
        const std::uint64_t index = FFirstResource + number - 1;
        if (index >= FRecords.size() || FRecords[std::size_t(index)].empty())
            return std::nullopt;
        return FRecords[std::size_t(index)];
    }

    std::string PictureSrc(std::string_view attr, std::string_view value) {
        // A src counts in base 32 and the other attributes in decimal: "kindle:embed:000A" and
        // "00010" both mean resource 10. An empty answer means there is no picture to show.
        const auto number = attr == "src" ? Base32After(value, "kindle:embed:") : Decimal(value);
        if (!number)
            return {};
        const auto bytes = Resource(*number);
        const char* extension = bytes ? PictureExtension(*bytes) : nullptr;
        if (!extension)
            return {};
        // The longest name fits: 5 letters, up to 20 digits, a 4-character extension and the
        // terminator make 30 bytes.
        char entry[32];
        std::snprintf(entry, sizeof entry, "image%05llu%s",
                      static_cast<unsigned long long>(*number), extension);
        std::string name = PartName(FBook, entry);
        // The name depends only on the number and the type, so a picture used many times is copied
        // once and later uses find it there.
        FPictures.try_emplace(name, *bytes);
        return name;
    }

    // --- The old format: one text; link targets are byte offsets into it.

    static std::string FileposAnchor(std::uint64_t offset) { return "fp" + std::to_string(offset); }

    // Gathers the offsets named by filepos links and by the NCX, then has the writer place an
    // anchor at each. Offset 12345 becomes "fp12345" both here and in the Link hook, so the two
    // always agree.
    std::vector<TMarkupPart> WriteKf7(TMobiBook& book) {
        std::vector<TMarkupPart> parts;
        // The text as the book has it: filepos offsets count its own bytes.
        const std::string_view markup = FText.Text;
        FHooks.Cp1252 = FText.Cp1252;
        std::vector<std::uint64_t> targets;
        for (std::size_t from = 0;;) {
            // The search does not ask whether the hit is inside a tag; a number found in plain
            // text merely adds an anchor that no link uses. The hit is relative to from, and 8 is
            // the length of "filepos=".
            const std::size_t hit = FindIgnoringAsciiCase(markup.substr(from), "filepos=");
            if (hit == std::string_view::npos)
                break;
            from += hit + 8;
            // The value may be quoted or bare, so quotes are skipped before the digits. With no
            // digits, or more than twelve, Decimal gives none and the target is left out.
            std::size_t end = from;
            while (end < markup.size() && (markup[end] == '"' || markup[end] == '\''))
                ++end;
            const std::size_t digits = end;
            while (end < markup.size() && markup[end] >= '0' && markup[end] <= '9')
                ++end;
            if (const auto offset = Decimal(markup.substr(digits, end - digits)))
                targets.push_back(*offset);
        }
        for (const TNcxEntry& e : NcxEntries())
            if (e.Offset) {
                // An NCX entry without an offset has no place to lead to here and is left out of
                // the contents.
                targets.push_back(*e.Offset);
                book.Contents.push_back({e.Title, FileposAnchor(*e.Offset), e.Level});
            }
        // Put in the order of the text and freed of duplicates, so a place that many links lead to
        // gets one anchor.
        std::sort(targets.begin(), targets.end());
        targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        std::vector<std::pair<std::size_t, std::string>> anchors;
        anchors.reserve(targets.size());
        for (std::uint64_t t : targets)
            anchors.emplace_back(std::size_t(t), FileposAnchor(t));
        FHooks.PlacedAnchors = &anchors;
        // The digits are read the same way as in the scan, so the name matches an anchor placed. A
        // filepos that holds no usable number becomes "#", and so does an href that is neither a
        // web link nor a place in the page.
        FHooks.Link = [](std::string_view attr, std::string_view value) -> std::string {
            if (attr == "filepos") {
                const std::size_t digits = value.find_first_of("0123456789");
                const auto offset =
                    digits == std::string_view::npos ? std::nullopt : Decimal(value.substr(digits));
                return offset ? "#" + FileposAnchor(*offset) : "#";
            }
            return IsWebLink(value) || value.substr(0, 1) == "#" ? std::string(value) : "#";
        };
        parts.emplace_back();
        WriteMarkup(markup, FHooks, parts.back());
        // The anchors are local to this call, so the hook must not keep pointing at them.
        FHooks.PlacedAnchors = nullptr;
        return parts;
    }

    // --- The newer format: files of a skeleton and fragments; targets are elements.

    static std::string PartAnchor(std::size_t part) { return "p" + std::to_string(part); }

    // An unknown flow gives empty text, which lets Target look in flow 0 without checking that
    // there is one.
    std::string_view Flow(std::size_t n) const {
        if (n >= FText.Flows.size())
            return {};
        const auto [start, end] = FText.Flows[n];
        return std::string_view(FText.Text).substr(start, end - start);
    }

    // The anchor a kindle:pos reference leads to: before the element starting at that place,
    // by its aid (or id) attribute, else at the start of its file. Registered for the writer.
    std::optional<std::string> Target(std::uint64_t fragment, std::uint64_t offset) {
        const auto& fragments = FText.Layout.Fragments;
        if (fragment >= fragments.size())
            return std::nullopt;
        const TKf8Fragment& f = fragments[std::size_t(fragment)];
        // The contents and several links often name the same place, so each answer is kept,
        // including the fallback to the file's start. The Link hook thus gets the very anchor
        // registered by the earlier scan.
        const std::string key = std::to_string(fragment) + ":" + std::to_string(offset);
        if (const auto it = FResolved.find(key); it != FResolved.end())
            return it->second;
        std::string anchor = PartAnchor(f.File);
        const std::string_view text = Flow(0);
        // The offset counts from the fragment's start: a fragment at 5000 with offset 120 means
        // byte 5120 of flow 0. An offset past the fragment or the text leaves the anchor of the
        // file.
        if (offset <= f.Length && f.RawStart + offset < text.size()) {
            const std::size_t open = text.find('<', f.RawStart + std::size_t(offset));
            const std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
            // A '>' found after the '<' also guarantees that text[open + 1] exists. A closing tag
            // starts no element, so the link falls back to the file's start.
            if (close != std::string_view::npos && text[open + 1] != '/') {
                const std::string_view tag = text.substr(open, close - open);
                // The aid is preferred to the id. In file 2, aid "1A2" gives "p2-1A2" and id "ch1"
                // gives "p2#ch1"; the different signs keep an aid and an id of the same value
                // apart.
                for (const char* attr : {"aid", "id"})
                    if (const auto value = AttributeIn(tag, attr)) {
                        anchor += (attr[0] == 'a' ? "-" : "#") + std::string(*value);
                        (attr[0] == 'a' ? FAidTargets : FIdTargets)[f.File].emplace(
                            std::string(*value), anchor);
                        break;
                    }
            }
        }
        FResolved.emplace(key, anchor);
        return anchor;
    }

    // The value of a double- or single-quoted attribute in a start tag's text.
    static std::optional<std::string_view> AttributeIn(std::string_view tag,
                                                       std::string_view name) {
        for (std::size_t at = 0; (at = tag.find(name, at)) != std::string_view::npos;
             at += name.size()) {
            // The name must follow a blank and be followed at once by '=' and a quote. This keeps
            // a search for "id" from stopping inside "aid", where an 'a' stands before it.
            const std::size_t eq = at + name.size();
            if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\n') ||
                eq + 1 >= tag.size() || tag[eq] != '=' ||
                (tag[eq + 1] != '"' && tag[eq + 1] != '\''))
                continue;
            // The value ends at the same kind of quote that opened it, so the other kind may occur
            // inside. A quote never closed gives none.
            const std::size_t end = tag.find(tag[eq + 1], eq + 2);
            if (end == std::string_view::npos)
                return std::nullopt;
            return tag.substr(eq + 2, end - eq - 2);
        }
        return std::nullopt;
    }

    std::optional<std::string> PosTarget(std::string_view ref) {
        // "kindle:pos:fid:0001:off:000000010I" is fragment 1, offset 1042. A missing or unreadable
        // offset counts as 0, the fragment's start, but without a fragment there is no target.
        const auto fragment = Base32After(ref, "kindle:pos:fid:");
        const auto offset = Base32After(ref, ":off:");
        if (!fragment)
            return std::nullopt;
        return Target(*fragment, offset.value_or(0));
    }

    std::vector<TMarkupPart> WriteKf8(TMobiBook& book) {
        // The scan calls PosTarget only for what Target registers, not for its answer. It steps by
        // 15, the prefix's length, and 64 bytes are enough for the longest reference that can be
        // read: 15 + 12 + 5 + 12 = 44.
        const std::vector<std::string>& files = FText.Layout.Files;
        // Every target is known before the first file is written: a link may lead forward.
        for (const std::string& markup : files)
            for (std::size_t at = 0;
                 (at = markup.find("kindle:pos:fid:", at)) != std::string_view::npos; at += 15)
                (void)PosTarget(std::string_view(markup).substr(at, 64));
        // Contents targets are registered before writing too, or their elements would get no
        // anchors. A fragment is preferred to a raw offset, and an entry with neither leads to the
        // first file, so it keeps its place in the list.
        for (const TNcxEntry& e : NcxEntries()) {
            std::optional<std::string> anchor;
            if (e.Fragment)
                anchor = Target(*e.Fragment, e.FragmentOffset);
            else if (e.Offset)
                anchor = RawTarget(*e.Offset);
            book.Contents.push_back({e.Title, anchor.value_or(PartAnchor(0)), e.Level});
        }
        FHooks.Link = [this](std::string_view, std::string_view value) -> std::string {
            if (value.substr(0, 11) == "kindle:pos:")
                if (const auto anchor = PosTarget(value))
                    return "#" + *anchor;
            return IsWebLink(value) ? std::string(value) : "#";
        };
        // A sheet linked from many files is given once for the whole book, since JoinedBook puts
        // all sheets in one style element. Flow 0 is refused because it is the markup itself.
        std::unordered_set<std::uint64_t> sheetsTaken;
        FHooks.LinkedSheet = [this,
                              &sheetsTaken](std::string_view href) -> std::optional<std::string> {
            const auto flow = Base32After(href, "kindle:flow:");
            if (!flow || *flow == 0 || *flow >= FText.Flows.size() ||
                !sheetsTaken.insert(*flow).second)
                return std::nullopt;
            return std::string(Flow(std::size_t(*flow)));
        };
        // The file being written, shared with the hook by reference. Targets are kept per file, so
        // the loop must set it before each WriteMarkup, or elements would be matched with another
        // file's targets.
        std::size_t current = 0;
        FHooks.ElementAnchor = [this, &current](std::string_view attr,
                                                std::string_view value) -> const std::string* {
            auto& targets = attr == "aid" ? FAidTargets : FIdTargets;
            const auto part = targets.find(current);
            if (part == targets.end())
                return nullptr;
            // The pointer leads to the string in the map, which stays put even when more targets
            // are added, as unordered_map does not move its elements.
            const auto it = part->second.find(std::string(value));
            return it == part->second.end() ? nullptr : &it->second;
        };
        std::vector<TMarkupPart> parts(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            current = i;
            // The anchor that Target falls back to when it finds no element to lead to.
            parts[i].Body = "<a name=\"" + PartAnchor(i) + "\"></a>";
            WriteMarkup(files[i], FHooks, parts[i]);
        }
        // The hooks refer to sheetsTaken and current, which end with this call, so they are
        // dropped before it returns.
        FHooks = {};
        return parts;
    }

    // A navigation target given as a place in the raw text.
    std::optional<std::string> RawTarget(std::uint64_t offset) {
        const auto& fragments = FText.Layout.Fragments;
        // Finds the last fragment starting at or before the offset, which needs the fragments in
        // RawStart order. With starts 100, 400 and 900, offset 450 is fragment 1 at 50. An offset
        // before the first start belongs to none.
        const auto after =
            std::upper_bound(fragments.begin(), fragments.end(), offset,
                             [](std::uint64_t o, const TKf8Fragment& f) { return o < f.RawStart; });
        if (after == fragments.begin())
            return std::nullopt;
        const std::size_t k = std::size_t(after - fragments.begin()) - 1;
        return Target(k, offset - fragments[k].RawStart);
    }

    // --- The NCX index, in either format.

    struct TNcxEntry {
        std::string Title;
        int Level = 0;
        std::optional<std::uint64_t> Offset;   // in the raw text
        std::optional<std::uint64_t> Fragment; // KF8: the fragment and the offset in it
        std::uint64_t FragmentOffset = 0;
    };

    // The entries in reading order: each after its parent, children in index order (the KF8
    // index lists a level at a time). A parent must come before its child, so that no chain
    // of parents loops.
    std::vector<TNcxEntry> NcxEntries() const {
        std::vector<TNcxEntry> entries;
        if (!FText.Ncx)
            return entries;
        const TIndex& ncx = *FText.Ncx;
        const std::size_t n = ncx.Entries.size();
        // Each entry's children by index, built first so that the walk below can put them right
        // after their parent. An entry that names itself or a later one as parent, say entry 5
        // naming 7, is treated as a root.
        std::vector<std::vector<std::size_t>> children(n);
        std::vector<std::size_t> roots;
        for (std::size_t i = 0; i < n; ++i) {
            const auto p = ncx.Entries[i].Value(21);
            if (p && *p < i)
                children[*p].push_back(i);
            else
                roots.push_back(i);
        }
        // A parent names the child read first: a converter may list siblings by their place in
        // the text, yet read them in another order, which starts there and wraps around.
        for (std::size_t i = 0; i < n; ++i)
            if (const auto first = ncx.Entries[i].Value(22)) {
                // Children 4, 5, 6 with 5 named as first become 5, 6, 4. When the entry named is
                // not among the children, their order stays.
                auto& c = children[i];
                const auto at = std::find(c.begin(), c.end(), std::size_t(*first));
                if (at != c.end())
                    std::rotate(c.begin(), at, c.end());
            }
        // A stack of its own instead of recursion, so that deep nesting in a book cannot exhaust
        // the call stack. Roots go on in reverse, so the first is taken off first.
        std::vector<std::pair<std::size_t, int>> stack;
        for (std::size_t r = roots.size(); r-- > 0;)
            stack.emplace_back(roots[r], 0);
        while (!stack.empty()) {
            const auto [i, level] = stack.back();
            stack.pop_back();
            const TIndexEntry& e = ncx.Entries[i];
            TNcxEntry entry;
            if (const auto label = e.Value(3))
                entry.Title = Detail(ncx.CncxString(*label));
            entry.Level = level;
            entry.Offset = e.Value(1);
            // The second number is the place within the fragment, 0 when the index gives none.
            // Both Offset and Fragment may be set, and the writer for each format picks the one it
            // needs.
            if (const auto fragment = e.Value(6, 0)) {
                entry.Fragment = *fragment;
                entry.FragmentOffset = e.Value(6, 1).value_or(0);
            }
            entries.push_back(std::move(entry));
            // Pushed in reverse on top of the waiting siblings, so the first child comes off next
            // and a whole branch is finished before the parent's next sibling.
            for (std::size_t c = children[i].size(); c-- > 0;)
                stack.emplace_back(children[i][c], level + 1);
        }
        return entries;
    }

    static std::string JoinedBook(const TMobiMetadata& meta,
                                  const std::vector<TMarkupPart>& parts) {
        // One item for all the authors: the Info menu has one author item.
        std::string authors;
        for (const std::string& author : meta.Authors)
            authors += (authors.empty() ? "" : ", ") + author;
        std::string html = "<html><head><meta http-equiv=\"Content-Type\" "
                           "content=\"text/html; charset=utf-8\">\n<title>";
        // Gives "Title - First, Second". The dash is left out when either side is empty.
        AppendHtmlEscaped(
            html, meta.Title + (meta.Title.empty() || authors.empty() ? "" : " - ") + authors,
            false);
        html += "</title>\n";
        // A detail the book lacks writes no line at all. The escaping is asked for with true here,
        // where the text stands in a quoted attribute, and with false in the title.
        auto line = [&](const char* name, const std::string& content) {
            if (content.empty())
                return;
            html += "<meta name=\"";
            html += name;
            html += "\" content=\"";
            AppendHtmlEscaped(html, content, true);
            html += "\">\n";
        };
        line("title", meta.Title);
        line("author", authors);
        line("publisher", meta.Publisher);
        line("date", meta.Date);
        line("language", meta.Language);
        line("isbn", meta.Isbn);
        line("description", meta.Description);
        line("subject", meta.Subject);
        line("rights", meta.Rights);
        std::size_t bodySize = 0;
        std::string sheets;
        for (const TMarkupPart& part : parts) {
            bodySize += part.Body.size() + 1;
            for (const std::string& sheet : part.Sheets) {
                // A sheet cannot close the element it is written in.
                for (std::size_t at = 0, next; at < sheet.size(); at = next + 2) {
                    // Each "</" becomes "<\/", so a sheet containing "</style>" cannot end the
                    // style element early. CSS reads the escaped slash as a plain one.
                    next = sheet.find("</", at);
                    if (next == std::string::npos) {
                        sheets.append(sheet, at);
                        break;
                    }
                    sheets.append(sheet, at, next - at);
                    sheets += "<\\/";
                }
                sheets += '\n';
            }
        }
        if (!sheets.empty())
            html += "<style>\n" + sheets + "</style>\n";
        html += "</head><body>\n";
        // Room for the bodies, a newline after each and the 15 bytes of closing tags, so that a
        // large book is not copied again and again as the page grows.
        html.reserve(html.size() + bodySize + 20);
        for (const TMarkupPart& part : parts) {
            html += part.Body;
            html += '\n';
        }
        html += "</body></html>\n";
        return html;
    }

    const MOBIData* FData;
    const TRecords& FRecords;
    TBookText& FText;
    const std::string& FBook;
    std::size_t FFirstResource = MOBI_NOTSET;
    TMarkupHooks FHooks;
    // Entry name to the picture's own copy of the bytes, so the result does not depend on
    // libmobi's records.
    std::unordered_map<std::string, std::string> FPictures;
    std::unordered_map<std::string, std::string> FResolved; // "fragment:offset" to its anchor
    // Per file: the aid and id values that are targets, with their anchors.
    std::unordered_map<std::size_t, std::unordered_map<std::string, std::string>> FAidTargets,
        FIdTargets;
};

// The database's record list: within the file and in order. libmobi sizes each record by
// the next one's offset, so offsets that go back would have it allocate gigabytes.
bool RecordListFits(FILE* file, std::uint64_t fileSize) {
    // The header is 78 bytes and ends with the record count, high byte first: 1 and 44 mean 300.
    // Each record then takes 8 bytes, so 300 records need 78 + 2400 = 2478 bytes of file, which is
    // checked before the list is allocated.
    unsigned char header[78];
    if (fileSize < sizeof header || std::fread(header, 1, sizeof header, file) != sizeof header)
        return false;
    const std::size_t count = std::size_t(header[76]) << 8 | header[77];
    if (sizeof header + 8 * std::uint64_t(count) > fileSize)
        return false;
    std::vector<unsigned char> list(8 * count);
    if (count && std::fread(list.data(), 1, list.size(), file) != list.size())
        return false;
    std::uint64_t last = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* e = &list[8 * i];
        // The first four bytes of an entry are the record's offset, high byte first. Equal offsets
        // are let through, as is one at the file's very end: such records are merely empty.
        const std::uint64_t offset = std::uint64_t(e[0]) << 24 | e[1] << 16 | e[2] << 8 | e[3];
        if (offset < last || offset > fileSize)
            return false;
        last = offset;
    }
    // libmobi reads the file from its beginning, so the position is put back; failing to do so
    // refuses the book.
    return std::fseek(file, 0, SEEK_SET) == 0;
}

TMobiBook ReadOpened(FILE* file, std::uint64_t fileSize, const std::string& book) {
    // Sizes are checked from the cheapest to the dearest: the file before it is read, the record
    // list before libmobi allocates by it, and the text's claimed size before room is made for it.
    if (fileSize > std::uint64_t(kMaxMobiFileBytes))
        throw Damaged(book, "it is larger than " + std::to_string(kMaxMobiFileBytes >> 20) + " MB");
    if (!RecordListFits(file, fileSize))
        throw Damaged(book, Reason(MOBI_DATA_CORRUPT));
    // Owns the record data that records and the reader's views point into, so it must live until
    // Read has returned.
    const TMobiData m(mobi_init());
    if (!m)
        throw Damaged(book, Reason(MOBI_MALLOC_FAILED));
    if (const MOBI_RET r = mobi_load_file(m.get(), file); r != MOBI_SUCCESS)
        throw Damaged(book, Reason(r));
    // Refused before any of the text is read: a locked book's text is never decrypted.
    if (IsLocked(m.get()))
        throw Locked(book);
    if (mobi_get_text_maxsize(m.get()) > std::size_t(kMaxMobiTextBytes))
        throw Damaged(book, "its text claims more than " + std::to_string(kMaxMobiTextBytes >> 20) +
                                " MB");
    // Runs in step with records: the same index means the same record in both. DecompressText
    // works on the views, while libmobi's extra size function needs its own record.
    std::vector<const MOBIPdbRecord*> pdb;
    TRecords records;
    for (const MOBIPdbRecord* r = m->rec; r; r = r->next) {
        pdb.push_back(r);
        // A record without data still takes its place as an empty view, or the numbers of the
        // records after it would shift.
        records.push_back(r->data
                              ? std::string_view(reinterpret_cast<const char*>(r->data), r->size)
                              : std::string_view());
    }
    TBookText text;
    text.Kf8 = mobi_is_kf8(m.get());
    // The record holding the book's header; its text starts at the next one. When the KF8 part
    // begins at record 300, the text is read from record 301.
    const std::size_t first = text.Kf8 ? mobi_get_kf8offset(m.get()) : 0;
    const MOBIMobiHeader* mh = m->mh;
    // Says which extra bytes trail each text record. They are no part of the text, and leaving
    // them in would shift the offsets that links and indexes count by.
    const std::uint16_t extraFlags = mh && mh->extra_flags ? *mh->extra_flags : 0;
    if (auto decompressed = DecompressText(
            records, first + 1, m->rh ? m->rh->text_record_count : 0,
            m->rh ? m->rh->compression_type : 0,
            [&](std::size_t i) { return mobi_get_record_extrasize(pdb[i], extraFlags); },
            std::size_t(kMaxMobiTextBytes))) {
        text.Text = std::move(*decompressed);
    } else {
        // Huffman-coded text: libmobi's own decompression.
        std::size_t size = mobi_get_text_maxsize(m.get());
        // Room for the most the text may take; libmobi then sets size to what it wrote, and the
        // text is cut to that.
        text.Text.resize(size);
        if (const MOBI_RET r = mobi_get_rawml(m.get(), text.Text.data(), &size); r != MOBI_SUCCESS)
            throw Damaged(book, Reason(r));
        text.Text.resize(std::min(size, text.Text.size()));
    }
    text.Cp1252 = !mh || Field(mh->text_encoding) == MOBI_CP1252;
    if (const auto ncx = IndexRecord(mh ? mh->ncx_index : nullptr, first))
        text.Ncx = ReadIndex(records, *ncx);
    if (text.Kf8) {
        const auto fdst = IndexRecord(mh ? mh->fdst_index : nullptr, first);
        // An index pointing past the last record is treated like a missing one, and FlowsOf gets
        // an empty table.
        text.Flows = FlowsOf(fdst && *fdst < records.size() ? records[*fdst] : std::string_view(),
                             text.Text.size());
        const auto skel = IndexRecord(mh ? mh->skeleton_index : nullptr, first);
        const auto frag = IndexRecord(mh ? mh->fragment_index : nullptr, first);
        const auto skeletons = skel ? ReadIndex(records, *skel) : std::nullopt;
        const auto fragments = frag ? ReadIndex(records, *frag) : std::nullopt;
        // Both are needed to put the files together from the text, so a KF8 book without either is
        // refused instead of shown in part.
        if (!skeletons || !fragments)
            throw Damaged(book, "its files' index is missing");
        // Flow 0 alone holds the files' markup, so only that stretch goes to AssembleFiles. The
        // sheets in later flows are fetched by links.
        const auto [start, end] = text.Flows[0];
        text.Layout = AssembleFiles(std::string_view(text.Text).substr(start, end - start),
                                    *skeletons, *fragments, std::size_t(kMaxMobiAssemblyBytes));
    }
    // The book returned holds its own strings, so libmobi's data may be freed when this function
    // ends.
    return TBookReader(m.get(), records, text, book).Read();
}

} // namespace

bool LooksLikeMobi(std::string_view head) {
    // The type and creator fill bytes 60 to 67 of the header, so 68 bytes are the least that can
    // tell.
    if (head.size() < 68)
        return false;
    const std::string_view type = head.substr(60, 8);
    return type == "BOOKMOBI" || type == "TEXtREAd";
}

bool IsMobiFile(const std::string& path) {
    // Any anchor after the file's name is cut off first, or it would hide the extension.
    const std::string name = SplitAnchor(path).File;
    const std::string e = UpperExtension(name);
    // These extensions are taken at their word without opening the file. Other files are judged by
    // their header, and one too short to fill it is no MOBI book.
    if (e == ".MOBI" || e == ".AZW" || e == ".AZW3" || e == ".PRC")
        return true;
    std::ifstream in(name, std::ios::binary);
    char head[68] = {};
    return in.read(head, sizeof head) && LooksLikeMobi(std::string_view(head, sizeof head));
}

TMobiBook ReadMobiBook(const std::string& path) {
    const TFile file(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    // The size and kind are asked of the open file, not of the path, so they belong to what is
    // read. A folder can be opened on some systems, hence the test for a regular file.
    if (!file || ::fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        throw Damaged(path, "it cannot be read");
    return ReadOpened(file.get(), std::uint64_t(st.st_size), path);
}

TMobiBook ReadMobiBook(std::string_view bytes, const std::string& book) {
    // Answered here because fmemopen may refuse a zero size, which would be reported as a lack of
    // memory.
    if (bytes.empty())
        throw Damaged(book, "it is empty");
    // The stream reads the caller's bytes in place, so they must last until this returns. The
    // const is cast away only to suit fmemopen; mode "rb" never writes. The book argument names
    // the book in messages and pictures and is not opened.
    const TFile file(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
    if (!file)
        throw Damaged(book, Reason(MOBI_MALLOC_FAILED));
    return ReadOpened(file.get(), bytes.size(), book);
}

// None means the file is not a MOBI book. One that looks like a MOBI book but cannot be read
// throws instead.
std::optional<std::string> MobiBookSource(const std::string& path) {
    if (!IsMobiFile(path))
        return std::nullopt;
    return ReadMobiBook(path).Html;
}

} // namespace lectorn
