/*
 * Builds one HTML document out of an EPUB's spine. The package is read first, its spine paths are
 * sorted into those in and outside the flow, and only then is each item written, because link
 * rewriting needs both complete sets. Items in the flow are written by several threads, each
 * filling its own slot in a vector of parts. A single thread then joins the parts in spine order,
 * under a head that gathers the style sheets. An item outside the flow goes through the same
 * writer and the same joining as a document of its own.
 */
#include "epub/epub_book.h"

#include "epub/epub_paths.h"
#include "epub/xhtml_scanner.h"
#include "epub/xml_reader_tokens.h"
#include "util/html_escape.h"
#include "util/limits.h"
#include "util/url_path.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>

namespace lectorn {
namespace {

// Names are compared as the XML reader gives them; start tags are written lower-cased.
std::string LowerName(std::string_view name) {
    // Folds ASCII letters byte by byte and falls back to Qt only when some byte is 0x80 or above.
    // The fallback starts from the original name, so the half-folded copy is discarded.
    std::string lower(name);
    bool ascii = true;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (!ascii)
        lower = QString::fromUtf8(name.data(), qsizetype(name.size())).toLower().toStdString();
    return lower;
}

// The pointer leads into attrs and holds only as long as that vector does. Null means the
// attribute is absent, which differs from present but empty; of duplicates the first wins.
const std::string_view* AttributeValue(const std::vector<TXmlAttr>& attrs, std::string_view name) {
    for (const auto& a : attrs)
        if (a.Name == name)
            return &a.Value;
    return nullptr;
}

bool IsVoid(std::string_view name) {
    static const char* const kVoid[] = {"br",  "img",  "hr",   "input", "col",   "area",
                                        "wbr", "meta", "link", "base",  "param", "source"};
    for (const char* v : kVoid)
        if (name == v)
            return true;
    return false;
}

// Elements whose whole content stays out: code, media and what only a browser would use.
bool IsLeftOut(std::string_view name) {
    static const char* const kOut[] = {"script", "style",  "audio",  "video",    "object",
                                       "embed",  "iframe", "canvas", "template", "bgsound",
                                       "meta",   "base",   "link",   "head",     "title"};
    for (const char* v : kOut)
        if (name == v)
            return true;
    return false;
}

// The namespace of epub:type.
constexpr std::string_view kOpsNamespace = "http://www.idpf.org/2007/ops";

// Items are written apart, each from its own reader of the container, and joined in order.
using TItemPart = TEpubItemPart;

// What links lead to: the spine's items in and outside the flow, and the book's name.
struct TBookLinks {
    // Empty when the book has no name for the viewer; links that would need another document then
    // become plain anchors.
    std::string Book;
    // Spine paths, with no path in both sets once LinksOf has run.
    std::unordered_set<std::string> Linear, Outside;
    bool InFlow = true; // writing the joined book, else an item outside the flow on its own
};

// Writes one spine item into one part. It keeps references to the container, path, links and part,
// so all of them must outlive the writer.
class TItemWriter {
public:
    TItemWriter(const TEpubContainer& container, const std::string& path, const TBookLinks& links,
                TItemPart& part, TXhtmlReading reading = TXhtmlReading::ScannerFirst)
        : FContainer(container), FPath(path), FLinks(links), FPart(part), FBody(part.Body),
          FReading(reading) {}

