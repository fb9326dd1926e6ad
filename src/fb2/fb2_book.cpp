#include "fb2/fb2_book.h"

#include "epub/epub_container.h"
#include "epub/xhtml_scanner.h"
#include "epub/xml_reader_tokens.h"
#include "util/html_escape.h"
#include "util/limits.h"
#include "util/url_path.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace lectorn {
namespace {

constexpr std::string_view kXlinkNs = "http://www.w3.org/1999/xlink";
// Anchor names of the headings: a colon cannot stand in an XML id, so none of the book's own
// ids is one of them.
constexpr std::string_view kHeadingAnchor = "fb2:h";

std::string MegabytesOf(long long bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

EFb2Error TooLarge(long long bytes) {
    return EFb2Error("The FictionBook book is too large to open (" + MegabytesOf(bytes) +
                     "; at most " + MegabytesOf(kMaxFictionBookBytes) + ")");
}

// Base64 as binaries hold it: white space (line ends) and anything else outside the alphabet
// skipped, the end at the first '='.
struct TBase64Table {
    std::array<int, 256> Value{};
    constexpr TBase64Table() {
        for (auto& v : Value)
            v = -1;
        constexpr std::string_view kAlphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < kAlphabet.size(); ++i)
            Value[static_cast<unsigned char>(kAlphabet[i])] = int(i);
    }
};
constexpr TBase64Table kBase64;

std::string DecodeBase64(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const int v = kBase64.Value[static_cast<unsigned char>(c)];
        if (v < 0)
            continue;
        bits = (bits << 6) | unsigned(v);
        if (++count == 4) {
            bytes += char((bits >> 16) & 0xFF);
            bytes += char((bits >> 8) & 0xFF);
            bytes += char(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    if (count >= 2)
        bytes += char((bits >> (6 * count - 8)) & 0xFF);
    if (count == 3)
        bytes += char((bits >> 2) & 0xFF);
    return bytes;
}

// Text as one line, white space run together: a detail or a contents entry, shown on one line
// of a menu or the contents panel, at most kMaxBookDetailBytes characters of it.
std::string Simplified(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()))
        .simplified()
        .left(kMaxBookDetailBytes)
        .toStdString();
}

// The plain text of HTML this file wrote: tags dropped (a line break as a blank), the three
// references it writes decoded, white space run together.
std::string PlainText(std::string_view html) {
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t close = html.find('>', i);
            if (html.compare(i, 3, "<br") == 0)
                text += ' ';
            i = close == std::string_view::npos ? html.size() : close + 1;
        } else if (c == '&') {
            const std::size_t semi = html.find(';', i);
            const std::string_view name = html.substr(i + 1, semi - i - 1);
            text += name == "lt" ? '<' : name == "gt" ? '>' : '&';
            i = semi == std::string_view::npos ? html.size() : semi + 1;
        } else {
            text += c;
            ++i;
        }
    }
    return Simplified(text);
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
}

// What an element of a body is to what it holds.
enum class TKind : unsigned char {
    Body,
    Section,
    Title,  // of a section or a body: a heading; elsewhere a bold line
    Lines,  // a stanza, or a title that is not a heading: its parts are lines
    Block,  // a blockquote, paragraph or cell: images in it are inline
    Quote,  // epigraph, cite, poem, annotation: images in it are blocks of their own
    Inline, // emphasis and the like, links
    Other,  // an element this reader does not know: its content stays
};

struct TFrame {
    TKind Kind;
    const char* Close;         // what its end writes
    bool Notes = false;        // in a notes body
    bool Titled = false;       // a section that has had its title
    bool LineWritten = false;  // of Lines and Title: the next line starts with a break
    int TitledAbove = 0;       // titled sections around it
    std::size_t TextStart = 0; // of a heading: where its HTML starts
    std::size_t Entry = 0;     // of a heading: its contents entry, from 1 (0 for none)
};

bool IsQuoteLike(std::string_view name) {
    return name == "epigraph" || name == "cite" || name == "poem" || name == "annotation";
}

