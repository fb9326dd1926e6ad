// The zip container of an EPUB publication, read through the zip reader module (loaded on the
// first container, zip_module_loader.h). Opening checks the whole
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
#include <vector>

struct TLectornZipModule;

namespace lectorn {

// Why a container cannot be read, in words a reader is shown.
class EEpubError : public Exception {
public:
    using Exception::Exception;
};

// What a container may expand to, and how its messages name it. An EPUB's, by default; other
// books in a zip (a FictionBook's) read by the same checks with limits of their own.
struct TContainerRules {
    std::string Kind = "EPUB book";
    // All entries together, and their ratio to what they take packed (0: no such limit).
    std::uint64_t MaxExpandedBytes = std::uint64_t(1) << 30;
    std::uint64_t MaxExpansionRatio = 100;
};

class TEpubContainer {
public:
    // Both raise EEpubError for a damaged or refused container.
    static std::unique_ptr<TEpubContainer> OpenFile(const std::string& path,
                                                    const TContainerRules& rules = {});
    // The bytes are copied: the container does not depend on them afterwards.
    static std::unique_ptr<TEpubContainer> OpenMemory(std::string_view bytes,
                                                      const TContainerRules& rules = {});
    ~TEpubContainer();
    TEpubContainer(const TEpubContainer&) = delete;
    TEpubContainer& operator=(const TEpubContainer&) = delete;

    // Another reader of the same container, for reading entries on another thread (one
    // container is read by one thread at a time).
    std::unique_ptr<TEpubContainer> Reopen() const;

    // Whether a readable entry of that exact name exists (encrypted ones count as absent).
    bool Has(const std::string& name) const;
    // An entry's bytes; none when it is absent, encrypted or damaged, or would expand beyond
    // maxBytes.
    std::optional<std::string> Read(const std::string& name,
                                    std::uint64_t maxBytes = UINT64_MAX) const;
    // The first bytes of an entry (all of a shorter one), unchecked: enough to tell what it
    // holds without reading it whole.
    std::optional<std::string> ReadStart(const std::string& name, std::size_t bytes) const;
    // The names of the readable entries, in the container's order.
    std::vector<std::string> Names() const;

private:
    TEpubContainer(const TLectornZipModule& zip, void* archive,
                   std::shared_ptr<const std::string> bytes, std::string path,
                   TContainerRules rules);
    static void* OpenArchive(const TLectornZipModule& zip,
                             const std::shared_ptr<const std::string>& bytes,
                             const std::string& path, bool check, const std::string& kind);
    void CheckEntries();

    const TLectornZipModule& FZip;
    void* FArchive;                            // the module's, never null
    std::shared_ptr<const std::string> FBytes; // OpenMemory's container, read in place
    std::string FPath;                         // OpenFile's
    TContainerRules FRules;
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