    void Write(const std::string& mediaType) {
        // The start anchor comes before the read, so links to a missing or unreadable item still
        // land where its notice is shown.
        Anchor(FPath, {});
        const auto bytes = FContainer.Read(FPath);
        if (!bytes) {
            FPart.Notice = "Missing from the book: " + FPath;
            return;
        }
        // An SVG item is shown as one missing picture; it is read beforehand only so that an
        // absent entry gets its notice.
        if (mediaType == "image/svg+xml") {
            FBody += "<p><img src=\"\" alt=\"\"></p>\n";
            return;
        }
        // Taken after the start anchor, so cutting the body back to it keeps that anchor and drops
        // just the failed attempt.
        const std::size_t mark = FBody.size();
        if (FReading != TXhtmlReading::XmlReaderOnly) {
            TXhtmlScanner scanner(*bytes);
            if (WriteXhtml(scanner))
                return;
            // Read again from the start by the XML reader, which says what is wrong.
            FBody.resize(mark);
            // Embedded sheets are appended without a check for duplicates, so the second pass
            // would gather them twice if these stayed.
            FPart.Sheets.clear();
            FPart.Title.clear();
            if (FReading == TXhtmlReading::ScannerOnly) {
                // The part keeps its start anchor and carries no notice; this flag alone tells the
                // caller that nothing was written.
                FPart.ScannerGaveUp = true;
                return;
            }
        }
        TXmlReaderTokens reader(*bytes);
        if (!WriteXhtml(reader)) {
            FBody.resize(mark);
            FPart.Sheets.clear();
            // A notice marks the part as failed: JoinedBook prints it in the item's place, and the
            // contents made from the spine pass over the item.
            FPart.Notice =
                "This part of the book could not be read: " + FPath + " (" + reader.Error() + ")";
        }
    }

private:
    // For path text/ch1.xhtml and fragment n2 the name is text/ch1.xhtml#n2; an empty fragment
    // gives text/ch1.xhtml#, the start of the item.
    void Anchor(const std::string& path, std::string_view fragment) {
        FBody += "<a name=\"";
        AppendHtmlEscaped(FBody, EpubAnchorName(path, std::string(fragment)), true);
        FBody += "\"></a>";
    }

    // Turns an href into an outside address, an anchor in the document being written, or another
    // document of the same book. In the joined book, a link to n2 in a linear item ch2.xhtml
    // becomes #ch2.xhtml#n2: the first # starts the fragment, the rest is the anchor's name.
    std::string LinkTarget(const std::string& href) const {
        // Only the web and mail leave the book: a file: or other link could open what is on
        // the disk.
        if (HasUrlScheme(href)) {
            // The scheme is compared in lower case, but an accepted href is returned as it was
            // written.
            const QString scheme = QString::fromStdString(href).section(':', 0, 0).toLower();
            return scheme == "http" || scheme == "https" || scheme == "mailto" ? href : "#";
        }
        // An empty path after resolving stands for the item that holds the link.
        TEpubRef ref = ResolveRef(FPath, href);
        if (ref.Path.empty())
            ref.Path = FPath;
        // Every other reference stays inside the book: one to no item leads nowhere rather
        // than to a file on the disk.
        std::string anchor = "#";
        anchor += EpubAnchorName(ref.Path, ref.Fragment);
        // The joined book holds every linear item, so a link to any of them stays in the document.
        // An item written on its own holds only itself.
        const bool here = FLinks.InFlow ? FLinks.Linear.count(ref.Path) > 0 : ref.Path == FPath;
        if (here || FLinks.Book.empty())
            return anchor;
        // The item outside the flow opens as its own part; its anchor is added only when a place
        // inside it is asked for.
        if (FLinks.Outside.count(ref.Path))
            return PartName(FLinks.Book, ref.Path) + (ref.Fragment.empty() ? "" : anchor);
        // Reached only while writing an item outside the flow, since in the joined book a linear
        // target has already returned above.
        if (FLinks.Linear.count(ref.Path))
            return FLinks.Book + anchor;
        // The target is not in the spine, so no item writes a start anchor for it.
        return anchor;
    }

