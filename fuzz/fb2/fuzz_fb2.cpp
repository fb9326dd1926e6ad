// Arbitrary bytes as a FictionBook: as a whole document, and as the content of a small book's
// section (so that most inputs reach the body's elements), each read into the builder. Every
// document is read by the scanner alone and by the XML reader alone: where the scanner reads
// it, both must write the same book to the byte. Bytes starting "PK" are a .fb2.zip, read
// through the container's checks.
#include "fb2/fb2_book.h"
#include "platform/exceptions.h"
#include "unit/fb2/fb2_fixture.h"

#include "../build_html.h"
#include "../fuzz_setup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lectorn;

namespace {

void ReadAndBuild(std::string_view xml) {
    try {
        BuildHtmlBook(ReadFb2Document(xml, "/b/x.fb2").Html);
    } catch (const Exception&) {
    }
    try {
        const TFb2Book fast = ReadFb2Document(xml, "/b/x.fb2", TXhtmlReading::ScannerOnly);
        if (fast.ScannerGaveUp)
            return;
        const TFb2Book slow = ReadFb2Document(xml, "/b/x.fb2", TXhtmlReading::XmlReaderOnly);
        if (fast.Html != slow.Html || fast.Pictures != slow.Pictures ||
            fast.Contents.size() != slow.Contents.size() || fast.Cover != slow.Cover)
            std::abort();
    } catch (const Exception&) {
    }
}

void ReadZip(std::string_view bytes) {
    try {
        BuildHtmlBook(ReadFb2Zip(bytes, "/b/x.fb2.zip").Html);
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 2) == "PK") {
        ReadZip(bytes);
        return 0;
    }
    ReadAndBuild(bytes);
    ReadAndBuild(test::Fb2("<section>" + std::string(bytes) + "</section>"));
    return 0;
}
