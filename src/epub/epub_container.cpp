/*
 * Gives access to a zip's entries by name, through the function table of a zip module loaded at
 * run time. Opening a file or a block of memory checks the archive's whole directory before the
 * container is handed out, and later lookups go only through the index built by that check.
 * Problems at opening raise EEpubError, while an entry that cannot be read afterwards gives none.
 * Reopen makes a second container with its own archive handle over the same data, which lets
 * several threads read at once.
 */
#include "epub/epub_container.h"

#include "util/url_path.h"

#include "epub/zip_module_loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <unordered_set>

namespace lectorn {
namespace {

// A name that, written out below a folder, would land outside it.
bool ReachesOutside(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return true;
    if (name.size() > 1 && name[1] == ':') // a drive letter
        return true;
    // Looks at each part between slashes of either kind: "a/../b" is caught at its second part,
    // while "a..b" is an ordinary name.
    std::size_t start = 0;
    // With <= the piece after a trailing slash is still looked at; it is empty and matches
    // nothing, and the next start is past the end.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The mode a Unix zip keeps in the upper half of an entry's external attributes.
bool IsSymbolicLink(const TLectornZipEntry& entry) {
    constexpr int kZipSystemUnix = 3;
    // The upper half is a file mode only when a Unix system made the entry, hence the test of
    // System first. A mode of 0120777 masked with S_IFMT leaves 0120000, the type of a link.
    return entry.System == kZipSystemUnix && ((entry.ExternalAttrs >> 16) & S_IFMT) == S_IFLNK;
}

EEpubError ZipModuleMissing(const TZipModuleLoad& load, const std::string& kind) {
    return EEpubError("The " + kind + " cannot be read: the zip reader " + load.Error);
}

// The zip reader, or why a book in a zip cannot be read without it.
const TLectornZipModule& Zip(const std::string& kind) {
    const TZipModuleLoad& load = ZipModule();
    if (!load.Module)
        throw ZipModuleMissing(load, kind);
    return *load.Module;
}

std::string Quoted(const std::string& name) {
    // Appended rather than `"\"" + ...`: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
    std::string quoted(1, '"');
    // At most 200 bytes of the name are kept, so an overlong entry name does not swamp the
    // message.
    quoted.append(name, 0, 200).push_back('"');
    return quoted;
}

EEpubError BombError(const std::string& kind) {
    return EEpubError("The " + kind +
                      " is refused: its entries would expand beyond a safe size (a zip bomb)");
}

} // namespace

// Takes over the open archive, which the destructor closes. For an archive in memory, bytes must
// be the buffer it was opened on.
TEpubContainer::TEpubContainer(const TLectornZipModule& zip, void* archive,
                               std::shared_ptr<const std::string> bytes, std::string path,
                               TContainerRules rules)
    : FZip(zip), FArchive(archive), FBytes(std::move(bytes)), FPath(std::move(path)),
      FRules(std::move(rules)) {}

TEpubContainer::~TEpubContainer() {
    // Runs before the members are destroyed, so the buffer in FBytes is still there while the
    // archive closes.
    FZip.Close(FArchive);
}

void* TEpubContainer::OpenArchive(const TLectornZipModule& zip,
                                  const std::shared_ptr<const std::string>& bytes,
                                  const std::string& path, bool check, const std::string& kind) {
    char error[512];
    // Bytes decides the source: if set, the archive is read from memory and path is ignored. A
    // null archive becomes an exception here, so callers get only an open one.
    void* archive = bytes ? zip.OpenMemory(bytes->data(), bytes->size(), check, error, sizeof error)
                          : zip.OpenFile(path.c_str(), check, error, sizeof error);
    if (!archive)
        throw EEpubError("The " + kind + (bytes ? "" : " " + path) + " cannot be read: " + error);
    return archive;
}

std::unique_ptr<TEpubContainer> TEpubContainer::OpenFile(const std::string& path,
                                                         const TContainerRules& rules) {
    const TLectornZipModule& zip = Zip(rules.Kind);
    std::unique_ptr<TEpubContainer> container(new TEpubContainer(
        zip, OpenArchive(zip, nullptr, path, true, rules.Kind), nullptr, path, rules));
    // Called once the container owns the archive, so an exception from the check still closes it.
    container->CheckEntries();
    return container;
}

std::unique_ptr<TEpubContainer> TEpubContainer::OpenMemory(std::string_view bytes,
                                                           const TContainerRules& rules) {
    // The archive goes on reading from this buffer after the call, so it needs a copy that does
    // not depend on the caller's view.
    auto copy = std::make_shared<const std::string>(bytes);
    const TLectornZipModule& zip = Zip(rules.Kind);
    std::unique_ptr<TEpubContainer> container(
        new TEpubContainer(zip, OpenArchive(zip, copy, {}, true, rules.Kind), copy, {}, rules));
    container->CheckEntries();
    return container;
}

// The buffer of an archive in memory is shared, not copied; an archive from a file is opened again
// by its path.
std::unique_ptr<TEpubContainer> TEpubContainer::Reopen() const {
    // Checked once already: the same entries, the same limits.
    std::unique_ptr<TEpubContainer> other(new TEpubContainer(
        FZip, OpenArchive(FZip, FBytes, FPath, false, FRules.Kind), FBytes, FPath, FRules));
    // The indexes in these entries are positions in the archive, so they hold only because both
    // handles are open on the same one.
    other->FEntries = FEntries;
    return other;
}

void TEpubContainer::CheckEntries() {
    const std::int64_t count = FZip.Count(FArchive);
    if (count <= 0)
        throw EEpubError("The " + FRules.Kind + " cannot be read: it is empty");
    // Sums of the sizes the directory declares, over all entries, even those not indexed. With a
    // ratio of 100, 1000 packed bytes may expand to 100 * 1000 + 4096 = 104096; a ratio of 0 turns
    // that test off.
    std::uint64_t expanded = 0, compressed = 0;
    std::unordered_set<std::string> names;
    for (std::int64_t i = 0; i < count; ++i) {
        TLectornZipEntry st{};
        if (FZip.Stat(FArchive, std::uint64_t(i), &st) != 0 || !st.Name)
            throw EEpubError("The " + FRules.Kind + " is damaged: an entry cannot be read");
        const std::string name = st.Name;
        if (ReachesOutside(name))
            throw EEpubError("The " + FRules.Kind + " is refused: its entry " + Quoted(name) +
                             " would reach outside the book");
        if (IsSymbolicLink(st))
            throw EEpubError("The " + FRules.Kind + " is refused: its entry " + Quoted(name) +
                             " is a symbolic link");
        // The index is keyed by name, so of two equal names only one could be reached.
        if (!names.insert(name).second)
            throw EEpubError("The " + FRules.Kind + " cannot be read: it holds two entries named " +
                             Quoted(name));
        // The total is tested after each entry, so the loop stops at the first one that goes over
        // the limit.
        expanded += st.Size;
        compressed += st.PackedSize;
        if (expanded > FRules.MaxExpandedBytes)
            throw BombError(FRules.Kind);
        // Encrypted entries and folders are not indexed, so Has and Read treat them as absent.
        if (!st.Encrypted && !name.empty() && name.back() != '/')
            FEntries.emplace(name, TEntry{std::uint64_t(i), st.Size});
    }
    // The few kilobytes let a tiny container of short, repetitive files through.
    if (FRules.MaxExpansionRatio > 0 && expanded > FRules.MaxExpansionRatio * compressed + 4096)
        throw BombError(FRules.Kind);
}

bool TEpubContainer::Has(const std::string& name) const {
    return FEntries.count(name) != 0;
}

std::optional<std::string> TEpubContainer::Read(const std::string& name,
                                                std::uint64_t maxBytes) const {
    const auto it = FEntries.find(name);
    // An entry over maxBytes is refused before any memory is set aside for it.
    if (it == FEntries.end() || it->second.Size > maxBytes)
        return std::nullopt;
    void* file = FZip.OpenEntry(FArchive, it->second.Index);
    if (!file)
        return std::nullopt;
    // Never more than the directory declared: that is what the size checks counted.
    std::string bytes(std::size_t(it->second.Size), '\0');
    std::size_t done = 0;
    bool failed = false;
    // One call may deliver less than was asked for, so reading goes on until the declared size is
    // reached. Zero or a negative count before that means failure.
    while (done < bytes.size()) {
        const std::int64_t n = FZip.Read(file, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            failed = true;
            break;
        }
        done += std::size_t(n);
    }
    // Asks for one byte past the declared size, where only 0 is right: a positive count means more
    // data, a negative one an error. An empty entry gets this check too.
    char extra;
    // A stream longer than declared, or one whose check sum fails, is damaged.
    if (!failed && FZip.Read(file, &extra, 1) != 0)
        failed = true;
    // Closed before the result is judged, so that failure and success both release the entry.
    FZip.CloseEntry(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> TEpubContainer::ReadStart(const std::string& name,
                                                     std::size_t bytes) const {
    const auto it = FEntries.find(name);
    if (it == FEntries.end())
        return std::nullopt;
    void* file = FZip.OpenEntry(FArchive, it->second.Index);
    if (!file)
        return std::nullopt;
    // The shorter of the request and the entry: 100 bytes asked of a 40-byte entry give 40.
    std::string start(std::size_t(std::min<std::uint64_t>(bytes, it->second.Size)), '\0');
    std::size_t done = 0;
    while (done < start.size()) {
        const std::int64_t n = FZip.Read(file, start.data() + done, start.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    FZip.CloseEntry(file);
    // Unlike in Read, a stream that stops early is no failure; what has arrived is returned, and
    // the check past the end is not made.
    start.resize(done);
    return start;
}

std::vector<std::string> TEpubContainer::Names() const {
    // Sorting by index gives the names in the archive's own order. The pointers lead to keys in
    // FEntries, which does not change meanwhile.
    std::vector<std::pair<std::uint64_t, const std::string*>> byIndex;
    byIndex.reserve(FEntries.size());
    for (const auto& [name, entry] : FEntries)
        byIndex.emplace_back(entry.Index, &name);
    std::sort(byIndex.begin(), byIndex.end());
    std::vector<std::string> names;
    names.reserve(byIndex.size());
    for (const auto& [index, name] : byIndex)
        names.push_back(*name);
    return names;
}

bool IsEpubFile(const std::string& path) {
    // An anchor after the file name is cut off first, so that it does not hide the extension.
    std::string lower = SplitAnchor(path).File;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".epub") == 0)
        return true;
    // The first entry of a zip: its local header is 30 bytes, then the name, then the data.
    std::ifstream in(path, std::ios::binary);
    // Holds 30 bytes of header, 8 of the name "mimetype" and 20 of its content, 58 in all; a
    // shorter file is no EPUB by this test.
    char head[58] = {};
    if (!in.read(head, sizeof head))
        return false;
    // The content matches at offset 38 only if it is stored uncompressed and directly follows the
    // name, with no extra field between them.
    return std::string_view(head, 4) == "PK\x03\x04" &&
           std::string_view(head + 30, 8) == "mimetype" &&
           std::string_view(head + 38, 20) == "application/epub+zip";
}

} // namespace lectorn