    // The scanner and the XML reader give the same tokens, so one writer serves both.
    template <class TReader> bool WriteXhtml(TReader& r) {
        // Counts open elements from the one left out: a script holding one child goes 1, 2, 1, 0.
        // It relies on an end token for each start, self-closing elements included.
        int leftOut = 0; // depth inside an element that stays out
        bool inBody = false;
        // Pushed at each start tag that is written and popped at its end. The body itself is not
        // pushed, so an end tag that finds this empty is the body's.
        std::vector<bool> voids; // per open element in the body: whether its end is not written
        for (TXmlToken token; (token = r.Next()) != TXmlToken::End;) {
            switch (token) {
            case TXmlToken::StartElement: {
                const std::string_view name = r.Name();
                if (leftOut > 0) {
                    ++leftOut;
                    break;
                }
                if (!inBody) {
                    if (name == "body") {
                        inBody = true;
                        // The body tag itself is not written, since JoinedBook supplies one for
                        // the whole book; its ids survive as anchors.
                        WriteIds(name, r.Attributes());
                    } else if (name == "title") {
                        const std::string title = r.ReadElementText(true);
                        FPart.Title = QString::fromUtf8(title.data(), qsizetype(title.size()))
                                          .simplified()
                                          .toStdString();
                    } else if (name == "style") {
                        // The empty name marks an embedded sheet, which JoinedBook keeps every
                        // time instead of once per name.
                        FPart.Sheets.emplace_back(std::string(), r.ReadElementText(false));
                    } else if (name == "link") {
                        ReadLinkedSheet(r.Attributes());
                    }
                    break;
                }
                const TXmlNs ns = r.Namespace();
                if (ns == TXmlNs::Svg) {
                    // The whole drawing becomes one missing picture; leftOut then skips everything
                    // up to its end tag.
                    FBody += "<img src=\"\" alt=\"\">";
                    leftOut = 1;
                    break;
                }
                if (name == "style") {
                    // Reading the text has to use up the end tag as well: this element is counted
                    // in neither voids nor leftOut, so a leftover end would pop another element's
                    // entry.
                    FPart.Sheets.emplace_back(std::string(), r.ReadElementText(false));
                    break;
                }
                if (IsLeftOut(name) || ns == TXmlNs::Other) {
                    // A link found in the body still adds its sheet, although the element itself
                    // stays out.
                    if (name == "link")
                        ReadLinkedSheet(r.Attributes());
                    leftOut = 1;
                    break;
                }
                // The anchors go before the start tag, which also works for elements that can have
                // no content, such as img.
                WriteIds(name, r.Attributes());
                WriteStart(name, r.Attributes(), r.NsAttribute(kOpsNamespace, "type"));
                voids.push_back(IsVoid(name));
                break;
            }
            case TXmlToken::EndElement:
                if (leftOut > 0) {
                    --leftOut;
                } else if (inBody) {
                    // For a body holding a p with a br inside, p pushes false and br pushes true.
                    // The end of br writes nothing, the end of p writes its tag, and the next end
                    // finds voids empty and leaves the body.
                    if (voids.empty()) {
                        inBody = false; // the body's own end
                    } else {
                        if (!voids.back()) {
                            FBody += "</";
                            AppendHtmlEscaped(FBody, r.Name(), false);
                            FBody += ">";
                        }
                        voids.pop_back();
                    }
                }
                break;
            case TXmlToken::Characters:
                // Text before the body, after it or inside an element left out is dropped.
                if (inBody && leftOut == 0)
                    r.AppendText(FBody);
                break;
            case TXmlToken::EntityReference:
                if (inBody && leftOut == 0) {
                    // An entity the reader hands on by name is written back as a reference,
                    // leaving its meaning to whatever shows the HTML.
                    FBody += "&";
                    AppendHtmlEscaped(FBody, r.Name(), false);
                    FBody += ";";
                }
                break;
            default:
                break; // comments, processing instructions and DTDs stay out
            }
        }
        // Tokens end both at the end of the item and where the reader gives up, so this check
        // tells them apart. By then the body may hold half an item, which Write cuts off again.
        if (r.GaveUp())
            return false;
        FBody += "\n";
        return true;
    }

    // An a element with both id and name gets an anchor for each, even when the two are equal.
    void WriteIds(std::string_view element, const std::vector<TXmlAttr>& attrs) {
        for (const auto& a : attrs)
            if (a.Name == "id" || (a.Name == "name" && element == "a"))
                Anchor(FPath, a.Value);
    }

