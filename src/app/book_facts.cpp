#include "app/book_facts.h"

#include "app/book_facts_formats.h"
#include "app/book_kind.h"
#include "comic/comic_book.h"
#include "epub/epub_container.h"
#include "fb2/fb2_book.h"
#include "mobi/mobi_book.h"
#include "mobi/mobi_head.h"
#include "platform/encoding.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "util/limits.h"
#include "util/string_helpers.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace lectorn {
namespace {

// Bytes of an HTML file searched for its TITLE and author: the head of any page.
constexpr std::size_t kHtmlHeadBytes = 64 << 10;

enum class TFormat { Epub, Comic, Mobi, Fb2, Other };

// In the order the viewer's book sources take a file, so that a book is listed as what opens.
TFormat FormatOf(const std::string& path) {
    if (IsEpubFile(path))
        return TFormat::Epub;
    if (IsComicFile(path))
        return TFormat::Comic;
    if (IsMobiFile(path))
        return TFormat::Mobi;
    if (IsFb2File(path))
        return TFormat::Fb2;
    return TFormat::Other;
}

// The file's name without the extension a book file has (both of ".fb2.zip").
QString BaseTitle(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".fb2.zip"), Qt::CaseInsensitive) && name.size() > 8)
        return name.left(name.size() - 8);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString QStr(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Text of the head with the references a title holds decoded (numeric ones and the few named
// ones titles use), white space run together.
QString HeadText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A reference is short: its ';' is looked for in the next few characters only, so that
        // a run of '&' costs no search to the end each.
        const qsizetype found =
            c == QLatin1Char('&') ? QStringView(text).mid(i, 11).indexOf(QLatin1Char(';')) : -1;
        const qsizetype semi = found < 0 ? -1 : i + found;
        if (semi < 0) {
            out += c;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        char32_t decoded = 0;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint v = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                               ? name.mid(2).toUInt(&ok, 16)
                               : name.mid(1).toUInt(&ok, 10);
            if (ok && v > 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF))
                decoded = char32_t(v);
        } else {
            static const std::pair<const char*, char32_t> kNamed[] = {
                {"amp", U'&'},        {"lt", U'<'},         {"gt", U'>'},
                {"quot", U'"'},       {"apos", U'\''},      {"nbsp", U' '},
                {"mdash", U'\u2014'}, {"ndash", U'\u2013'}, {"rsquo", U'\u2019'}};
            for (const auto& [entity, value] : kNamed)
                if (name == QLatin1String(entity))
                    decoded = value;
        }
        if (decoded == 0) {
            out += c;
            continue;
        }
        out += QString::fromUcs4(&decoded, 1);
        i = semi;
    }
    return out.simplified();
}

void ReadHtmlFacts(const std::string& path, TBookFacts& facts) {
    std::ifstream in(path, std::ios::binary);
    std::string head(kHtmlHeadBytes, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    const std::string lower = Lowered(head);
    // The declared character set, for 8-bit titles; UTF-8 is recognised by its bytes.
    int codePage = 0;
    std::string author;
    // The next META is looked for after the tag's end, so that a long tag is read once.
    for (std::size_t at = lower.find("<meta"), end = 0; at != std::string::npos;
         at = lower.find("<meta", end)) {
        end = std::min(lower.find('>', at), head.size());
        const std::string_view tag = std::string_view(head).substr(at, end - at);
        if (Lowered(TagAttribute(tag, "name")) == "author" && author.empty())
            author = TagAttribute(tag, "content");
        std::string charset = TagAttribute(tag, "charset");
        const std::string content = Lowered(TagAttribute(tag, "content"));
        if (charset.empty() && content.find("charset=") != std::string::npos)
            charset = content.substr(content.find("charset=") + 8);
        if (codePage == 0 && !charset.empty())
            codePage = CodePageForCharsetName(charset);
    }
    auto decoded = [&](std::string_view bytes) {
        return HeadText(QString::fromStdU32String(DecodeInput(bytes, 0, codePage)));
    };
    const std::size_t open = lower.find("<title");
    const std::size_t start = open == std::string::npos ? open : lower.find('>', open);
    const std::size_t end = start == std::string::npos ? start : lower.find("</title", start);
    if (end != std::string::npos) {
        const QString title = decoded(std::string_view(head).substr(start + 1, end - start - 1));
        if (!title.isEmpty())
            facts.Title = title;
    }
    if (const QString name = decoded(author); !name.isEmpty())
        facts.Authors << name;
}

void ReadMobiFacts(const std::string& path, TBookFacts& facts) {
    const auto head = ReadMobiHead(path);
    const bool azw3 = UpperExtension(path) == ".AZW3";
    facts.Format = azw3 || (head && head->Kf8) ? QStringLiteral("AZW3") : QStringLiteral("MOBI");
    if (!head)
        throw EMobiError("The Kindle book's first record is damaged or cut short");
    if (!head->Metadata.Title.empty())
        facts.Title = QStr(head->Metadata.Title);
    for (const std::string& author : head->Metadata.Authors)
        facts.Authors << QStr(author);
}

// The picture's pixels scaled to fit size; JPEG decodes straight at about that size. Only the
// kinds the reader shows are taken, and none claiming more pixels than a picture may have.
QImage FittedPicture(const std::string& bytes, QSize size) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png" && format != "gif" && format != "bmp")
        return {};
    const QSize full = reader.size();
    if (!full.isValid() || !ImageSizeAllowed(full.width(), full.height()))
        return {};
    const QSize fitted = full.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(fitted);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != fitted)
        image = image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Thumbnails are sRGB, as file managers take them, and carry no profile of their own.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    image.setColorSpace(QColorSpace());
    return image;
}