// Inline elements and the HTML they are written as.
struct TInlineTag {
    std::string_view Name;
    const char* Open;
    const char* Close;
};
const TInlineTag* InlineTag(std::string_view name) {
    static constexpr TInlineTag kTags[] = {
        {"emphasis", "<i>", "</i>"}, {"strong", "<b>", "</b>"},  {"strikethrough", "<s>", "</s>"},
        {"sup", "<sup>", "</sup>"},  {"sub", "<sub>", "</sub>"}, {"code", "<code>", "</code>"}};
    for (const TInlineTag& tag : kTags)
        if (name == tag.Name)
            return &tag;
    return nullptr;
}

template <class TReader> class TFb2Writer {
public:
    TFb2Writer(TReader& reader, const std::string& book, TFb2Book& result)
        : R(reader), FBookName(book), FResult(result) {}

    // False when the reader gave up; what was written before stays.
    bool Write() {
        bool rootSeen = false;
        for (TXmlToken token; (token = R.Next()) != TXmlToken::End;) {
            switch (token) {
            case TXmlToken::StartElement:
                if (!rootSeen) {
                    if (R.Name() != "FictionBook")
                        throw EFb2Error("This is no FictionBook book: its root element is <" +
                                        std::string(R.Name().substr(0, 40)) + ">");
                    rootSeen = true;
                } else if (FFrames.empty()) {
                    TopLevel();
                } else {
                    Start();
                }
                break;
            case TXmlToken::EndElement:
                if (!FFrames.empty()) {
                    End();
                }
                break;
            case TXmlToken::Characters:
                if (!FFrames.empty()) {
                    const std::size_t mark = FBody.size();
                    R.AppendText(FBody);
                    if (!FTextSeen && !IsBlank(std::string_view(FBody).substr(mark)))
                        FTextSeen = true;
                }
                break;
            default:
                break; // references left unresolved, comments, instructions and the DTD
            }
        }
        while (!FFrames.empty())
            End();
        return !R.GaveUp();
    }

    const std::string& Body() const { return FBody; }
    bool TextSeen() const { return FTextSeen; }

private:
    std::string Attribute(std::string_view name) const {
        for (const auto& a : R.Attributes())
            if (a.Name == name)
                return std::string(a.Value);
        return {};
    }
    std::string Href() const { return R.NsAttribute(kXlinkNs, "href"); }

    // Consumes the rest of the element just started, up to its end.
    void Skip() {
        for (int depth = 0;;) {
            switch (R.Next()) {
            case TXmlToken::StartElement:
                ++depth;
                break;
            case TXmlToken::EndElement:
                if (depth-- == 0)
                    return;
                break;
            case TXmlToken::End:
                return;
            default:
                break;
            }
        }
    }
    std::string Text() { return Simplified(R.ReadElementText(true)); }

    void TopLevel() {
        const std::string_view name = R.Name();
        if (name == "description")
            Description();
        else if (name == "body")
            StartBody();
        else if (name == "binary")
            Binary();
        else
            Skip(); // the style sheet, and what the format does not have
    }

    // Calls read for each child element started; returns at the element's end.
    template <class F> void Children(F read) {
        for (;;) {
            switch (R.Next()) {
            case TXmlToken::StartElement:
                read(R.Name());
                break;
            case TXmlToken::EndElement:
            case TXmlToken::End:
                return;
            default:
                break;
            }
        }
    }

    void Description() {
        Children([this](std::string_view name) {
            if (name == "title-info")
                TitleInfo();
            else if (name == "publish-info")
                PublishInfo();
            else
                Skip();
        });
    }

    void TitleInfo() {
        TFb2Metadata& m = FResult.Metadata;
        Children([&](std::string_view name) {
            if (name == "book-title") {
                m.Title = Text();
            } else if (name == "author") {
                AddDetail(m.Authors, FAuthorBytes, Author());
            } else if (name == "genre") {
                AddDetail(m.Genres, FGenreBytes, Text());
            } else if (name == "lang") {
                m.Language = Text();
            } else if (name == "date") {
                const std::string value = Attribute("value");
                m.Date = Text();
                if (m.Date.empty())
                    m.Date = value;
            } else if (name == "annotation") {
                m.Annotation = Paragraphs();
            } else if (name == "sequence") {
                if (m.Series.empty()) {
                    m.Series = Simplified(Attribute("name"));
                    const std::string number = Simplified(Attribute("number"));
                    if (!m.Series.empty() && !number.empty())
                        m.Series += " #" + number;
                }
                Skip();
            } else if (name == "coverpage") {
                Children([this](std::string_view child) {
                    const std::string href = Href();
                    if (child == "image" && FResult.Cover.empty() && href.size() > 1 &&
                        href[0] == '#')
                        FResult.Cover = href.substr(1);
                    Skip();
                });
            } else {
                Skip();
            }
        });
    }

    void PublishInfo() {
        TFb2Metadata& m = FResult.Metadata;
        Children([&](std::string_view name) {
            if (name == "publisher")
                m.Publisher = Text();
            else if (name == "year")
                m.Year = Text();
            else if (name == "isbn")
                m.Isbn = Text();
            else
                Skip();
        });
    }

    // Another author or genre, while those kept are shorter than a detail may be.
    static void AddDetail(std::vector<std::string>& list, std::size_t& bytes, std::string item) {
        if (item.empty() || bytes > std::size_t(kMaxBookDetailBytes))
            return;
        bytes += item.size() + 2;
        list.push_back(std::move(item));
    }

    std::string Author() {
        std::string first, middle, last, nickname;
        Children([&](std::string_view name) {
            std::string* part = name == "first-name"    ? &first
                                : name == "middle-name" ? &middle
                                : name == "last-name"   ? &last
                                : name == "nickname"    ? &nickname
                                                        : nullptr;
            if (part)
                *part = Text();
            else
                Skip();
        });
        std::string author;
        for (const std::string* part : {&first, &middle, &last})
            if (!part->empty())
                author += (author.empty() ? "" : " ") + *part;
        return author.empty() ? nickname : author;
    }

    // The text of each child element, one after another with a blank between.
    std::string Paragraphs() {
        std::string text;
        Children([&](std::string_view) { text += R.ReadElementText(true) + " "; });
        return Simplified(text);
    }

    void Binary() {
        const std::string id = Attribute("id");
        std::string bytes = DecodeBase64(R.ReadElementText(false));
        if (!id.empty())
            FResult.Pictures.emplace(id, std::move(bytes));
    }

    void StartBody() {
        const bool notes = FBodies++ > 0 && !Attribute("name").empty();
        Push({TKind::Body, "", notes});
    }

    void Push(TFrame frame) {
        if (!FFrames.empty()) {
            const TFrame& parent = FFrames.back();
            frame.Notes = frame.Notes || parent.Notes;
            frame.TitledAbove =
                parent.TitledAbove + (parent.Kind == TKind::Section && parent.Titled ? 1 : 0);
        }
        FFrames.push_back(frame);
    }

    void End() {
        TFrame& frame = FFrames.back();
        FBody += frame.Close;
        // Entries without a title are dropped at the end.
        if (frame.Entry > 0)
            FResult.Contents[frame.Entry - 1].Title =
                PlainText(std::string_view(FBody).substr(frame.TextStart));
        FFrames.pop_back();
    }

    void WriteAnchor(const std::string& name) {
        FBody += "<a name=\"";
        AppendHtmlEscaped(FBody, name, true);
        FBody += "\"></a>";
    }

    // A line of a title or stanza: a break before all but the first.
    void Line(TFrame& parent) {
        if (parent.LineWritten)
            FBody += "<br>";
        parent.LineWritten = true;
    }

    void Start() {
        const std::string_view name = R.Name();
        TFrame& parent = FFrames.back();
        const std::string id = Attribute("id");
        if (name == "binary") {
            Binary();
            return;
        }
        if (name == "image") {
            Image(parent, id);
            return;
        }
        if (name == "empty-line") {
            if (parent.Kind == TKind::Title || parent.Kind == TKind::Lines)
                Line(parent);
            else
                FBody += "<p>&nbsp;</p>\n";
            Skip();
            return;
        }
        if (name == "a") {
            if (!id.empty())
                WriteAnchor(id);
            FBody += "<a href=\"";
            AppendHtmlEscaped(FBody, LinkTarget(Href()), true);
            // A link to a note opens it in place.
            FBody += Attribute("type") == "note" ? "\" role=\"doc-noteref\">" : "\">";
            Push({TKind::Inline, "</a>"});
            return;
        }
        TFrame frame{TKind::Other, ""};
        if (name == "section" && parent.Kind == TKind::Body && parent.Notes) {
            // A note of a notes body: shown in place by the links to it, and here too.
            FBody += "<div role=\"doc-footnote\">";
            frame = {TKind::Section, "</div>\n"};
        } else if (name == "section") {
            frame = {TKind::Section, ""};
        } else if (name == "title") {
            frame = Title(parent);
        } else if (name == "p" || name == "v" || name == "subtitle" || name == "text-author" ||
                   name == "date") {
            if (parent.Kind == TKind::Title || parent.Kind == TKind::Lines) {
                Line(parent);
                const bool bold = name == "subtitle" && parent.Kind == TKind::Lines;
                FBody += bold ? "<b>" : "";
                frame = {TKind::Block, bold ? "</b>" : ""};
            } else if (name == "subtitle") {
                FBody += "<p align=\"center\"><b>";
                frame = {TKind::Block, "</b></p>\n"};
            } else if (name == "text-author" || name == "date") {
                FBody += "<p align=\"right\"><i>";
                frame = {TKind::Block, "</i></p>\n"};
            } else {
                FBody += "<p>";
                frame = {TKind::Block, "</p>\n"};
            }
        } else if (name == "stanza") {
            FBody += "<p>";
            frame = {TKind::Lines, "</p>\n"};
        } else if (IsQuoteLike(name)) {
            FBody += "<blockquote>";
            frame = {TKind::Quote, "</blockquote>\n"};
        } else if (name == "table") {
            FBody += "<table border=\"1\" cellpadding=\"3\">";
            frame = {TKind::Other, "</table>\n"};
        } else if (name == "tr") {
            FBody += "<tr>";
            frame = {TKind::Other, "</tr>"};
        } else if (name == "td" || name == "th") {
            Cell(name);
            frame = {TKind::Block, name == "td" ? "</td>" : "</th>"};
        } else if (const TInlineTag* tag = InlineTag(name)) {
            FBody += tag->Open;
            frame = {TKind::Inline, tag->Close};
        }
        if (!id.empty())
            WriteAnchor(id);
        Push(frame);
    }

    TFrame Title(TFrame& parent) {
        const bool heading = (parent.Kind == TKind::Section && !parent.Notes) ||
                             (parent.Kind == TKind::Body && parent.Notes);
        if (parent.Kind == TKind::Section && !parent.Notes)
            parent.Titled = true;
        if (heading) {
            const int level = parent.Kind == TKind::Body ? 0 : FFrames.back().TitledAbove;
            static constexpr const char* kOpen[] = {"<h1>", "<h2>", "<h3>", "<h4>", "<h5>", "<h6>"};
            static constexpr const char* kClose[] = {"</h1>\n", "</h2>\n", "</h3>\n",
                                                     "</h4>\n", "</h5>\n", "</h6>\n"};
            const int tag = std::min(level, 5);
            FBody += kOpen[tag];
            // In the heading, so that the entry leads to its first line.
            std::string anchor =
                std::string(kHeadingAnchor) + std::to_string(FResult.Contents.size() + 1);
            WriteAnchor(anchor);
            FResult.Contents.push_back({{}, std::move(anchor), level});
            TFrame frame{TKind::Title, kClose[tag]};
            frame.TextStart = FBody.size();
            frame.Entry = FResult.Contents.size();
            return frame;
        }
        if (parent.Kind == TKind::Lines) {
            Line(parent);
            FBody += "<b>";
            return {TKind::Lines, "</b>"};
        }
        // The main body's title (the book's), a note's, a poem's: bold lines of their own.
        FBody += parent.Kind == TKind::Body ? "<p align=\"center\"><b>" : "<p><b>";
        return {TKind::Lines, "</b></p>\n"};
    }

    void Cell(std::string_view name) {
        FBody += "<";
        FBody += name;
        for (const char* attr : {"colspan", "rowspan", "align", "valign"}) {
            const std::string value = Attribute(attr);
            if (value.empty())
                continue;
            FBody += " ";
            FBody += attr;
            FBody += "=\"";
            AppendHtmlEscaped(FBody, value, true);
            FBody += "\"";
        }
        FBody += ">";
    }

    void Image(const TFrame& parent, const std::string& id) {
        const std::string href = Href();
        Skip();
        const std::string picture = href.size() > 1 && href[0] == '#' ? href.substr(1) : "";
        // The coverpage is shown first: the same picture opening the body would show it twice.
        const bool coverAgain = !FTextSeen && !picture.empty() && picture == FResult.Cover;
        FTextSeen = true;
        if (coverAgain)
            return;
        const bool block = parent.Kind == TKind::Body || parent.Kind == TKind::Section ||
                           parent.Kind == TKind::Quote;
        FBody += block ? "<p align=\"center\">" : "";
        if (!id.empty())
            WriteAnchor(id);
        // Only the book's own binaries: a picture named otherwise is the placeholder.
        FBody += "<img src=\"";
        if (!picture.empty())
            AppendHtmlEscaped(FBody, PartName(FBookName, picture), true);
        FBody += "\" alt=\"\">";
        FBody += block ? "</p>\n" : "";
    }

    std::string LinkTarget(const std::string& href) const {
        if (!href.empty() && href[0] == '#')
            return href;
        // Only the web and mail leave the book: a file: or other link could open what is on
        // the disk.
        const QString scheme = QString::fromStdString(href).section(':', 0, 0).toLower();
        if (href.find(':') != std::string::npos &&
            (scheme == "http" || scheme == "https" || scheme == "mailto"))
            return href;
        return "#";
    }

    TReader& R;
    const std::string& FBookName;
    TFb2Book& FResult;
    std::string FBody;
    std::vector<TFrame> FFrames;
    int FBodies = 0;
    std::size_t FAuthorBytes = 0, FGenreBytes = 0;
    bool FTextSeen = false; // text or a picture of a body written
};

