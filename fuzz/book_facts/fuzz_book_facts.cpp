// Arbitrary bytes as a book file the library lists: its facts and its cover, read from a file
// as the library reads them. The first byte names the file (its low three bits pick the
// extension, the readers' first clue); with bit 3 set, the rest is wrapped into a small zip
// of that kind (an EPUB's package document, a comic's ComicInfo.xml, a zipped FictionBook)
// beside two small pictures, else it is the whole file. Whatever the input, a book has a
// title and one of the formats listed, and a cover fits the size asked for.
#include "app/book_facts.h"
#include "unit/epub/epub_fixture.h"

#include "../fuzz_setup.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace lectorn;

namespace {

const char* const kNames[] = {"b.epub", "b.cbz",     "b.mobi", "b.azw3",
                              "b.fb2",  "b.fb2.zip", "b.html", "b"};
const QSize kCoverSize(48, 64);

const char* const kContainerXml =
    "<?xml version=\"1.0\"?><container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
    "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles></container>";

// A folder of this process's own in memory (tmpfs) where there is one: a run writes its file
// there and removes it after, and the folder goes at exit. Its name is kept in a plain array:
// a string would be destroyed before the exit handler that needs it runs.
const char* Folder() {
    static char folder[256] = {};
    if (!folder[0]) {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const std::string pattern = base.toStdString() + "/lectorn-fuzz-facts-XXXXXX";
        if (pattern.size() >= sizeof folder)
            std::abort();
        pattern.copy(folder, pattern.size());
        if (!::mkdtemp(folder))
            std::abort();
        std::atexit([] { ::rmdir(folder); });
    }
    return folder;
}

std::string Picture(const char* format, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(0xFF336699);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

const std::string& Png() {
    static const std::string png = Picture("PNG", QSize(3, 2));
    return png;
}

const std::string& Jpeg() {
    static const std::string jpeg = Picture("JPEG", QSize(2, 5));
    return jpeg;
}

// The rest of the input inside a zip of the kind the name says; none for the other kinds.
std::optional<std::string> Wrapped(const std::string& name, std::string_view bytes) {
    const std::string content(bytes);
    if (name == "b.epub")
        return test::MakeZip({{"mimetype", "application/epub+zip"},
                              {"META-INF/container.xml", kContainerXml},
                              {"OEBPS/content.opf", content},
                              {"OEBPS/cover.png", Png()},
                              {"OEBPS/images/c.jpg", Jpeg()}});
    if (name == "b.cbz")
        return test::MakeZip({{"ComicInfo.xml", content}, {"01.png", Png()}, {"02.jpg", Jpeg()}});
    if (name == "b.fb2.zip")
        return test::MakeZip({{"b.fb2", content}});
    return std::nullopt;
}

bool WriteFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? std::size_t(n) : 0;
    }
    return ::close(fd) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string name = kNames[data[0] & 7];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto wrapped = (data[0] & 8) ? Wrapped(name, rest) : std::nullopt;
    const std::string path = std::string(Folder()) + "/" + name;
    if (!WriteFile(path, wrapped ? std::string_view(*wrapped) : rest))
        std::abort();
    const QString file = QString::fromStdString(path);
    QString problem;
    const TBookFacts facts = ReadBookFacts(file, &problem);
    static const QStringList kFormats = {QStringLiteral("EPUB"), QStringLiteral("MOBI"),
                                         QStringLiteral("AZW3"), QStringLiteral("FB2"),
                                         QStringLiteral("CBZ"),  QStringLiteral("HTML"),
                                         QStringLiteral("Text"), QStringLiteral("Picture")};
    if (facts.Title.isEmpty() || !kFormats.contains(facts.Format))
        std::abort();
    const QImage cover = ReadBookCover(file, kCoverSize);
    if (!cover.isNull() &&
        (cover.width() > kCoverSize.width() || cover.height() > kCoverSize.height()))
        std::abort();
    ::unlink(path.c_str());
    return 0;
}
