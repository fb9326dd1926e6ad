#include "epub/epub_book.h"

#include "epub/epub_paths.h"
#include "html/keyword_tables.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <unordered_map>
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

void AppendEscaped(std::string& out, QStringView text, bool attribute) {
    const std::string utf8 = text.toString().toStdString();
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        default: out += c;
        }
    }
}

void AppendEscaped(std::string& out, const std::string& text, bool attribute) {
    AppendEscaped(out, QString::fromStdString(text), attribute);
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

class TBookWriter {
public:
    TBookWriter(const TEpubContainer& container, const TEpubPackage& package)
        : FContainer(container), FPackage(package) {
        for (const auto& item : package.Spine)
            FInSpine.insert(item.Path);
    }

    void Notice(const std::string& text) {
        FNotices.push_back(text);
        FBody += "<p><i>";
        AppendEscaped(FBody, text, false);
        FBody += "</i></p>\n";
    }

    void WriteItem(const TEpubSpineItem& item) {
        Anchor(item.Path, {});
        const auto bytes = FContainer.Read(item.Path);
        if (!bytes) {
            Notice("Missing from the book: " + item.Path);
            return;
        }
        if (item.MediaType == "image/svg+xml") {
            FBody += "<p><img src=\"\" alt=\"\"></p>\n";
            return;
        }
        const std::size_t mark = FBody.size();
        const std::size_t sheets = FSheets.size();
        std::string error;
        if (!WriteXhtml(*bytes, item.Path, error)) {
            FBody.resize(mark);
            FSheets.resize(sheets);
            Notice("This part of the book could not be read: " + item.Path + " (" + error + ")");
        }
    }

    const std::string& ItemTitle(const std::string& path) const {
        static const std::string kNone;
        const auto it = FTitles.find(path);
        return it == FTitles.end() ? kNone : it->second;
    }

    std::string Document(const TEpubMetadata& meta) const {
        std::string html = "<html><head><meta http-equiv=\"Content-Type\" "
                           "content=\"text/html; charset=utf-8\">\n<title>";
        std::string title = meta.Title;
        for (std::size_t i = 0; i < meta.Creators.size(); ++i)
            title += (i ? ", " : (title.empty() ? "" : " - ")) + meta.Creators[i];
        AppendEscaped(html, title, false);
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
        const bool isbn = QString::fromStdString(meta.Identifier).contains("isbn", Qt::CaseInsensitive);
        metaLine(isbn ? "isbn" : "identifier", meta.Identifier);
        if (!FSheets.empty()) {
            html += "<style>\n";
            for (const auto& sheet : FSheets) {
                // A sheet cannot close the element it is written in.
                std::string safe = sheet;
                for (std::size_t at = 0; (at = safe.find("</", at)) != std::string::npos;)
                    safe.replace(at, 2, "<\\/");
                html += safe + "\n";
            }
            html += "</style>\n";
        }
        html += "</head><body>\n";
        html += FBody;
        html += "</body></html>\n";
        return html;
    }

    std::vector<std::string> TakeNotices() { return std::move(FNotices); }

private:
    void Anchor(const std::string& path, const std::string& fragment) {
        FBody += "<a name=\"";
        AppendEscaped(FBody, EpubAnchorName(path, fragment), true);
        FBody += "\"></a>";
    }

    void AddSheet(const std::string& path, std::string text) {
        if (!path.empty() && !FSheetPaths.insert(path).second)
            return;
        FSheets.push_back(std::move(text));
    }

    std::string LinkTarget(const std::string& itemPath, const std::string& href) const {
        // Only the web and mail leave the book: a file: or other link could open what is on
        // the disk.
        if (HasUrlScheme(href)) {
            const QString scheme = QString::fromStdString(href).section(':', 0, 0).toLower();
            return scheme == "http" || scheme == "https" || scheme == "mailto" ? href : "#";
        }
        TEpubRef ref = ResolveRef(itemPath, href);
        if (ref.Path.empty())
            ref.Path = itemPath;
        // Every other reference stays inside the book: one to an item outside the flow, or to
        // no item, leads nowhere rather than to a file on the disk.
        return "#" + EpubAnchorName(ref.Path, ref.Fragment);
    }

    bool WriteXhtml(const std::string& bytes, const std::string& path, std::string& error) {
        QXmlStreamReader r(QByteArray(bytes.data(), qsizetype(bytes.size())));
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
                        WriteIds(r, path);
                    } else if (name == QLatin1String("title")) {
                        FTitles[path] = r.readElementText(QXmlStreamReader::IncludeChildElements)
                                            .simplified()
                                            .toStdString();
                    } else if (name == QLatin1String("style")) {
                        AddSheet({}, r.readElementText().toStdString());
                    } else if (name == QLatin1String("link")) {
                        ReadLinkedSheet(r, path);
                    }
                    break;
                }
                if (r.namespaceUri() == kSvgNs) {
                    FBody += "<img src=\"\" alt=\"\">";
                    leftOut = 1;
                    break;
                }
                if (name == QLatin1String("style")) {
                    AddSheet({}, r.readElementText().toStdString());
                    break;
                }
                if (IsLeftOut(name) ||
                    (!r.namespaceUri().isEmpty() && r.namespaceUri() != kXhtmlNs &&
                     r.namespaceUri() != kMathNs)) {
                    if (name == QLatin1String("link"))
                        ReadLinkedSheet(r, path);
                    leftOut = 1;
                    break;
                }
                WriteIds(r, path);
                WriteStart(r, path);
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
                        if (!voids.back())
                            FBody += "</" + r.name().toString().toLower().toStdString() + ">";
                        voids.pop_back();
                    }
                }
                break;
            case QXmlStreamReader::Characters:
                if (inBody && leftOut == 0)
                    AppendEscaped(FBody, r.text(), false);
                break;
            case QXmlStreamReader::EntityReference:
                if (inBody && leftOut == 0)
                    FBody += "&" + r.name().toString().toStdString() + ";";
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

    void WriteIds(const QXmlStreamReader& r, const std::string& path) {
        for (const auto& a : r.attributes())
            if (a.namespaceUri().isEmpty() && (a.name() == QLatin1String("id") ||
                                               (a.name() == QLatin1String("name") &&
                                                r.name() == QLatin1String("a"))))
                Anchor(path, a.value().toString().toStdString());
    }

    void WriteStart(const QXmlStreamReader& r, const std::string& path) {
        const std::string name = r.name().toString().toLower().toStdString();
        FBody += "<" + name;
        for (const auto& a : r.attributes()) {
            if (!a.namespaceUri().isEmpty() || a.qualifiedName().contains(':'))
                continue;
            const std::string attr = a.name().toString().toLower().toStdString();
            if (attr.size() > 2 && attr.compare(0, 2, "on") == 0) // event handlers
                continue;
            if (attr == "name" && name == "a")
                continue; // written as an anchor of the book
            std::string value = a.value().toString().toStdString();
            if (attr == "href")
                value = LinkTarget(path, value);
            else if (attr == "src" && !HasUrlScheme(value))
                value = ResolveRef(path, value).Path;
            FBody += " " + attr + "=\"";
            AppendEscaped(FBody, value, true);
            FBody += "\"";
        }
        FBody += ">";
    }

    void ReadLinkedSheet(const QXmlStreamReader& r, const std::string& path) {
        const QString rel = r.attributes().value(QLatin1String("rel")).toString();
        if (!rel.split(' ').contains(QLatin1String("stylesheet"), Qt::CaseInsensitive) ||
            rel.contains(QLatin1String("alternate"), Qt::CaseInsensitive))
            return;
        const std::string href = r.attributes().value(QLatin1String("href")).toString().toStdString();
        if (HasUrlScheme(href))
            return;
        const std::string sheet = ResolveRef(path, href).Path;
        if (FSheetPaths.count(sheet))
            return;
        if (auto text = FContainer.Read(sheet))
            AddSheet(sheet, std::move(*text));
    }

    const TEpubContainer& FContainer;
    const TEpubPackage& FPackage;
    std::unordered_set<std::string> FInSpine;
    std::unordered_map<std::string, std::string> FTitles;
    std::vector<std::string> FSheets;
    std::unordered_set<std::string> FSheetPaths;
    std::vector<std::string> FNotices;
    std::string FBody;
};