std::optional<std::string> CoverBytes(const std::string& path) {
    switch (FormatOf(path)) {
    case TFormat::Epub:
        return ReadEpubCoverBytes(path);
    case TFormat::Comic:
        return ReadComicCoverBytes(path);
    case TFormat::Mobi:
        return ReadMobiCover(path);
    case TFormat::Fb2:
        return ReadFb2CoverBytes(path);
    case TFormat::Other:
        break;
    }
    return std::nullopt;
}

} // namespace

std::string TagAttribute(std::string_view tag, std::string_view name) {
    const std::string lower = Lowered(tag);
    for (std::size_t at = lower.find(name); at != std::string::npos;
         at = lower.find(name, at + 1)) {
        if (at == 0 || !(std::isspace(static_cast<unsigned char>(lower[at - 1]))))
            continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            const std::size_t end = tag.find(tag[i], i + 1);
            return std::string(
                tag.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
        }
        std::size_t end = i;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) &&
               tag[end] != '>' && tag[end] != '/')
            ++end;
        return std::string(tag.substr(i, end - i));
    }
    return {};
}

namespace {

// Why the path cannot be opened as a book file: it is missing, or no regular readable file
// (opening a pipe would wait for a writer).
std::optional<std::string> FileProblem(const std::string& path) {
    if (auto problem = BookFileProblem(path))
        return problem;
    if (!BookFileExists(path))
        return "There is no such file: " + path;
    return std::nullopt;
}

} // namespace

TBookFacts ReadBookFacts(const QString& path, QString* problem) {
    TBookFacts facts{BaseTitle(path), {}, {}};
    const std::string file = path.toStdString();
    auto failed = [&](const std::string& why) {
        if (problem)
            *problem = QStr(why);
    };
    if (problem)
        problem->clear();
    if (const auto why = FileProblem(file)) {
        failed(*why);
        return facts;
    }
    try {
        switch (FormatOf(file)) {
        case TFormat::Epub:
            facts.Format = QStringLiteral("EPUB");
            ReadEpubFacts(file, facts);
            break;
        case TFormat::Comic:
            facts.Format = QStringLiteral("CBZ");
            ReadComicFacts(file, facts);
            break;
        case TFormat::Mobi:
            ReadMobiFacts(file, facts);
            break;
        case TFormat::Fb2:
            facts.Format = QStringLiteral("FB2");
            ReadFb2Facts(file, facts);
            break;
        case TFormat::Other:
            switch (BookKindOf(file)) {
            case dkText:
                facts.Format = QStringLiteral("Text");
                break;
            case dkImage:
                facts.Format = QStringLiteral("Picture");
                break;
            default:
                facts.Format = QStringLiteral("HTML");
                ReadHtmlFacts(file, facts);
                break;
            }
            break;
        }
    } catch (const Exception& e) {
        // A refused container: the book is listed by its name, and says why when opened.
        failed(e.Message);
    } catch (const std::exception& e) {
        failed(e.what());
    }
    if (facts.Title.isEmpty())
        facts.Title = BaseTitle(path);
    return facts;
}

QImage ReadBookCover(const QString& path, QSize size) {
    if (size.isEmpty())
        return {};
    size = size.boundedTo(QSize(kMaxThumbnailSide, kMaxThumbnailSide));
    if (FileProblem(path.toStdString()))
        return {};
    try {
        const auto bytes = CoverBytes(path.toStdString());
        return bytes ? FittedPicture(*bytes, size) : QImage();
    } catch (const Exception&) {
    } catch (const std::exception&) {
    }
    return {};
}

QImage DrawnCover(const TBookFacts& facts, QSize size) {
    size = size.expandedTo(QSize(1, 1)).boundedTo(QSize(kMaxThumbnailSide, kMaxThumbnailSide));
    // A ground of a few quiet colours, the same for a title every time, so that cards differ.
    static constexpr QRgb kGrounds[] = {0xFF35586C, 0xFF6C4A35, 0xFF3F6145,
                                        0xFF5B4A6E, 0xFF6E3F47, 0xFF4F5560};
    const QColor ground(kGrounds[qHash(facts.Title) % std::size(kGrounds)]);
    QImage card(size, QImage::Format_RGB32);
    card.fill(ground);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int margin = std::max(2, size.width() / 12);
    painter.setPen(QPen(ground.lighter(150), std::max(1, size.width() / 80)));
    painter.drawRect(
        QRect(QPoint(), size).adjusted(margin / 2, margin / 2, -margin / 2, -margin / 2));
    const QRect text = QRect(QPoint(), size).adjusted(margin, margin, -margin, -margin);
    if (text.isEmpty())
        return card;
    painter.setPen(Qt::white);
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    // The authors take the lower quarter; the title the rest, in the largest letters that fit.
    const QRect titleBox(text.left(), text.top(), text.width(), text.height() * 3 / 4);
    const QRect authorBox(text.left(), titleBox.bottom(), text.width(), text.height() / 4);
    auto fitted = [&](const QString& words, const QRect& box, int pixels, bool bold) {
        QFont font;
        font.setBold(bold);
        for (; pixels > 6; pixels = pixels * 9 / 10) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).boundingRect(box, flags, words).height() <= box.height())
                break;
        }
        font.setPixelSize(std::max(pixels, 6));
        painter.setFont(font);
        painter.drawText(box, flags | Qt::AlignVCenter, words);
    };
    fitted(facts.Title, titleBox, std::max(8, size.height() / 9), true);
    if (!facts.Authors.isEmpty())
        fitted(facts.Authors.join(QStringLiteral(", ")), authorBox, std::max(7, size.height() / 16),
               false);
    return card;
}

} // namespace lectorn
