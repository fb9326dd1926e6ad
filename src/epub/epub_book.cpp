#include "epub/epub_book.h"

#include "epub/epub_paths.h"
#include "html/keyword_tables.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>

namespace lectorn {
namespace {

const QLatin1String kXhtmlNs("http://www.w3.org/1999/xhtml");
const QLatin1String kSvgNs("http://www.w3.org/2000/svg");
const QLatin1String kMathNs("http://www.w3.org/1998/Math/MathML");

// XHTML documents use HTML's named entities without declaring them.
class THtmlEntities : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override {
        const std::u32string key(name.toStdU32String());
        if (const auto c = LookupEntity(key)) {
            const char32_t s[2] = {*c, 0};
            return QString::fromUcs4(s, 1);
        }
        return {};
    }
};

void AppendEscaped(std::string& out, std::string_view utf8, bool attribute) {
    std::size_t start = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const char* entity = nullptr;
        switch (utf8[at]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = attribute ? "&quot;" : nullptr; break;
        default: break;
        }
        if (!entity)
            continue;
        out.append(utf8.substr(start, at - start));
        out += entity;
        start = at + 1;
    }
    out.append(utf8.substr(start));
}

void AppendEscaped(std::string& out, QStringView text, bool attribute) {
    const QByteArray utf8 = text.toUtf8();
    AppendEscaped(out, std::string_view(utf8.constData(), std::size_t(utf8.size())), attribute);
}

void AppendEscaped(std::string& out, const std::string& text, bool attribute) {
    AppendEscaped(out, std::string_view(text), attribute);
}

bool IsVoid(QStringView name) {
    static const char* const kVoid[] = {"br",  "img",  "hr",   "input", "col",  "area",
                                        "wbr", "meta", "link", "base",  "param", "source"};
    for (const char* v : kVoid)
        if (name == QLatin1String(v))
            return true;
    return false;
}

// Elements whose whole content stays out: code, media and what only a browser would use.
bool IsLeftOut(QStringView name) {
    static const char* const kOut[] = {"script", "style",  "audio",  "video",  "object",
                                       "embed",  "iframe", "canvas", "template", "bgsound",
                                       "meta",   "base",   "link",   "head",   "title"};
    for (const char* v : kOut)
        if (name == QLatin1String(v))
            return true;
    return false;
}

// One spine item's part of the book: its body's mark-up, its style sheets and its title.
// Items are written apart, each from its own reader of the container, and joined in order.
struct TItemPart {
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Sheets; // (entry name or "", text)
    std::string Title;
    std::string Notice;
};

// What links lead to: the spine's items in and outside the flow, and the book's name.
struct TBookLinks {
    std::string Book;
    std::unordered_set<std::string> Linear, Outside;
    bool InFlow = true; // writing the joined book, else an item outside the flow on its own
};

class TItemWriter {
public:
    TItemWriter(const TEpubContainer& container, const std::string& path, const TBookLinks& links,
                TItemPart& part)
        : FContainer(container), FPath(path), FLinks(links), FPart(part), FBody(part.Body) {}

    void Write(const std::string& mediaType) {
        Anchor(FPath, {});
        const auto bytes = FContainer.Read(FPath);
        if (!bytes) {
            FPart.Notice = "Missing from the book: " + FPath;
            return;
        }
        if (mediaType == "image/svg+xml") {
            FBody += "<p><img src=\"\" alt=\"\"></p>\n";
            return;
        }
        const std::size_t mark = FBody.size();
        std::string error;
        if (!WriteXhtml(*bytes, error)) {
            FBody.resize(mark);
            FPart.Sheets.clear();
            FPart.Notice = "This part of the book could not be read: " + FPath + " (" + error + ")";
        }
    }

private:
    void Anchor(const std::string& path, const std::string& fragment) {
        FBody += "<a name=\"";
        AppendEscaped(FBody, EpubAnchorName(path, fragment), true);
        FBody += "\"></a>";
    }

    std::string LinkTarget(const std::string& href) const {
        // Only the web and mail leave the book: a file: or other link could open what is on
        // the disk.
        if (HasUrlScheme(href)) {
            const QString scheme = QString::fromStdString(href).section(':', 0, 0).toLower();
            return scheme == "http" || scheme == "https" || scheme == "mailto" ? href : "#";
        }
        TEpubRef ref = ResolveRef(FPath, href);
        if (ref.Path.empty())
            ref.Path = FPath;
        // Every other reference stays inside the book: one to no item leads nowhere rather
        // than to a file on the disk.
        const std::string anchor = "#" + EpubAnchorName(ref.Path, ref.Fragment);
        const bool here = FLinks.InFlow ? FLinks.Linear.count(ref.Path) > 0 : ref.Path == FPath;
        if (here || FLinks.Book.empty())
            return anchor;
        if (FLinks.Outside.count(ref.Path))
            return EpubPartName(FLinks.Book, ref.Path) + (ref.Fragment.empty() ? "" : anchor);
        if (FLinks.Linear.count(ref.Path))
            return FLinks.Book + anchor;
        return anchor;
    }