constexpr const char* kContainerXml = "META-INF/container.xml";

} // namespace

std::string EpubAnchorName(const std::string& path, const std::string& fragment) {
    return path + "#" + fragment;
}

TEpubBook ReadEpubBook(const TEpubContainer& container) {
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
    const TEpubPackage package = ParsePackage(*packageXml, packagePath);
    TBookWriter writer(container, package);
    if (package.Spine.empty())
        writer.Notice("This EPUB book names nothing to read.");
    for (const auto& item : package.Spine)
        if (item.Linear)
            writer.WriteItem(item);

    TEpubBook book;
    book.Metadata = package.Metadata;
    if (!package.NavPath.empty())
        if (const auto nav = container.Read(package.NavPath))
            book.Contents = ParseNavToc(*nav, package.NavPath);
    if (book.Contents.empty() && !package.NcxPath.empty())
        if (const auto ncx = container.Read(package.NcxPath))
            book.Contents = ParseNcxToc(*ncx, package.NcxPath);
    if (book.Contents.empty())
        for (const auto& item : package.Spine)
            if (item.Linear && container.Has(item.Path)) {
                const std::string& title = writer.ItemTitle(item.Path);
                book.Contents.push_back({title.empty() ? item.Path : title, item.Path, {}, 0});
            }
    book.Html = writer.Document(package.Metadata);
    book.Notices = writer.TakeNotices();
    return book;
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
