// Small EPUB containers made with libzip for the tests: entries as given, in order.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lectorn::test {

struct TZipEntry {
    std::string Name;
    std::string Data;
    bool SymbolicLink = false;
};

// The bytes of a zip of the entries (deflated, except a first "mimetype").
std::string MakeZip(const std::vector<TZipEntry>& entries);

// A well-formed EPUB 3 of the given spine documents (name, XHTML) with a package document at
// OEBPS/content.opf; Extra entries are added after them.
std::string MakeEpub(const std::vector<std::pair<std::string, std::string>>& documents,
                     const std::vector<TZipEntry>& extra = {},
                     const std::string& manifestExtra = {}, const std::string& spineExtra = {});

// An EPUB whose spine lists one small document (OEBPS/a.xhtml) Items times, each time under
// an id of its own.
std::string MakeLongSpineEpub(int items);

// An XHTML document of that body.
std::string Xhtml(const std::string& body, const std::string& head = {});

} // namespace lectorn::test