std::string Joined(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ", ") + part;
    return Simplified(joined);
}

// The head, the cover and the bodies.
void Finish(TFb2Book& book, const std::string& body, const std::string& bookName) {
    const TFb2Metadata& m = book.Metadata;
    std::string html = BookHtmlStart(m.Title, m.Authors,
                                     {{"title", m.Title},
                                      {"author", Joined(m.Authors)},
                                      {"subject", Joined(m.Genres)},
                                      {"language", m.Language},
                                      {"date", m.Date},
                                      {"description", m.Annotation},
                                      {"series", m.Series},
                                      {"publisher", m.Publisher},
                                      {"year", m.Year},
                                      {"isbn", m.Isbn}});
    html += "</head><body>\n";
    html.reserve(html.size() + body.size() + 200);
    if (!book.Cover.empty() && book.Pictures.count(book.Cover)) {
        html += "<p align=\"center\"><img src=\"";
        AppendHtmlEscaped(html, PartName(bookName, book.Cover), true);
        html += "\" alt=\"\"></p>\n";
    }
    html += body;
    for (const std::string& notice : book.Notices) {
        html += "<p><i>";
        AppendHtmlEscaped(html, notice, false);
        html += "</i></p>\n";
    }
    html += "</body></html>\n";
    book.Html = std::move(html);
    std::erase_if(book.Contents, [](const TFb2ContentsEntry& e) { return e.Title.empty(); });
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - suffix.size() + i])) !=
            suffix[i])
            return false;
    return true;
}

