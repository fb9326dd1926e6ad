// Arbitrary bytes as an EPUB: a zip container ("PK" first) through the container checks, the
// package, the table of contents and the whole book into the builder; anything else as
// container.xml, a package document, a navigation document, an NCX, and as the XHTML of a
// small container's spine item in the flow and of one outside it, read on its own. Every
// container's items are read by the scanner alone and by the XML reader alone: where the
// scanner reads an item, its part of the book must be the XML reader's to the byte.
#include "epub/epub_book.h"
#include "platform/exceptions.h"
#include "unit/epub/epub_fixture.h"

#include "../build_html.h"
#include "../fuzz_setup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lectorn;

namespace {

void ReadAndBuild(std::string_view bytes, const std::string& outside = {}) {
    try {
        const auto container = TEpubContainer::OpenMemory(bytes);
        BuildHtmlBook(ReadEpubBook(*container, outside.empty() ? "" : "/b/x.epub").Html);
        if (!outside.empty())
            if (const auto item = ReadEpubItem(*container, "/b/x.epub", outside))
                BuildHtmlBook(*item);
    } catch (const Exception&) {
    }
}

void CompareReadings(std::string_view bytes) {
    try {
        const auto container = TEpubContainer::OpenMemory(bytes);
        const auto fast = WriteEpubSpine(*container, "/b/x.epub", TXhtmlReading::ScannerOnly);
        const auto slow = WriteEpubSpine(*container, "/b/x.epub", TXhtmlReading::XmlReaderOnly);
        for (std::size_t i = 0; i < fast.size(); ++i)
            if (!fast[i].ScannerGaveUp &&
                (fast[i].Body != slow[i].Body || fast[i].Sheets != slow[i].Sheets ||
                 fast[i].Title != slow[i].Title || fast[i].Notice != slow[i].Notice))
                std::abort();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 2) == "PK") {
        ReadAndBuild(bytes);
        CompareReadings(bytes);
        return 0;
    }
    (void)ParseContainerXml(bytes);
    (void)ParsePackage(bytes, "OEBPS/content.opf");
    (void)ParseNavToc(bytes, "OEBPS/nav.xhtml");
    (void)ParseNcxToc(bytes, "toc.ncx");
    const std::string epub =
        test::MakeEpub({{"a.xhtml", std::string(bytes)}}, {{"OEBPS/n.xhtml", std::string(bytes)}},
                       "<item id=\"n\" href=\"n.xhtml\" media-type=\"application/xhtml+xml\"/>",
                       "<itemref idref=\"n\" linear=\"no\"/>");
    ReadAndBuild(epub, "OEBPS/n.xhtml");
    CompareReadings(epub);
    return 0;
}
