#include "epub/epub_container.h"

#include "util/url_path.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <unordered_set>

namespace lectorn {
namespace {

std::string ZipErrorText(zip_error_t& error) {
    // libzip finds two entries of one name while it opens.
    if (zip_error_code_zip(&error) == ZIP_ER_EXISTS)
        return "it holds two entries of one name";
    return zip_error_strerror(&error);
}

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = ZipErrorText(error);
    zip_error_fini(&error);
    return text;
}

// A name that, written out below a folder, would land outside it.
bool ReachesOutside(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return true;
    if (name.size() > 1 && name[1] == ':') // a drive letter
        return true;
    std::size_t start = 0;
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

bool IsSymbolicLink(zip* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

std::string Quoted(const std::string& name) {
    return "\"" + name.substr(0, 200) + "\"";
}

EEpubError BombError(const std::string& kind) {
    return EEpubError("The " + kind +
                      " is refused: its entries would expand beyond a safe size (a zip bomb)");
}

} // namespace

TEpubContainer::TEpubContainer(zip* archive, std::shared_ptr<const std::string> bytes,
                               std::string path, TContainerRules rules)
    : FArchive(archive), FBytes(std::move(bytes)), FPath(std::move(path)),
      FRules(std::move(rules)) {}

TEpubContainer::~TEpubContainer() {
    if (FArchive)
        zip_discard(FArchive);
}

zip* TEpubContainer::OpenArchive(const std::shared_ptr<const std::string>& bytes,
                                 const std::string& path, bool check, const std::string& kind) {
    const int flags = ZIP_RDONLY | (check ? ZIP_CHECKCONS : 0);
    if (!bytes) {
        int code = 0;
        zip* archive = zip_open(path.c_str(), flags, &code);
        if (!archive)
            throw EEpubError("The " + kind + " " + path + " cannot be read: " + ZipErrorText(code));
        return archive;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
    zip* archive = source ? zip_open_from_source(source, flags, &error) : nullptr;
    if (!archive) {
        const std::string text = ZipErrorText(error);
        zip_error_fini(&error);
        if (source)
            zip_source_free(source);
        throw EEpubError("The " + kind + " cannot be read: " + text);
    }
    zip_error_fini(&error);
    return archive;
}

std::unique_ptr<TEpubContainer> TEpubContainer::OpenFile(const std::string& path,
                                                         const TContainerRules& rules) {
    std::unique_ptr<TEpubContainer> container(
        new TEpubContainer(OpenArchive(nullptr, path, true, rules.Kind), nullptr, path, rules));
    container->CheckEntries();
    return container;
}

std::unique_ptr<TEpubContainer> TEpubContainer::OpenMemory(std::string_view bytes,
                                                           const TContainerRules& rules) {
    auto copy = std::make_shared<const std::string>(bytes);
    std::unique_ptr<TEpubContainer> container(
        new TEpubContainer(OpenArchive(copy, {}, true, rules.Kind), copy, {}, rules));
    container->CheckEntries();
    return container;
}

std::unique_ptr<TEpubContainer> TEpubContainer::Reopen() const {
    // Checked once already: the same entries, the same limits.
    std::unique_ptr<TEpubContainer> other(
        new TEpubContainer(OpenArchive(FBytes, FPath, false, FRules.Kind), FBytes, FPath, FRules));
    other->FEntries = FEntries;
    return other;
}

void TEpubContainer::CheckEntries() {
    const zip_int64_t count = zip_get_num_entries(FArchive, 0);
    if (count <= 0)
        throw EEpubError("The " + FRules.Kind + " cannot be read: it is empty");
    std::uint64_t expanded = 0, compressed = 0;
    std::unordered_set<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(FArchive, zip_uint64_t(i), 0, &st) != 0 || !st.name)
            throw EEpubError("The " + FRules.Kind + " is damaged: an entry cannot be read");
        const std::string name = st.name;
        if (ReachesOutside(name))
            throw EEpubError("The " + FRules.Kind + " is refused: its entry " + Quoted(name) +
                             " would reach outside the book");
        if (IsSymbolicLink(FArchive, zip_uint64_t(i)))
            throw EEpubError("The " + FRules.Kind + " is refused: its entry " + Quoted(name) +
                             " is a symbolic link");
        if (!names.insert(name).second)
            throw EEpubError("The " + FRules.Kind + " cannot be read: it holds two entries named " +
                             Quoted(name));
        expanded += st.size;
        compressed += st.comp_size;
        if (expanded > FRules.MaxExpandedBytes)
            throw BombError(FRules.Kind);
        const bool encrypted =
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        if (!encrypted && !name.empty() && name.back() != '/')
            FEntries.emplace(name, TEntry{zip_uint64_t(i), st.size});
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
    if (it == FEntries.end() || it->second.Size > maxBytes)
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(FArchive, it->second.Index, 0);
    if (!file)
        return std::nullopt;
    // Never more than the directory declared: that is what the size checks counted.
    std::string bytes(std::size_t(it->second.Size), '\0');
    std::size_t done = 0;
    bool failed = false;
    while (done < bytes.size()) {
        const zip_int64_t n = zip_fread(file, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            failed = true;
            break;
        }
        done += std::size_t(n);
    }
    char extra;
    // A stream longer than declared, or one whose check sum fails, is damaged.
    if (!failed && zip_fread(file, &extra, 1) != 0)
        failed = true;
    zip_fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> TEpubContainer::ReadStart(const std::string& name,
                                                     std::size_t bytes) const {
    const auto it = FEntries.find(name);
    if (it == FEntries.end())
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(FArchive, it->second.Index, 0);
    if (!file)
        return std::nullopt;
    std::string start(std::size_t(std::min<std::uint64_t>(bytes, it->second.Size)), '\0');
    std::size_t done = 0;
    while (done < start.size()) {
        const zip_int64_t n = zip_fread(file, start.data() + done, start.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    zip_fclose(file);
    start.resize(done);
    return start;
}

std::vector<std::string> TEpubContainer::Names() const {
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
    std::string lower = SplitAnchor(path).File;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".epub") == 0)
        return true;
    // The first entry of a zip: its local header is 30 bytes, then the name, then the data.
    std::ifstream in(path, std::ios::binary);
    char head[58] = {};
    if (!in.read(head, sizeof head))
        return false;
    return std::string_view(head, 4) == "PK\x03\x04" &&
           std::string_view(head + 30, 8) == "mimetype" &&
           std::string_view(head + 38, 20) == "application/epub+zip";
}

} // namespace lectorn