bool IsZip(std::string_view head) {
    return head.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

std::string FileHead(const std::string& path, std::size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string head(size, '\0');
    in.read(head.data(), std::streamsize(size));
    head.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

TContainerRules ZipRules() {
    TContainerRules rules;
    rules.Kind = "FictionBook archive";
    // One book is read of it, at most the size a FictionBook may have: no ratio to guard.
    rules.MaxExpandedBytes = std::uint64_t(kMaxFictionBookBytes);
    rules.MaxExpansionRatio = 0;
    return rules;
}

// The first .fb2 of the container (named by What in messages).
std::string ZippedBook(const TEpubContainer& container, const std::string& what) {
    for (const std::string& name : container.Names())
        if (EndsWithIgnoringCase(name, ".fb2")) {
            auto xml = container.Read(name);
            if (!xml)
                throw EFb2Error("The FictionBook archive " + what + "is damaged: its book " +
                                name.substr(0, 200) + " cannot be read");
            return std::move(*xml);
        }
    throw EFb2Error("The FictionBook archive " + what + "holds no .fb2 book");
}

} // namespace

TContainerRules Fb2ZipRules() {
    return ZipRules();
}

TFb2Book ReadFb2Document(std::string_view xml, const std::string& book, TXhtmlReading reading) {
    if (xml.size() > std::size_t(kMaxFictionBookBytes))
        throw TooLarge((long long)xml.size());
    TFb2Book result;
    if (reading != TXhtmlReading::XmlReaderOnly) {
        TXhtmlScanner scanner(xml);
        TFb2Writer writer(scanner, book, result);
        if (writer.Write()) {
            Finish(result, writer.Body(), book);
            return result;
        }
        // Read again from the start by the XML reader, which says what is wrong.
        result = {};
        if (reading == TXhtmlReading::ScannerOnly) {
            result.ScannerGaveUp = true;
            return result;
        }
    }
    TXmlReaderTokens reader(xml);
    TFb2Writer writer(reader, book, result);
    if (!writer.Write()) {
        if (!writer.TextSeen())
            throw EFb2Error("The FictionBook book cannot be read: " + reader.Error());
        result.Notices.push_back("The rest of this book cannot be read: " + reader.Error());
    }
    Finish(result, writer.Body(), book);
    return result;
}

TFb2Book ReadFb2File(const std::string& path, const std::string& book) {
    if (IsZip(FileHead(path, 4)))
        return ReadFb2Document(ZippedBook(*TEpubContainer::OpenFile(path, ZipRules()), path + " "),
                               book);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        throw EFb2Error("The FictionBook book " + path + " cannot be read: " + error.message());
    if (size > std::uintmax_t(kMaxFictionBookBytes))
        throw TooLarge((long long)size);
    std::ifstream in(path, std::ios::binary);
    std::string xml(std::size_t(size), '\0');
    if (!in.read(xml.data(), std::streamsize(xml.size())))
        throw EFb2Error("The FictionBook book " + path + " cannot be read");
    return ReadFb2Document(xml, book);
}

TFb2Book ReadFb2Zip(std::string_view bytes, const std::string& book) {
    return ReadFb2Document(ZippedBook(*TEpubContainer::OpenMemory(bytes, ZipRules()), ""), book);
}

bool IsFb2File(const std::string& path) {
    if (EndsWithIgnoringCase(path, ".fb2") || EndsWithIgnoringCase(path, ".fb2.zip"))
        return true;
    // XML, the declaration and perhaps a comment or document type before the root.
    const std::string head = FileHead(path, 1024);
    std::size_t start = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < head.size() && std::isspace(static_cast<unsigned char>(head[start])))
        ++start;
    return head.compare(start, 1, "<") == 0 && head.find("<FictionBook") != std::string::npos;
}

std::optional<std::string> Fb2BookSource(const std::string& path) {
    if (!IsFb2File(path))
        return std::nullopt;
    return ReadFb2File(path, path).Html;
}

} // namespace lectorn