    // epub:type is written as XHTML writes it: it marks notes and the links to them.
    void WriteStart(std::string_view element, const std::vector<TXmlAttr>& attrs,
                    std::string_view epubType) {
        const std::string name = LowerName(element);
        FBody += "<";
        AppendHtmlEscaped(FBody, name, false);
        for (const auto& a : attrs) {
            const std::string attr = LowerName(a.Name);
            // Tested on the lower-cased name, so onClick is dropped like onclick. An attribute
            // named just "on" is kept.
            if (attr.size() > 2 && attr.compare(0, 2, "on") == 0) // event handlers
                continue;
            if (attr == "name" && name == "a")
                continue; // written as an anchor of the book
            FBody += " ";
            AppendHtmlEscaped(FBody, attr, false);
            // Values are rewritten by attribute: href goes through LinkTarget, a src without a
            // scheme becomes the part name of the entry it resolves to, and the rest keep their
            // value. All are escaped for use within quotes.
            FBody += "=\"";
            if (attr == "href")
                AppendHtmlEscaped(FBody, LinkTarget(std::string(a.Value)), true);
            else if (attr == "src" && !HasUrlScheme(a.Value))
                AppendHtmlEscaped(FBody, PartName(FLinks.Book, ResolveRef(FPath, a.Value).Path),
                                  true);
            else
                AppendHtmlEscaped(FBody, a.Value, true);
            FBody += "\"";
        }
        if (!epubType.empty()) {
            FBody += " epub:type=\"";
            AppendHtmlEscaped(FBody, epubType, true);
            FBody += "\"";
        }
        FBody += ">";
    }

