// ComicInfo.xml, the details file comic books carry beside their pages.
#include "comic/comic_book.h"

#include "util/limits.h"
#include "util/string_helpers.h"

#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace lectorn {
namespace {

// A detail as one line, cut to kMaxBookDetailBytes where a character starts.
std::string Detail(const QString& text) {
    // Line breaks and runs of spaces become single spaces first, so the byte limit is spent on
    // visible text.
    return Utf8Prefix(text.simplified().toStdString(), std::size_t(kMaxBookDetailBytes));
}

// The people of a role, in its order, each once in all: a role may name several, "A, B".
void AddPeople(std::vector<std::string>& people, const QString& names) {
    // The list is shared between calls, so a writer who also draws stays at the first place. Empty
    // pieces, as in "A,,B", are dropped.
    for (const QString& name : names.split(QLatin1Char(','))) {
        std::string person = Detail(name);
        if (!person.empty() && std::find(people.begin(), people.end(), person) == people.end())
            people.push_back(std::move(person));
    }
}

// Zero stands for missing, malformed, negative or too large a number alike: "12a" and "-1" both
// give 0. Callers for which 0 is no valid value test for it.
int Number(const std::string& text) {
    bool ok = false;
    const int n = QString::fromStdString(text).toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

// Formats the parsed number, not the text, so "3" and "03" both give "03". The caller has checked
// the range.
std::string TwoDigits(const std::string& text) {
    const int n = Number(text);
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

} // namespace

// Pulls one token at a time and tells elements apart by depth: 1 is the root, 2 a detail, 3 an
// entry of Pages. Details that depend on each other are held in locals and joined after the loop,
// since the document may give them in any order.
std::optional<TComicInfo> ParseComicInfo(std::string_view xml) {
    QXmlStreamReader r(QByteArray(xml.data(), qsizetype(xml.size())));
    TComicInfo info;
    std::string number, month, day;
    // The book's authors: who wrote the story, then who drew it (the inkers, colourists and
    // letterers after them would make the caption a list of credits).
    static const char* const kRoles[] = {"Writer", "Penciller"};
    std::vector<std::pair<int, QString>> roles;
    bool root = false, cover = false;
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD)
            return std::nullopt;
        if (r.isEndElement()) {
            --depth;
            continue;
        }
        if (!r.isStartElement())
            continue;
        ++depth;
        const QStringView name = r.name();
        if (depth == 1) {
            if (name != QLatin1String("ComicInfo"))
                return std::nullopt;
            root = true;
            continue;
        }
        // The parent need not be checked: every other element at depth 2 is read to its end below,
        // so only the children of Pages are met at depth 3.
        if (depth == 3 && name == QLatin1String("Page")) {
            const auto attributes = r.attributes();
            // The first front cover wins, even when its Image is missing or unreadable, which
            // gives page 0.
            if (!cover && attributes.value(QLatin1String("Type")) == QLatin1String("FrontCover")) {
                cover = true;
                info.CoverPage =
                    Number(attributes.value(QLatin1String("Image")).toString().toStdString());
            }
            continue;
        }
        // Pages is passed over here but not skipped, so that its children still come through the
        // loop.
        if (depth != 2 || name == QLatin1String("Pages"))
            continue;
        const QString text = r.readElementText(QXmlStreamReader::SkipChildElements);
        // Without this the next detail would count as depth 3 and be passed over.
        --depth; // readElementText stops at the element's end
        const auto role = std::find_if(std::begin(kRoles), std::end(kRoles),
                                       [&](const char* n) { return name == QLatin1String(n); });
        if (role != std::end(kRoles)) {
            // Kept with the role's index, because a Penciller may come before the Writer in the
            // document.
            roles.emplace_back(int(role - std::begin(kRoles)), text);
            continue;
        }
        // A detail given twice keeps its last value.
        const std::string value = Detail(text);
        if (name == QLatin1String("Title"))
            info.Title = value;
        else if (name == QLatin1String("Series"))
            info.Series = value;
        else if (name == QLatin1String("Number"))
            number = value;
        else if (name == QLatin1String("Summary"))
            info.Summary = value;
        else if (name == QLatin1String("Year"))
            info.Year = Number(value) > 0 ? std::to_string(Number(value)) : std::string();
        else if (name == QLatin1String("Month"))
            month = value;
        else if (name == QLatin1String("Day"))
            day = value;
        else if (name == QLatin1String("Publisher"))
            info.Publisher = value;
        else if (name == QLatin1String("Genre"))
            info.Genre = value;
        else if (name == QLatin1String("LanguageISO"))
            info.Language = value;
        else if (name == QLatin1String("Web"))
            info.Web = value;
        else if (name == QLatin1String("PageCount"))
            info.PageCount = Number(value);
    }
    // An empty document, or one that breaks before its first element, ends the loop without a
    // root.
    if (!root)
        return std::nullopt;
    // What was read before a fault in the document stands.
    std::stable_sort(roles.begin(), roles.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // With Penciller "B, A" read before Writer "A", the sort puts the writer first and the authors
    // are A, B.
    for (const auto& [role, names] : roles)
        AddPeople(info.Authors, names);
    // Series "Saga" with number "3" becomes "Saga #3"; a number without a series is dropped.
    if (!info.Series.empty() && !number.empty())
        info.Series += " #" + number;
    // Year 2012, month 4 and day 7 give "2012-04-07". Without a usable day it is "2012-04", and
    // without a usable month the date stays empty. The day is held to 31 whatever the month.
    if (!info.Year.empty() && Number(month) >= 1 && Number(month) <= 12) {
        info.Date = info.Year + "-" + TwoDigits(month);
        if (Number(day) >= 1 && Number(day) <= 31)
            info.Date += "-" + TwoDigits(day);
    }
    return info;
}

} // namespace lectorn
