// The zipped books' facts: an EPUB's package document and a comic's ComicInfo.xml, each read
// through the container's checks, and the pictures their covers are.
#include "app/book_facts_formats.h"

#include "comic/comic_book.h"
#include "epub/epub_container.h"
#include "epub/epub_package.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace lectorn {
namespace {

// The raw XML is kept beside the parsed package because CoverEntry searches it again for the EPUB
// 2 cover meta.
struct TPackageRead {
    TEpubPackage Package;
    std::string Xml;
};

// Takes two steps: container.xml names the package document, which is then read and parsed. Gives
// nothing when either entry cannot be read or no package is named; both reads are held to
// kMaxBookHeadBytes.
std::optional<TPackageRead> ReadPackageOf(const TEpubContainer& container) {
    const auto containerXml =
        container.Read("META-INF/container.xml", std::uint64_t(kMaxBookHeadBytes));
    if (!containerXml)
        return std::nullopt;
    const std::string packagePath = ParseContainerXml(*containerXml);
    auto xml = packagePath.empty() ? std::nullopt
                                   : container.Read(packagePath, std::uint64_t(kMaxBookHeadBytes));
    if (!xml)
        return std::nullopt;
    // Braced initialisers run left to right, so the text is parsed before it is moved into Xml.
    // Swapping the two members would parse an emptied string.
    TPackageRead read{ParsePackage(*xml, packagePath), std::move(*xml)};
    return read;
}

QString QStr(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// What an EPUB 2 package names its cover with: <meta name="cover" content="ID"/>.
std::string CoverMetaContent(const std::string& xml) {
    QXmlStreamReader r(QByteArray(xml.data(), qsizetype(xml.size())));
    // Ends at the first cover meta or at the close of metadata, so the manifest is not read. An
    // XML error also makes atEnd true, and the result is then empty.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("meta") &&
            r.attributes().value(QLatin1String("name")) == QLatin1String("cover"))
            return r.attributes().value(QLatin1String("content")).toString().toStdString();
        if (r.isEndElement() && r.name() == QLatin1String("metadata"))
            break;
    }
    return {};
}

// Matches whole words in a list parted by spaces. Looking for "nav" in "svg cover-image" compares
// 0 to 3, then 4 to 15, and ends as start becomes 16, past the size of 15.
bool HasWord(std::string_view words, std::string_view word) {
    std::size_t start = 0;
    while (start <= words.size()) {
        // The min turns npos into the size; without it, end + 1 would wrap to 0 and the loop would
        // never finish.
        const std::size_t end = std::min(words.find(' ', start), words.size());
        if (words.substr(start, end - start) == word)
            return true;
        start = end + 1;
    }
    return false;
}

// The cover picture's entry: the EPUB 3 cover-image item, else the one the EPUB 2 meta names
// (by its id, or as some packages write it, by its file).
std::string CoverEntry(const TPackageRead& read) {
    for (const TEpubManifestItem& item : read.Package.Manifest)
        if (HasWord(item.Properties, "cover-image"))
            return item.Path;
    const std::string named = CoverMetaContent(read.Xml);
    // An empty name must stop here: every path ends with the empty string, so the last loop would
    // take the first image as the cover.
    if (named.empty())
        return {};
    for (const TEpubManifestItem& item : read.Package.Manifest)
        if (item.Id == named && item.MediaType.starts_with("image/"))
            return item.Path;
    for (const TEpubManifestItem& item : read.Package.Manifest)
        if (item.MediaType.starts_with("image/") && item.Path.ends_with(named))
            return item.Path;
    return {};
}

// The whole entry name is compared, so a ComicInfo.xml inside a folder is not taken.
std::optional<std::string> ComicInfoEntry(const TEpubContainer& container) {
    for (const std::string& name : container.Names())
        if (EqualsIgnoringAsciiCase(name, "ComicInfo.xml"))
            return name;
    return std::nullopt;
}

} // namespace

// Overwrites the title only when the package has one, so the base name set by ReadBookFacts stays
// otherwise. The exception is caught there too and becomes the problem text.
void ReadEpubFacts(const std::string& path, TBookFacts& facts) {
    const auto container = TEpubContainer::OpenFile(path);
    const auto read = ReadPackageOf(*container);
    if (!read)
        throw EEpubError("The EPUB book's package document cannot be read");
    const TEpubMetadata& meta = read->Package.Metadata;
    if (!meta.Title.empty())
        facts.Title = QStr(meta.Title);
    for (const std::string& creator : meta.Creators)
        facts.Authors.push_back(QStr(creator));
}

std::optional<std::string> ReadEpubCoverBytes(const std::string& path) {
    const auto container = TEpubContainer::OpenFile(path);
    const auto read = ReadPackageOf(*container);
    const std::string entry = read ? CoverEntry(*read) : std::string();
    if (entry.empty())
        return std::nullopt;
    return container->Read(entry, std::uint64_t(kMaxCoverBytes));
}

void ReadComicFacts(const std::string& path, TBookFacts& facts) {
    const auto container = TEpubContainer::OpenFile(path, ComicContainerRules());
    // Checked before the metadata, so an archive without pages is reported even if it has a
    // ComicInfo.xml.
    if (ComicPages(*container).empty())
        throw EEpubError("The comic book holds no page");
    const auto entry = ComicInfoEntry(*container);
    const auto xml =
        entry ? container->Read(*entry, std::uint64_t(kMaxComicInfoBytes)) : std::nullopt;
    const auto info = xml ? ParseComicInfo(*xml) : std::nullopt;
    // Absent or unusable metadata is no error: the comic keeps the title it came with and no
    // authors.
    if (!info)
        return;
    if (!info->Title.empty())
        facts.Title = QStr(info->Title);
    for (const std::string& author : info->Authors)
        facts.Authors.push_back(QStr(author));
}

std::optional<std::string> ReadComicCoverBytes(const std::string& path) {
    const auto container = TEpubContainer::OpenFile(path, ComicContainerRules());
    const std::vector<std::string> pages = ComicPages(*container);
    if (pages.empty())
        return std::nullopt;
    // The page is read under the smaller of the page and cover limits, so neither is exceeded.
    return container->Read(pages.front(),
                           std::uint64_t(std::min(kMaxComicPageBytes, kMaxCoverBytes)));
}

} // namespace lectorn