    bool WriteXhtml(const std::string& bytes, std::string& error) {
        QXmlStreamReader r(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
        THtmlEntities entities;
        r.setEntityResolver(&entities);
        int leftOut = 0; // depth inside an element that stays out
        bool inBody = false;
        std::vector<bool> voids; // per open element in the body: whether its end is not written
        while (!r.atEnd()) {
            r.readNext();
            switch (r.tokenType()) {
            case QXmlStreamReader::StartElement: {
                const QStringView name = r.name();
                if (leftOut > 0) {
                    ++leftOut;
                    break;
                }
                if (!inBody) {
                    if (name == QLatin1String("body")) {
                        inBody = true;
                        WriteIds(r);
                    } else if (name == QLatin1String("title")) {
                        FPart.Title = r.readElementText(QXmlStreamReader::IncludeChildElements)
                                          .simplified()
                                          .toStdString();
                    } else if (name == QLatin1String("style")) {
                        FPart.Sheets.emplace_back(std::string(), r.readElementText().toStdString());
                    } else if (name == QLatin1String("link")) {
                        ReadLinkedSheet(r);
                    }
                    break;
                }
                if (r.namespaceUri() == kSvgNs) {
                    FBody += "<img src=\"\" alt=\"\">";
                    leftOut = 1;
                    break;
                }
                if (name == QLatin1String("style")) {
                    FPart.Sheets.emplace_back(std::string(), r.readElementText().toStdString());
                    break;
                }
                if (IsLeftOut(name) ||
                    (!r.namespaceUri().isEmpty() && r.namespaceUri() != kXhtmlNs &&
                     r.namespaceUri() != kMathNs)) {
                    if (name == QLatin1String("link"))
                        ReadLinkedSheet(r);
                    leftOut = 1;
                    break;
                }
                WriteIds(r);
                WriteStart(r);
                voids.push_back(IsVoid(name));
                break;
            }
            case QXmlStreamReader::EndElement:
                if (leftOut > 0) {
                    --leftOut;
                } else if (inBody) {
                    if (voids.empty()) {
                        inBody = false; // the body's own end
                    } else {
                        if (!voids.back()) {
                            FBody += "</";
                            AppendEscaped(FBody, r.name(), false);
                            FBody += ">";
                        }
                        voids.pop_back();
                    }
                }
                break;
            case QXmlStreamReader::Characters:
                if (inBody && leftOut == 0)
                    AppendEscaped(FBody, r.text(), false);
                break;
            case QXmlStreamReader::EntityReference:
                if (inBody && leftOut == 0) {
                    FBody += "&";
                    AppendEscaped(FBody, r.name(), false);
                    FBody += ";";
                }
                break;
            default:
                break; // comments, processing instructions and DTDs stay out
            }
        }
        if (r.hasError()) {
            error = QString("line %1: %2").arg(r.lineNumber()).arg(r.errorString()).toStdString();
            return false;
        }
        FBody += "\n";
        return true;
    }

    void WriteIds(const QXmlStreamReader& r) {
        for (const auto& a : r.attributes())
            if (a.namespaceUri().isEmpty() && (a.name() == QLatin1String("id") ||
                                               (a.name() == QLatin1String("name") &&
                                                r.name() == QLatin1String("a"))))
                Anchor(FPath, a.value().toString().toStdString());
    }

    void WriteStart(const QXmlStreamReader& r) {
        const QString name = r.name().toString().toLower();
        FBody += "<";
        AppendEscaped(FBody, name, false);
        for (const auto& a : r.attributes()) {
            if (!a.namespaceUri().isEmpty() || a.qualifiedName().contains(':'))
                continue;
            const QString attr = a.name().toString().toLower();
            if (attr.size() > 2 && attr.startsWith(QLatin1String("on"))) // event handlers
                continue;
            if (attr == QLatin1String("name") && name == QLatin1String("a"))
                continue; // written as an anchor of the book
            FBody += " ";
            AppendEscaped(FBody, attr, false);
            FBody += "=\"";
            if (attr == QLatin1String("href"))
                AppendEscaped(FBody, LinkTarget(a.value().toString().toStdString()), true);
            else if (attr == QLatin1String("src") && !HasUrlScheme(a.value().toString().toStdString()))
                AppendEscaped(
                    FBody,
                    EpubPartName(FLinks.Book,
                                 ResolveRef(FPath, a.value().toString().toStdString()).Path),
                    true);
            else
                AppendEscaped(FBody, a.value(), true);
            FBody += "\"";
        }
        FBody += ">";
    }

    void ReadLinkedSheet(const QXmlStreamReader& r) {
        const QString rel = r.attributes().value(QLatin1String("rel")).toString();
        if (!rel.split(' ').contains(QLatin1String("stylesheet"), Qt::CaseInsensitive) ||
            rel.contains(QLatin1String("alternate"), Qt::CaseInsensitive))
            return;
        const std::string href = r.attributes().value(QLatin1String("href")).toString().toStdString();
        if (HasUrlScheme(href))
            return;
        const std::string sheet = ResolveRef(FPath, href).Path;
        for (const auto& [path, text] : FPart.Sheets)
            if (path == sheet)
                return;
        if (auto text = FContainer.Read(sheet))
            FPart.Sheets.emplace_back(sheet, std::move(*text));
    }

    const TEpubContainer& FContainer;
    const std::string& FPath;
    const TBookLinks& FLinks;
    TItemPart& FPart;
    std::string& FBody;
};

// The parts of the items, written on a few threads: on a novel of many chapters the XML reader
// is most of an open.
std::vector<TItemPart> WriteItems(const TEpubContainer& container,
                                  const std::vector<const TEpubSpineItem*>& items,
                                  const TBookLinks& links) {
    std::vector<TItemPart> parts(items.size());
    const unsigned threads =
        std::min<unsigned>({std::max(1u, std::thread::hardware_concurrency()), 8u,
                            unsigned(items.size() / 4 + 1)});
    std::atomic<std::size_t> next{0};
    auto work = [&](const TEpubContainer& reader) {
        for (std::size_t i; (i = next++) < items.size();)
            TItemWriter(reader, items[i]->Path, links, parts[i]).Write(items[i]->MediaType);
    };
    if (threads <= 1) {
        work(container);
        return parts;
    }
    std::vector<std::unique_ptr<TEpubContainer>> readers;
    for (unsigned t = 1; t < threads; ++t)
        readers.push_back(container.Reopen());
    std::vector<std::thread> pool;
    for (const auto& reader : readers)
        pool.emplace_back(work, std::cref(*reader));
    work(container);
    for (auto& t : pool)
        t.join();
    return parts;
}

std::string BookTitle(const TEpubMetadata& meta) {
    std::string title = meta.Title;
    for (std::size_t i = 0; i < meta.Creators.size(); ++i)
        title += (i ? ", " : (title.empty() ? "" : " - ")) + meta.Creators[i];
    return title;
}

std::string JoinedBook(const TEpubMetadata& meta, const std::vector<TItemPart>& parts,
                       std::vector<std::string>& notices) {
    std::string html = "<html><head><meta http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=utf-8\">\n<title>";
    AppendEscaped(html, BookTitle(meta), false);
    html += "</title>\n";
    auto metaLine = [&](const char* name, const std::string& content) {
        if (content.empty())
            return;
        html += std::string("<meta name=\"") + name + "\" content=\"";
        AppendEscaped(html, content, true);
        html += "\">\n";
    };
    metaLine("title", meta.Title);
    for (const auto& creator : meta.Creators)
        metaLine("author", creator);
    metaLine("publisher", meta.Publisher);
    metaLine("date", meta.Date);
    metaLine("language", meta.Language);
    metaLine("rights", meta.Rights);
    const bool isbn =
        QString::fromStdString(meta.Identifier).contains("isbn", Qt::CaseInsensitive);
    metaLine(isbn ? "isbn" : "identifier", meta.Identifier);
    std::unordered_set<std::string> sheetsSeen;
    std::string sheets;
    std::size_t bodySize = 0;
    for (const auto& part : parts) {
        bodySize += part.Body.size() + part.Notice.size() + 20;
        for (const auto& [path, text] : part.Sheets) {
            if (!path.empty() && !sheetsSeen.insert(path).second)
                continue;
            // A sheet cannot close the element it is written in.
            std::string safe = text;
            for (std::size_t at = 0; (at = safe.find("</", at)) != std::string::npos;)
                safe.replace(at, 2, "<\\/");
            sheets += safe + "\n";
        }
    }
    if (!sheets.empty())
        html += "<style>\n" + sheets + "</style>\n";
    html += "</head><body>\n";
    html.reserve(html.size() + bodySize + 20);
    for (const auto& part : parts) {
        html += part.Body;
        if (!part.Notice.empty()) {
            notices.push_back(part.Notice);
            html += "<p><i>";
            AppendEscaped(html, part.Notice, false);
            html += "</i></p>\n";
        }
    }
    html += "</body></html>\n";
    return html;
}

constexpr const char* kContainerXml = "META-INF/container.xml";

} // namespace

