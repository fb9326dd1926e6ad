// Arbitrary bytes as an EPUB: a zip container ("PK" first) through the container checks, the
// package, the table of contents and the whole book into the builder; anything else as
// container.xml, a package document, a navigation document, an NCX, and as the XHTML of the
// one spine item of a small container.
#include "builder/builder.h"
#include "epub/epub_book.h"
#include "platform/exceptions.h"
#include "unit/epub/epub_fixture.h"

#include "../fuzz_setup.h"

#include <cstddef>
#include <cstdint>

using namespace lectorn;

namespace {

void ReadAndBuild(std::string_view bytes) {
    try {
        const auto container = TEpubContainer::OpenMemory(bytes);
        const TEpubBook book = ReadEpubBook(*container);
        TSectionList doc;
        doc.SetDefaultFonts("Times New Roman", "Courier New", 12, clBlack, clBlue, clWhite);
        TAnchorList anchors;
        ParseHtmlBuffer(doc, anchors, book.Html);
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
    ReadAndBuild(test::MakeEpub({{"a.xhtml", std::string(bytes)}}));
    return 0;
}
