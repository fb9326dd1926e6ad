// A FictionBook's facts: title-info read from the head of the XML by Qt's reader (which loads
// no DTD and bounds entity expansion), and the coverpage's binary found in the whole document
// by a plain search, so that the body's markup is never parsed for it.
#include "app/book_facts_formats.h"

#include "epub/epub_container.h"
#include "fb2/fb2_book.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <functional>

namespace lectorn {
namespace {

// The first bytes tried for title-info; a longer description is read again up to
// kMaxBookHeadBytes.
constexpr std::size_t kFirstHeadBytes = 64 << 10;

struct TTitleInfo {
    QString Title;
    QStringList Authors;
    QString CoverId;
    bool Complete = false; // read to its end, or as far as the XML can be read
};

QString ElementText(QXmlStreamReader& r) {
    return r.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
}

// "First Middle Last", or the nickname.
QString AuthorName(QXmlStreamReader& r) {
    QString first, middle, last, nickname;
    while (r.readNextStartElement()) {
        const QStringView name = r.name();
        QString* part = name == QLatin1String("first-name")    ? &first
                        : name == QLatin1String("middle-name") ? &middle
                        : name == QLatin1String("last-name")   ? &last
                        : name == QLatin1String("nickname")    ? &nickname
                                                               : nullptr;
        if (part)
            *part = ElementText(r);
        else
            r.skipCurrentElement();
    }
    QStringList parts;
    for (const QString* p : {&first, &middle, &last})
        if (!p->isEmpty())
            parts << *p;
    return parts.isEmpty() ? nickname : parts.join(QLatin1Char(' '));
}

TTitleInfo ParseTitleInfo(std::string_view xml) {
    TTitleInfo info;
    QXmlStreamReader r(QByteArray::fromRawData(xml.data(), qsizetype(xml.size())));
    bool inTitleInfo = false, inCoverpage = false;
    while (!r.atEnd()) {
        r.readNext();
        const QStringView name = r.name();
        if (r.isEndElement()) {
            if (name == QLatin1String("title-info")) {
                info.Complete = true;
                return info;
            }
            if (name == QLatin1String("coverpage"))
                inCoverpage = false;
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (name == QLatin1String("title-info")) {
            inTitleInfo = true;
        } else if (!inTitleInfo) {
            if (name == QLatin1String("body"))
                break; // a book without title-info
        } else if (name == QLatin1String("book-title")) {
            info.Title = ElementText(r);
        } else if (name == QLatin1String("author")) {
            const QString author = AuthorName(r);
            if (!author.isEmpty())
                info.Authors << author;
        } else if (name == QLatin1String("coverpage")) {
            inCoverpage = true;
        } else if (inCoverpage && name == QLatin1String("image") && info.CoverId.isEmpty()) {
            for (const QXmlStreamAttribute& a : r.attributes())
                if (a.name() == QLatin1String("href") && a.value().startsWith(QLatin1Char('#')))
                    info.CoverId = a.value().mid(1).toString();
        }
    }
    info.Complete = r.error() != QXmlStreamReader::PrematureEndOfDocumentError;
    return info;
}

// The start of the file, or of the .fb2 in a .fb2.zip (through the container's checks); with
// whole, all of it (at most kMaxFictionBookBytes).
using THeadReader = std::function<std::optional<std::string>(std::size_t bytes, bool whole)>;

std::string FileStart(const std::string& path, std::size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), std::streamsize(bytes));
    head.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

THeadReader HeadReader(const std::string& path) {
    if (FileStart(path, 4) != std::string_view("PK\x03\x04", 4))
        return [path](std::size_t bytes, bool whole) -> std::optional<std::string> {
            if (!whole)
                return FileStart(path, bytes);
            std::error_code error;
            const auto size = std::filesystem::file_size(path, error);
            if (error || size > std::uintmax_t(kMaxFictionBookBytes))
                return std::nullopt;
            return FileStart(path, std::size_t(size));
        };
    std::shared_ptr<const TEpubContainer> container = TEpubContainer::OpenFile(path, Fb2ZipRules());
    std::string entry;
    for (const std::string& name : container->Names())
        if (name.size() > 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".fb2")) {
            entry = name;
            break;
        }
    return [container, entry](std::size_t bytes, bool whole) -> std::optional<std::string> {
        if (entry.empty())
            return std::nullopt;
        return whole ? container->Read(entry, std::uint64_t(kMaxFictionBookBytes))
                     : container->ReadStart(entry, bytes);
    };
}

TTitleInfo TitleInfoOf(const THeadReader& read) {
    TTitleInfo info;
    for (const std::size_t bytes : {kFirstHeadBytes, std::size_t(kMaxBookHeadBytes)}) {
        const auto head = read(bytes, false);
        if (!head)
            break;
        info = ParseTitleInfo(*head);
        if (info.Complete || head->size() < bytes)
            break;
    }
    return info;
}

// The next binary is looked for after the tag's end: a "<binary" inside a tag is none, and
// searching from each one again would make a long tag's cost its length squared.
std::optional<std::string> BinaryOf(std::string_view xml, std::string_view id) {
    for (std::size_t at = xml.find("<binary"), close = 0; at != std::string_view::npos;
         at = xml.find("<binary", close)) {
        close = xml.find('>', at);
        if (close == std::string_view::npos)
            break;
        if (TagAttribute(xml.substr(at, close - at), "id") != id)
            continue;
        const std::size_t end = std::min(xml.find("</binary", close), xml.size());
        const QByteArray text =
            QByteArray::fromRawData(xml.data() + close + 1, qsizetype(end - close - 1));
        return QByteArray::fromBase64(text).toStdString();
    }
    return std::nullopt;
}

} // namespace

void ReadFb2Facts(const std::string& path, TBookFacts& facts) {
    const TTitleInfo info = TitleInfoOf(HeadReader(path));
    if (!info.Title.isEmpty())
        facts.Title = info.Title;
    facts.Authors = info.Authors;
}

std::optional<std::string> ReadFb2CoverBytes(const std::string& path) {
    const THeadReader read = HeadReader(path);
    const TTitleInfo info = TitleInfoOf(read);
    if (info.CoverId.isEmpty())
        return std::nullopt;
    const auto xml = read(0, true);
    return xml ? BinaryOf(*xml, info.CoverId.toStdString()) : std::nullopt;
}

} // namespace lectorn
