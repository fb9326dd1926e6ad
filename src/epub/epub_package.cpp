/*
 * Walks the XML of a publication with Qt's stream reader and gathers it into plain structs.
 * ParseContainerXml gives the package document's entry name, which serves ParsePackage as the base
 * of its hrefs; the NavPath and NcxPath found there name the documents that ParseNavToc and
 * ParseNcxToc read. The functions share no state and raise no errors of their own: after a parse
 * error the reader counts as being at its end, so the loops simply stop.
 */
#include "epub/epub_package.h"

#include "epub/epub_paths.h"
#include "util/limits.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <unordered_map>

namespace lectorn {
namespace {

// The QByteArray made here is a copy, so the reader does not depend on the view afterwards.
QXmlStreamReader Reader(std::string_view xml) {
    return QXmlStreamReader(QByteArray(xml.data(), qsizetype(xml.size())));
}

std::string Attr(const QXmlStreamReader& r, const char* name) {
    return r.attributes().value(QLatin1String(name)).toString().toStdString();
}

// Text of white space alone becomes empty, which the callers take as no text.
std::string Simplified(const QString& text) {
    return text.simplified().toStdString();
}

// Compares whole words split at spaces: "nav" is found in "scripted nav" but not in "navigation".
bool HasWord(const std::string& words, const std::string& word) {
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        if (end == std::string::npos)
            end = words.size();
        if (words.compare(start, end - start, word) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::string ParseContainerXml(std::string_view xml) {
    QXmlStreamReader r = Reader(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("rootfile")) {
            const std::string type = Attr(r, "media-type");
            // A rootfile without a media type is accepted too; one of another type is passed over.
            // The empty base makes full-path count from the container's top.
            if (type.empty() || type == "application/oebps-package+xml")
                return ResolveRef("", Attr(r, "full-path")).Path;
        }
    }
    return {};
}

// One pass collects metadata, manifest and the spine's idrefs. Ids are matched to items only after
// the loop, so the order of manifest and spine in the document does not matter.
TEpubPackage ParsePackage(std::string_view xml, const std::string& packagePath) {
    TEpubPackage package;
    TEpubMetadata& meta = package.Metadata;
    std::vector<std::pair<std::string, bool>> spineIds;
    std::string tocId;
    QXmlStreamReader r = Reader(xml);
    bool inMetadata = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement() && r.name() == QLatin1String("metadata"))
            inMetadata = false;
        if (!r.isStartElement())
            continue;
        const QStringView name = r.name();
        if (name == QLatin1String("metadata")) {
            inMetadata = true;
        } else if (inMetadata &&
                   r.namespaceUri() == QLatin1String("http://purl.org/dc/elements/1.1/")) {
            const std::string text =
                Simplified(r.readElementText(QXmlStreamReader::IncludeChildElements));
            // A blank element is dropped here so that it cannot take the place of a later one with
            // text.
            if (text.empty())
                continue;
            auto first = [&](std::string& field) {
                if (field.empty())
                    field = text;
            };
            if (name == QLatin1String("title"))
                first(meta.Title);
            else if (name == QLatin1String("creator"))
                meta.Creators.push_back(text);
            else if (name == QLatin1String("publisher"))
                first(meta.Publisher);
            else if (name == QLatin1String("date"))
                first(meta.Date);
            else if (name == QLatin1String("language"))
                first(meta.Language);
            else if (name == QLatin1String("rights"))
                first(meta.Rights);
            else if (name == QLatin1String("identifier"))
                first(meta.Identifier);
        } else if (name == QLatin1String("item")) {
            TEpubManifestItem item{Attr(r, "id"), ResolveRef(packagePath, Attr(r, "href")).Path,
                                   Attr(r, "media-type"), Attr(r, "properties")};
            // The first nav item with a path wins; nav may stand among other properties.
            if (HasWord(item.Properties, "nav") && package.NavPath.empty())
                package.NavPath = item.Path;
            package.Manifest.push_back(std::move(item));
        } else if (name == QLatin1String("spine")) {
            tocId = Attr(r, "toc");
        } else if (name == QLatin1String("itemref")) {
            spineIds.emplace_back(Attr(r, "idref"), Attr(r, "linear") != "no");
        }
    }
    // Every itemref looks its item up: by a table, as a spine may list thousands of them.
    std::unordered_map<std::string_view, const TEpubManifestItem*> ids;
    // The keys are views of the items' ids and the values point at the items, so the manifest must
    // not grow or be reordered while this table is in use.
    for (const auto& item : package.Manifest)
        ids.emplace(item.Id, &item); // the first of an id, as a walk of the manifest finds
    auto byId = [&](const std::string& id) -> const TEpubManifestItem* {
        const auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    };
    // An idref with no manifest item, or whose item has no path, is skipped and not counted. The
    // others are counted even past the limit: were it 3, five usable itemrefs would give
    // SpineListed 5 and a Spine of the first 3.
    for (const auto& [id, linear] : spineIds)
        if (const TEpubManifestItem* item = byId(id); item && !item->Path.empty())
            if (package.SpineListed++ < std::size_t(kMaxSpineItems))
                package.Spine.push_back({item->Path, item->MediaType, linear});
    // An empty toc is not looked up, as it could match an item without an id.
    if (const TEpubManifestItem* ncx = tocId.empty() ? nullptr : byId(tocId))
        package.NcxPath = ncx->Path;
    if (package.NcxPath.empty())
        for (const auto& item : package.Manifest)
            if (item.MediaType == "application/x-dtbncx+xml") {
                package.NcxPath = item.Path;
                break;
            }
    return package;
}

// navDepth counts the open elements from the toc nav down, so its return to 0 marks the end of
// that nav; listDepth counts the open ol elements. For nav, ol, li, a the link is met at navDepth
// 4 and listDepth 1, which gives level 0; a link in an ol nested in that li has listDepth 2 and
// level 1.
std::vector<TEpubTocEntry> ParseNavToc(std::string_view xml, const std::string& navPath) {
    std::vector<TEpubTocEntry> entries;
    QXmlStreamReader r = Reader(xml);
    int navDepth = 0; // depth inside the toc nav, 0 outside it
    int listDepth = 0;
    bool seenToc = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QStringView name = r.name();
            if (navDepth > 0)
                ++navDepth;
            if (name == QLatin1String("nav") && navDepth == 0 && !seenToc) {
                bool toc = false;
                // Only the local name is compared, so the attribute may carry a prefix, as
                // epub:type does.
                for (const auto& a : r.attributes())
                    if (a.name() == QLatin1String("type"))
                        toc = toc || a.value().toString().split(' ').contains(QLatin1String("toc"));
                if (toc) {
                    navDepth = 1;
                    seenToc = true;
                }
            } else if (navDepth > 0 && name == QLatin1String("ol")) {
                ++listDepth;
            } else if (navDepth > 0 &&
                       (name == QLatin1String("a") || name == QLatin1String("span"))) {
                const std::string href = Attr(r, "href");
                const std::string title =
                    Simplified(r.readElementText(QXmlStreamReader::IncludeChildElements));
                --navDepth; // readElementText consumed the end tag
                const TEpubRef ref = ResolveRef(navPath, href);
                // A link without text gives no entry. The level is held at 0 for a link or span
                // outside any ol.
                if (!title.empty())
                    entries.push_back({title, href.empty() ? std::string() : ref.Path, ref.Fragment,
                                       std::max(0, listDepth - 1)});
            }
        } else if (r.isEndElement() && navDepth > 0) {
            if (r.name() == QLatin1String("ol"))
                --listDepth;
            --navDepth;
        }
    }
    return entries;
}