std::string EpubAnchorName(const std::string& path, const std::string& fragment) {
    return path + "#" + fragment;
}

std::string EpubPartName(const std::string& book, const std::string& entry) {
    return book.empty() ? entry : book + "!/" + entry;
}

std::optional<std::pair<std::string, std::string>> SplitEpubPartName(const std::string& name) {
    const std::size_t cut = name.find("!/");
    if (cut == std::string::npos)
        return std::nullopt;
    return std::make_pair(name.substr(0, cut), name.substr(cut + 2));
}

namespace {

TEpubPackage ReadPackage(const TEpubContainer& container) {
    const auto containerXml = container.Read(kContainerXml);
    if (!containerXml)
        throw EEpubError(std::string("The EPUB book has no ") + kContainerXml +
                         ": it cannot be opened");
    const std::string packagePath = ParseContainerXml(*containerXml);
    const auto packageXml = packagePath.empty() ? std::nullopt : container.Read(packagePath);
    if (!packageXml)
        throw EEpubError("The EPUB book's package document " +
                         (packagePath.empty() ? std::string("is not named") : packagePath +
                                                                                   " is missing"));
    return ParsePackage(*packageXml, packagePath);
}

TBookLinks LinksOf(const TEpubPackage& package, const std::string& book) {
    TBookLinks links;
    links.Book = book;
    for (const auto& item : package.Spine)
        (item.Linear ? links.Linear : links.Outside).insert(item.Path);
    // An item both in and outside the flow is read in it.
    for (const auto& path : links.Linear)
        links.Outside.erase(path);
    return links;
}

} // namespace

