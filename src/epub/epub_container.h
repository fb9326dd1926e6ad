// The zip container of an EPUB publication, read through libzip. Opening checks the whole
// directory first: a container that could reach outside itself (names with "..", absolute
// names, symbolic links, duplicate names) or that would expand beyond reason (a zip bomb) is
// refused with a message. Entries are read on demand, from memory; nothing is written to disk.
#pragma once

#include "platform/exceptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct zip;

namespace lectorn {

// Why a container cannot be read, in words a reader is shown.
class EEpubError : public Exception {
public:
    using Exception::Exception;
};

class TEpubContainer {
public:
    // The limits of what all entries together may expand to.
    static constexpr std::uint64_t kMaxExpandedBytes = std::uint64_t(1) << 30;
    static constexpr std::uint64_t kMaxExpansionRatio = 100;

    // Both raise EEpubError for a damaged or refused container.
    static std::unique_ptr<TEpubContainer> OpenFile(const std::string& path);
    // The bytes are copied: the container does not depend on them afterwards.
    static std::unique_ptr<TEpubContainer> OpenMemory(std::string_view bytes);
    ~TEpubContainer();
    TEpubContainer(const TEpubContainer&) = delete;
    TEpubContainer& operator=(const TEpubContainer&) = delete;

    // Another reader of the same container, for reading entries on another thread (one
    // container is read by one thread at a time).
    std::unique_ptr<TEpubContainer> Reopen() const;

    // Whether a readable entry of that exact name exists (encrypted ones count as absent).
    bool Has(const std::string& name) const;
    // An entry's bytes; none when it is absent, encrypted or damaged.
    std::optional<std::string> Read(const std::string& name) const;

private:
    TEpubContainer(zip* archive, std::shared_ptr<const std::string> bytes, std::string path);
    static zip* OpenArchive(const std::shared_ptr<const std::string>& bytes,
                            const std::string& path, bool check);
    void CheckEntries();

    zip* FArchive = nullptr;
    std::shared_ptr<const std::string> FBytes; // OpenMemory's container, read in place
    std::string FPath;                         // OpenFile's
    struct TEntry {
        std::uint64_t Index;
        std::uint64_t Size;
    };
    std::unordered_map<std::string, TEntry> FEntries;
};

// True when a file is an EPUB: by its .epub extension, or by a zip whose first entry is the
// mimetype "application/epub+zip".
bool IsEpubFile(const std::string& path);

} // namespace lectorn
