// Arbitrary bytes as a comic book: a zip ("PK" first) through the container's checks into the
// book of its pages, built as the viewer builds it, and its first pages handed over as the
// viewer is given them (a start for the header, the whole read again when drawn) and decoded;
// anything else as a ComicInfo.xml, on its own and inside a small book.
#include "comic/comic_book.h"
#include "images/fetch_image.h"
#include "images/picture.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "unit/epub/epub_fixture.h"
#include "util/process_objects.h"

#include "../build_html.h"
#include "../fuzz_setup.h"

#include <cstddef>
#include <cstdint>

using namespace lectorn;

namespace {

constexpr int kPagesDecoded = 4;

void ReadComic(std::string_view bytes) {
    try {
        const std::shared_ptr<const TEpubContainer> container =
            TEpubContainer::OpenMemory(bytes, ComicContainerRules());
        const TComicBook book = ReadComicBook(*container, "/b/x.cbz");
        BuildHtmlBook(book.Html);
        TMemoryStream answer;
        const TImageRequestHandler handler = [&](const std::string& src, TMemoryStream*& stream) {
            const auto page = ComicPageOfSource("/b/x.cbz", src);
            if (page && *page <= int(book.Pages.size()) &&
                ComicPageStream(container, book.Pages[std::size_t(*page - 1)], answer))
                stream = &answer;
        };
        for (int page = 1; page <= int(book.Pages.size()) && page <= kPagesDecoded; ++page) {
            const TFetchedPicture fetched = FetchImage(FromUtf8(ComicPageSource("/b/x.cbz", page)),
                                                       TTranspKind::Opaque, &handler);
            // Small pictures only: the pictures target decodes the large ones.
            if (fetched.Picture && fetched.Picture->Still &&
                std::int64_t(fetched.Picture->Still->Width()) * fetched.Picture->Still->Height() <=
                    (1 << 20))
                fetched.Picture->Still->PixelsFor(32, 32);
        }
    } catch (const Exception&) {
    }
    ImageCache.Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 2) == "PK") {
        ReadComic(bytes);
        return 0;
    }
    ParseComicInfo(bytes);
    ReadComic(test::MakeZip({{"ComicInfo.xml", std::string(bytes)}, {"p1.png", ""}}));
    return 0;
}