TEpubBook ReadEpubBook(const TEpubContainer& container, const std::string& bookName) {
    const TEpubPackage package = ReadPackage(container);
    std::vector<const TEpubSpineItem*> linear;
    for (const auto& item : package.Spine)
        if (item.Linear)
            linear.push_back(&item);
    std::vector<TItemPart> parts = WriteItems(container, linear, LinksOf(package, bookName));

    TEpubBook book;
    book.Metadata = package.Metadata;
    for (const TEpubSpineItem* item : linear)
        book.Items.push_back(item->Path);
    if (!package.NavPath.empty())
        if (const auto nav = container.Read(package.NavPath))
            book.Contents = ParseNavToc(*nav, package.NavPath);
    if (book.Contents.empty() && !package.NcxPath.empty())
        if (const auto ncx = container.Read(package.NcxPath))
            book.Contents = ParseNcxToc(*ncx, package.NcxPath);
    if (book.Contents.empty())
        for (std::size_t i = 0; i < linear.size(); ++i)
            if (parts[i].Notice.empty())
                book.Contents.push_back({parts[i].Title.empty() ? linear[i]->Path : parts[i].Title,
                                         linear[i]->Path, {}, 0});
    if (linear.empty())
        parts.push_back({{}, {}, {}, "This EPUB book names nothing to read."});
    book.Html = JoinedBook(package.Metadata, parts, book.Notices);
    return book;
}

std::optional<std::string> ReadEpubItem(const TEpubContainer& container, const std::string& book,
                                        const std::string& entry) {
    const TEpubPackage package = ReadPackage(container);
    TBookLinks links = LinksOf(package, book);
    if (!links.Outside.count(entry))
        return std::nullopt;
    links.InFlow = false;
    std::vector<TItemPart> parts(1);
    std::string mediaType;
    for (const auto& item : package.Spine)
        if (item.Path == entry)
            mediaType = item.MediaType;
    TItemWriter(container, entry, links, parts[0]).Write(mediaType);
    // Named as its book: items' own titles are often the book's, or nothing much.
    std::vector<std::string> notices;
    return JoinedBook(package.Metadata, parts, notices);
}

TEpubBook ReadEpubBook(const std::string& path) {
    return ReadEpubBook(*TEpubContainer::OpenFile(path));
}

std::optional<std::string> EpubBookSource(const std::string& path) {
    if (!IsEpubFile(path))
        return std::nullopt;
    return ReadEpubBook(path).Html;
}

} // namespace lectorn
