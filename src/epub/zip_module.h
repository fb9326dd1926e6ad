// The zip reader, built as a module of its own and loaded on the first zip-based book: libzip
// brings libcrypto and libbz2 with it, thousands of relocations at every start for the books
// that are not zips. The module only reads; what a container may hold is checked by
// TEpubContainer. Its one entry point is plain C so the loader can resolve it by name, and it
// hands out a table of the rest, checked by version against the program's own.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// What the directory says of one entry. Name lives as long as the archive.
struct TLectornZipEntry {
    const char* Name;
    std::uint64_t Size;       // expanded
    std::uint64_t PackedSize; // as stored
    int Encrypted;
    int System;                  // the host system that wrote it (3: Unix)
    std::uint32_t ExternalAttrs; // on Unix, the mode in the upper 16 bits
};

struct TLectornZipModule {
    int Version;
    // Null on failure, with a message written to error (always terminated). Check verifies the
    // directory against the local headers. OpenMemory reads the bytes in place: they must
    // outlive the archive.
    void* (*OpenFile)(const char* path, int check, char* error, std::size_t errorSize);
    void* (*OpenMemory)(const void* bytes, std::size_t size, int check, char* error,
                        std::size_t errorSize);
    void (*Close)(void* archive);
    std::int64_t (*Count)(void* archive);
    // Zero when the entry's record is readable.
    int (*Stat)(void* archive, std::uint64_t index, TLectornZipEntry* entry);
    // An entry's stream; null when it cannot be opened.
    void* (*OpenEntry)(void* archive, std::uint64_t index);
    // Bytes read, 0 at the end, negative on damage (a failed check sum included).
    std::int64_t (*Read)(void* entry, void* buffer, std::uint64_t size);
    void (*CloseEntry)(void* entry);
};

// The table, or null when the program asks for another version than the module's.
const TLectornZipModule* LectornZipModule(int version);
}

namespace lectorn {

constexpr int kZipModuleVersion = 1;
// The module's file name, looked up beside the program and in the installed module folder.
constexpr const char* kZipModuleName = "liblectorn_zip.so";
using TZipModuleEntry = const TLectornZipModule* (*)(int);

} // namespace lectorn
