// Arbitrary bytes as an EPUB: a zip container ("PK" first) through the container checks, the
// package, the table of contents and the whole book into the builder; anything else as
// container.xml, a package document, a navigation document, an NCX, and as the XHTML of a
// small container's spine item in the flow and of one outside it, read on its own.
#include "builder/builder.h"
#include "epub/epub_book.h"
#include "platform/exceptions.h"
#include "unit/epub/epub_fixture.h"

#include "../fuzz_setup.h"

#include <cstddef>
#include <cstdint>

using namespace lectorn;

namespace {

void Build(const std::string& html) {
    TSectionList doc;
    doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
    TAnchorList anchors;
    ParseHtmlBuffer(doc, anchors, html);
}

void ReadAndBuild(std::string_view bytes, const std::string& outside = {}) {
    try {
        const auto container = TEpubContainer::OpenMemory(bytes);
        Build(ReadEpubBook(*container, outside.empty() ? "" : "/b/x.epub").Html);
        if (!outside.empty())
            if (const auto item = ReadEpubItem(*container, "/b/x.epub", outside))
                Build(*item);
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 2) == "PK") {
        ReadAndBuild(bytes);
        return 0;
    }
    (void)ParseContainerXml(bytes);
    (void)ParsePackage(bytes, "OEBPS/content.opf");
    (void)ParseNavToc(bytes, "OEBPS/nav.xhtml");
    (void)ParseNcxToc(bytes, "toc.ncx");
    ReadAndBuild(
        test::MakeEpub({{"a.xhtml", std::string(bytes)}}, {{"OEBPS/n.xhtml", std::string(bytes)}},
                       "<item id=\"n\" href=\"n.xhtml\" media-type=\"application/xhtml+xml\"/>",
                       "<itemref idref=\"n\" linear=\"no\"/>"),
        "OEBPS/n.xhtml");
    return 0;
}