    // Adds a linked style sheet to the part. A sheet that cannot be read is passed over without a
    // notice, since the text can be read without it.
    void ReadLinkedSheet(const std::vector<TXmlAttr>& attrs) {
        const std::string_view* relValue = AttributeValue(attrs, "rel");
        const QString rel =
            relValue ? QString::fromUtf8(relValue->data(), qsizetype(relValue->size())) : QString();
        // Both tests ignore case. A rel of "alternate stylesheet" passes the first and is turned
        // away by the second, so optional styles do not mix with the main one.
        if (!rel.split(' ').contains(QLatin1String("stylesheet"), Qt::CaseInsensitive) ||
            rel.contains(QLatin1String("alternate"), Qt::CaseInsensitive))
            return;
        const std::string_view* hrefValue = AttributeValue(attrs, "href");
        const std::string href = hrefValue ? std::string(*hrefValue) : std::string();
        // Only sheets held in the container are used; one named by a full address is not fetched.
        if (HasUrlScheme(href))
            return;
        const std::string sheet = ResolveRef(FPath, href).Path;
        // Stops a second read within this item. The same sheet linked from several items is read
        // for each and reduced to one in JoinedBook.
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
    // Another name for FPart.Body, so what is appended here lands in the part directly.
    std::string& FBody;
    TXhtmlReading FReading;
};

// The parts of the items, written on a few threads: on a novel of many chapters the XML reader
// is most of an open.
std::vector<TItemPart> WriteItems(const TEpubContainer& container,
                                  const std::vector<const TEpubSpineItem*>& items,
                                  const TBookLinks& links) {
    // Sized before any thread starts: each index is written by one thread, nothing is reallocated,
    // and spine order holds whichever item finishes first.
    std::vector<TItemPart> parts(items.size());
    // One thread per four items or so, up to eight and up to what the machine offers: 3 items give
    // 1, 12 give at most 4, 40 would give 11 and are held to 8. The inner max covers
    // hardware_concurrency returning 0 when it cannot tell.
    const unsigned threads = std::min<unsigned>(
        {std::max(1u, std::thread::hardware_concurrency()), 8u, unsigned(items.size() / 4 + 1)});
    // Hands out the next index to whichever thread is free, so one long chapter does not hold up
    // the others.
    std::atomic<std::size_t> next{0};
    auto work = [&](const TEpubContainer& reader) {
        for (std::size_t i; (i = next++) < items.size();)
            TItemWriter(reader, items[i]->Path, links, parts[i]).Write(items[i]->MediaType);
    };
    if (threads <= 1) {
        work(container);
        return parts;
    }
    // Every extra reader is opened before the first thread starts, because Reopen can throw and a
    // vector holding joinable threads must not be destroyed.
    std::vector<std::unique_ptr<TEpubContainer>> readers;
    readers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t)
        readers.push_back(container.Reopen());
    std::vector<std::thread> pool;
    pool.reserve(readers.size());
    for (const auto& reader : readers)
        pool.emplace_back(work, std::cref(*reader));
    // The calling thread works too, on the container it was given, which is why only threads - 1
    // readers are opened.
    work(container);
    // The threads use parts, links and the readers by reference, so all must be finished before
    // these go away.
    for (auto& t : pool)
        t.join();
    return parts;
}

std::string JoinedBook(const TEpubMetadata& meta, const std::vector<TItemPart>& parts,
                       std::vector<std::string>& notices) {
    std::vector<std::pair<std::string, std::string>> details = {{"title", meta.Title}};
    for (const auto& creator : meta.Creators)
        details.emplace_back("author", creator);
    // An identifier such as urn:isbn:123 is written under the name isbn, any other under
    // identifier.
    const bool isbn = QString::fromStdString(meta.Identifier).contains("isbn", Qt::CaseInsensitive);
    details.insert(details.end(), {{"publisher", meta.Publisher},
                                   {"date", meta.Date},
                                   {"language", meta.Language},
                                   {"rights", meta.Rights},
                                   {isbn ? "isbn" : "identifier", meta.Identifier}});
    std::string html = BookHtmlStart(meta.Title, meta.Creators, details);
    // Names of sheets already written: a sheet shared by many items appears once, at its first
    // use, so the order of the items sets the order of the styles.
    std::unordered_set<std::string> sheetsSeen;
    std::string sheets;
    std::size_t bodySize = 0;
    for (const auto& part : parts) {
        // The 20 leaves room for the 15 characters put around a notice. This is only an estimate
        // for reserve; escaping may make the text longer.
        bodySize += part.Body.size() + part.Notice.size() + 20;
        for (const auto& [path, text] : part.Sheets) {
            if (!path.empty() && !sheetsSeen.insert(path).second)
                continue;
            // A sheet cannot close the element it is written in.
            std::string safe = text;
            // Turns "</style>" into "<\/style>", so the text cannot end the style element early.
            // The search goes on from the same place, where "<\" no longer matches.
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
            // The notice goes both to the caller's list and into the text, where the item would
            // have been.
            notices.push_back(part.Notice);
            html += "<p><i>";
            AppendHtmlEscaped(html, part.Notice, false);
            html += "</i></p>\n";
        }
    }
    html += "</body></html>\n";
    return html;
}

constexpr const char* kContainerXml = "META-INF/container.xml";

} // namespace

// The head is left open so that the caller can add its style element; the caller must then close
// the head itself.
std::string BookHtmlStart(const std::string& title, const std::vector<std::string>& authors,
                          const std::vector<std::pair<std::string, std::string>>& details) {
    std::string html = "<html><head><meta http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=utf-8\">\n<title>";
    std::string caption = title;
    // Title T with authors A and B gives "T - A, B"; without a title it gives "A, B", with no
    // leading dash.
    for (std::size_t i = 0; i < authors.size(); ++i)
        caption += (i ? ", " : (caption.empty() ? "" : " - ")) + authors[i];
    AppendHtmlEscaped(html, caption, false);
    html += "</title>\n";
    for (const auto& [name, content] : details) {
        if (content.empty())
            continue;
        // Only the content is escaped, so names must be plain words, like those JoinedBook passes.
        html += "<meta name=\"" + name + "\" content=\"";
        AppendHtmlEscaped(html, content, true);
        html += "\">\n";
    }
    return html;
}

// Anchors and the links to them must both be made here, or they stop matching. The path keeps
// equal ids in two items apart, as in a.xhtml#n1 and b.xhtml#n1.
std::string EpubAnchorName(const std::string& path, const std::string& fragment) {
    return path + "#" + fragment;
}

namespace {

TEpubPackage ReadPackage(const TEpubContainer& container) {
    const auto containerXml = container.Read(kContainerXml);
    if (!containerXml)
        throw EEpubError(std::string("The EPUB book has no ") + kContainerXml +
                         ": it cannot be opened");
    const std::string packagePath = ParseContainerXml(*containerXml);
    // An empty path is not looked up, so that the error can tell a package that is not named from
    // one that is missing.
    const auto packageXml = packagePath.empty() ? std::nullopt : container.Read(packagePath);
    if (!packageXml)
        throw EEpubError("The EPUB book's package document " + (packagePath.empty()
                                                                    ? std::string("is not named")
                                                                    : packagePath + " is missing"));
    return ParsePackage(*packageXml, packagePath);
}

// Sorts the spine's paths by whether they are in the flow. A path listed both ways ends up in
// Linear alone, so ReadEpubItem returns none for it.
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
    // Points into package.Spine, so package must stay alive and unchanged while these are in use.
    std::vector<const TEpubSpineItem*> linear;
    for (const auto& item : package.Spine)
        if (item.Linear)
            linear.push_back(&item);
    // Here parts[i] belongs to linear[i]. The contents made from the spine below rely on that, so
    // further parts may only be added after them.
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
    // The last resort: one entry per item that could be read, named by its title or, without one,
    // by its path.
    if (book.Contents.empty())
        for (std::size_t i = 0; i < linear.size(); ++i)
            if (parts[i].Notice.empty())
                book.Contents.push_back({parts[i].Title.empty() ? linear[i]->Path : parts[i].Title,
                                         linear[i]->Path,
                                         {},
                                         0});
    // A part with only a notice, so an empty book still shows a line of text and reports it in
    // Notices.
    if (linear.empty())
        parts.push_back({{}, {}, {}, "This EPUB book names nothing to read."});
    // In the place of the items left out, where the book stops short.
    if (package.SpineListed > package.Spine.size()) {
        TItemPart cut;
        cut.Notice = "This book's spine lists " + std::to_string(package.SpineListed) +
                     " items; only the first " + std::to_string(kMaxSpineItems) + " are shown.";
        parts.push_back(std::move(cut));
    }
    book.Html = JoinedBook(package.Metadata, parts, book.Notices);
    return book;
}

std::optional<std::string> ReadEpubItem(const TEpubContainer& container, const std::string& book,
                                        const std::string& entry) {
    const TEpubPackage package = ReadPackage(container);
    TBookLinks links = LinksOf(package, book);
    // Refuses paths outside the spine as well as items in the flow, which are read in the joined
    // book.
    if (!links.Outside.count(entry))
        return std::nullopt;
    // Has to be set before writing: LinkTarget then sends links to linear items to the book
    // instead of to anchors this document lacks.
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

// Writes the items one after another and leaves them unjoined, so parts[i] matches
// package.Spine[i], items outside the flow included.
std::vector<TEpubItemPart> WriteEpubSpine(const TEpubContainer& container, const std::string& book,
                                          TXhtmlReading reading) {
    const TEpubPackage package = ReadPackage(container);
    TBookLinks inFlow = LinksOf(package, book);
    TBookLinks onItsOwn = inFlow;
    onItsOwn.InFlow = false;
    std::vector<TEpubItemPart> parts(package.Spine.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TEpubSpineItem& item = package.Spine[i];
        // Asks the sorted sets rather than item.Linear, so a path listed both ways is written as
        // part of the flow each time.
        const bool linear = inFlow.Outside.count(item.Path) == 0;
        TItemWriter(container, item.Path, linear ? inFlow : onItsOwn, parts[i], reading)
            .Write(item.MediaType);
    }
    return parts;
}

TEpubBook ReadEpubBook(const std::string& path) {
    // The temporary container lives until the book is complete, and the book returned owns its
    // strings. No book name is passed on.
    return ReadEpubBook(*TEpubContainer::OpenFile(path));
}

std::optional<std::string> EpubBookSource(const std::string& path) {
    // Another kind of file gives none, whereas a file that counts as an EPUB but cannot be read
    // still raises EEpubError.
    if (!IsEpubFile(path))
        return std::nullopt;
    return ReadEpubBook(path).Html;
}

} // namespace lectorn