// An entry is added when its navPoint opens, so a parent precedes its children; title and target
// are filled in as they are met. The stack holds indexes, not pointers, because the vector may
// move its entries as it grows.
std::vector<TEpubTocEntry> ParseNcxToc(std::string_view xml, const std::string& ncxPath) {
    std::vector<TEpubTocEntry> entries;
    QXmlStreamReader r = Reader(xml);
    int pointDepth = 0;
    bool inMap = false;
    std::vector<std::size_t> open; // the entries of the open navPoints
    while (!r.atEnd()) {
        r.readNext();
        const QStringView name = r.name();
        if (r.isStartElement()) {
            if (name == QLatin1String("navMap")) {
                inMap = true;
            } else if (inMap && name == QLatin1String("navPoint")) {
                open.push_back(entries.size());
                entries.push_back({{}, {}, {}, pointDepth++});
            } else if (inMap && !open.empty() && name == QLatin1String("text") &&
                       entries[open.back()].Title.empty()) {
                // The innermost open navPoint takes the text, and its first label with text stays.
                entries[open.back()].Title =
                    Simplified(r.readElementText(QXmlStreamReader::IncludeChildElements));
            } else if (inMap && !open.empty() && name == QLatin1String("content")) {
                const TEpubRef ref = ResolveRef(ncxPath, Attr(r, "src"));
                entries[open.back()].Path = ref.Path;
                entries[open.back()].Fragment = ref.Fragment;
            }
        } else if (r.isEndElement()) {
            if (name == QLatin1String("navMap"))
                inMap = false;
            else if (inMap && name == QLatin1String("navPoint") && !open.empty()) {
                open.pop_back();
                --pointDepth;
            }
        }
    }
    // Untitled entries go only now, as removing them in the loop would shift the indexes held in
    // the stack. Their children stay, at the level they had.
    std::erase_if(entries, [](const TEpubTocEntry& e) { return e.Title.empty(); });
    return entries;
}

} // namespace lectorn
