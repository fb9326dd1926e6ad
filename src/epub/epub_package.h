// The XML documents that describe an EPUB publication: META-INF/container.xml (where the
// package document is), the package document (metadata, manifest, spine), and the table of
// contents as an EPUB 3 navigation document or an EPUB 2 NCX. Each parser reads bytes, so that
// it can be tried on anything; damaged XML gives what was read before the damage.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

struct TEpubMetadata {
    std::string Title;
    std::vector<std::string> Creators;
    std::string Publisher, Date, Language, Rights, Identifier;
};

struct TEpubManifestItem {
    std::string Id;
    std::string Path; // the entry name in the container
    std::string MediaType;
    std::string Properties;
};

struct TEpubSpineItem {
    std::string Path;
    std::string MediaType;
    bool Linear = true;
};

struct TEpubPackage {
    TEpubMetadata Metadata;
    std::vector<TEpubManifestItem> Manifest;
    std::vector<TEpubSpineItem> Spine;
    // The items the spine lists, of which Spine holds the first kMaxSpineItems.
    std::size_t SpineListed = 0;
    std::string NavPath; // the navigation document, when there is one
    std::string NcxPath; // the NCX, when there is one
};

// One line of a table of contents; nesting is its level (0 at the top).
struct TEpubTocEntry {
    std::string Title;
    std::string Path;     // the entry name of the target document
    std::string Fragment; // the place in it, or empty for its start
    int Level = 0;
};

// The full path of the first package document ("" when there is none).
std::string ParseContainerXml(std::string_view xml);
// Manifest paths are resolved against the package document's own entry name.
TEpubPackage ParsePackage(std::string_view xml, const std::string& packagePath);
// The "toc" nav of a navigation document.
std::vector<TEpubTocEntry> ParseNavToc(std::string_view xml, const std::string& navPath);
// The navMap of an NCX.
std::vector<TEpubTocEntry> ParseNcxToc(std::string_view xml, const std::string& ncxPath);

} // namespace lectorn
