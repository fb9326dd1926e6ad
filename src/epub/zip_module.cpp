// The zip reader module over libzip (zip_module.h).
#include "epub/zip_module.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void WriteError(const std::string& text, char* error, std::size_t errorSize) {
    // With a size of 0 there is no room even for the terminator, and errorSize - 1 below would
    // wrap round to a huge count.
    if (errorSize == 0)
        return;
    // Long messages are cut: a buffer of 8 takes 7 bytes of text and the terminator.
    const std::size_t n = std::min(text.size(), errorSize - 1);
    std::memcpy(error, text.data(), n);
    error[n] = '\0';
}

std::string ErrorText(zip_error_t& error) {
    // libzip finds two entries of one name while it opens.
    if (zip_error_code_zip(&error) == ZIP_ER_EXISTS)
        return "it holds two entries of one name";
    // The text belongs to the error, so it is returned as a copy that outlives the caller's
    // zip_error_fini.
    return zip_error_strerror(&error);
}

int OpenFlags(int check) {
    return ZIP_RDONLY | (check ? ZIP_CHECKCONS : 0);
}

void* OpenFile(const char* path, int check, char* error, std::size_t errorSize) {
    int code = 0;
    zip_t* archive = zip_open(path, OpenFlags(check), &code);
    if (!archive) {
        // zip_open reports just a number; an error object is built from it so that ErrorText
        // serves both ways of opening.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        WriteError(ErrorText(e), error, errorSize);
        zip_error_fini(&e);
    }
    return archive;
}

void* OpenMemory(const void* bytes, std::size_t size, int check, char* error,
                 std::size_t errorSize) {
    zip_error_t e;
    zip_error_init(&e);
    // The 0 tells libzip not to free the bytes, which stay the caller's.
    zip_source_t* source = zip_source_buffer_create(bytes, size, 0, &e);
    zip_t* archive = source ? zip_open_from_source(source, OpenFlags(check), &e) : nullptr;
    if (!archive) {
        WriteError(ErrorText(e), error, errorSize);
        // An opened archive owns its source, but a failed open leaves it with the caller, so it is
        // freed only here.
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&e);
    return archive;
}

void Close(void* archive) {
    // Frees the archive without writing anything back, unlike zip_close.
    zip_discard(static_cast<zip_t*>(archive));
}

std::int64_t Count(void* archive) {
    return zip_get_num_entries(static_cast<zip_t*>(archive), 0);
}

int Stat(void* archive, std::uint64_t index, TLectornZipEntry* entry) {
    zip_t* z = static_cast<zip_t*>(archive);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, index, 0, &st) != 0 || !st.name)
        return -1;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Missing attributes do not fail the call: both values become 0, so the entry is not taken for
    // one written on Unix (3).
    if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0)
        system = 0, attributes = 0;
    entry->Name = st.name;
    entry->Size = st.size;
    entry->PackedSize = st.comp_size;
    // The method counts only when its valid bit says libzip filled it in.
    entry->Encrypted =
        (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    entry->System = system;
    entry->ExternalAttrs = attributes;
    return 0;
}

void* OpenEntry(void* archive, std::uint64_t index) {
    return zip_fopen_index(static_cast<zip_t*>(archive), index, 0);
}

std::int64_t Read(void* entry, void* buffer, std::uint64_t size) {
    return zip_fread(static_cast<zip_file_t*>(entry), buffer, size);
}

void CloseEntry(void* entry) {
    zip_fclose(static_cast<zip_file_t*>(entry));
}

// Filled by position, so the order must be that of TLectornZipModule's fields. Close and
// CloseEntry have the same type: swapped, they would still compile. A change to the table's layout
// needs a new kZipModuleVersion, or a program and a module that disagree would accept each other.
constexpr TLectornZipModule kModule = {lectorn::kZipModuleVersion,
                                       OpenFile,
                                       OpenMemory,
                                       Close,
                                       Count,
                                       Stat,
                                       OpenEntry,
                                       Read,
                                       CloseEntry};

} // namespace

// Default visibility keeps the symbol exported for dlsym even when the module is built with hidden
// symbols.
extern "C" __attribute__((visibility("default"))) const TLectornZipModule*
LectornZipModule(int version) {
    return version == lectorn::kZipModuleVersion ? &kModule : nullptr;
}
