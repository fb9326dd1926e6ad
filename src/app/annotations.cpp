/*
 * Keeps annotations in a JSON file that several windows may share, and finds how to paint and
 * place them. Put and Remove only record changes in FOwn; Merged lays these over what ReadFile
 * finds, the later Modified winning for each id, and Save writes the result back under a lock. A
 * removal is therefore stored as a tombstone, since a missing entry would simply return from the
 * file. The functions at the end choose the file's place, a highlight's colour and the best of
 * several places where a quote occurs.
 */
#include "app/annotations.h"

#include "app/data_file.h"
#include "app/json_data_file.h"
#include "app/schemes.h"
#include "platform/encoding.h"
#include "util/limits.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace lectorn {
namespace {

// A tombstone is dropped once every window has long since seen it.
constexpr std::int64_t kTombstoneLife = 90LL * 24 * 3600 * 1000;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A text of the file, cut to a sane length where a character starts.
std::string Text(const QJsonObject& o, const char* key) {
    QString s = o.value(key).toString();
    // The limit counts UTF-16 units. If the last one kept is the first half of a surrogate pair,
    // it goes too, so no broken character reaches the UTF-8 text.
    if (s.size() > kMaxAnnotationChars)
        s.truncate(kMaxAnnotationChars - (s.at(kMaxAnnotationChars - 1).isHighSurrogate() ? 1 : 0));
    return s.toStdString();
}

// An entry without an id or a book is refused, tombstones included. Other fields that are missing
// or of the wrong type fall back to defaults, and negative positions become 0.
std::optional<TAnnotation> FromJson(const QJsonObject& o) {
    TAnnotation a;
    a.Id = Text(o, "id");
    a.Book = Text(o, "book");
    if (a.Id.empty() || a.Book.empty())
        return std::nullopt;
    a.Kind = o.value("kind").toString() == "bookmark" ? TAnnotationKind::Bookmark
                                                      : TAnnotationKind::Highlight;
    a.Anchor.Index = std::max(o.value("index").toInt(0), 0);
    a.Anchor.Length = std::clamp(o.value("length").toInt(0), 0, kMaxAnnotationChars);
    if (const std::string item = Text(o, "item"); !item.empty())
        a.Anchor.Spine = TSpinePlace{item, std::max(o.value("char").toInt(0), 0)};
    a.Anchor.Exact = Text(o, "exact");
    // The context is compared around every place the quote occurs: no longer than written.
    const std::u32string prefix = FromUtf8(Text(o, "prefix")), suffix = FromUtf8(Text(o, "suffix"));
    // The prefix keeps its end and the suffix its start, the parts next to the quote: with a limit
    // of 3, "abcde" would leave "cde" as prefix and "abc" as suffix. Cutting is done on whole code
    // points.
    a.Anchor.Prefix = ToUtf8(std::u32string_view(prefix).substr(
        prefix.size() - std::min(prefix.size(), std::size_t(kQuoteContext))));
    a.Anchor.Suffix = ToUtf8(std::u32string_view(suffix).substr(0, kQuoteContext));
    a.Name = Text(o, "name");
    a.Note = Text(o, "note");
    a.Colour = Text(o, "colour");
    a.Created = std::int64_t(o.value("created").toDouble(0));
    a.Modified = std::int64_t(o.value("modified").toDouble(0));
    a.Deleted = o.value("deleted").toBool(false);
    return a;
}

QJsonObject ToJson(const TAnnotation& a) {
    QJsonObject o;
    o["id"] = Q(a.Id);
    o["book"] = Q(a.Book);
    o["modified"] = double(a.Modified);
    // A tombstone needs only what FromJson demands and the time by which it outranks older
    // versions; the quote and note are not kept.
    if (a.Deleted) {
        o["deleted"] = true;
        return o;
    }
    o["kind"] = a.Kind == TAnnotationKind::Bookmark ? "bookmark" : "highlight";
    o["index"] = a.Anchor.Index;
    o["length"] = a.Anchor.Length;
    if (a.Anchor.Spine) {
        o["item"] = Q(a.Anchor.Spine->Item);
        o["char"] = a.Anchor.Spine->Char;
    }
    o["exact"] = Q(a.Anchor.Exact);
    o["prefix"] = Q(a.Anchor.Prefix);
    o["suffix"] = Q(a.Anchor.Suffix);
    if (!a.Name.empty())
        o["name"] = Q(a.Name);
    if (!a.Note.empty())
        o["note"] = Q(a.Note);
    if (!a.Colour.empty())
        o["colour"] = Q(a.Colour);
    o["created"] = double(a.Created);
    return o;
}

} // namespace

TAnnotations::TAnnotations(std::string fileName) : FFileName(std::move(fileName)) {}

TAnnotations::TContents TAnnotations::ReadFile() const {
    TContents c;
    const TJsonDataFile file = ReadJsonDataFile(FFileName, kMaxAnnotationsFileSize);
    c.State = file.State;
    // A file with content but no list of annotations counts as damaged too, or the next save would
    // write over it without keeping a copy.
    c.State.Damaged |= !file.Root.isEmpty() && !file.Root.value("annotations").isArray();
    for (const QJsonValue v : file.Root.value("annotations").toArray())
        if (auto a = FromJson(v.toObject())) {
            auto& kept = c.Entries[a->Id];
            // An empty Id means the map has just made this element. Of two entries with one id the
            // later Modified stays, and on a tie the one further down the file.
            if (kept.Id.empty() || kept.Modified <= a->Modified)
                kept = std::move(*a);
        }
    return c;
}

// The argument tells whether the caller already holds the file's lock, as Save does. If not, the
// lock is taken only for a damaged file, and the file is read again because another window may
// have replaced it meanwhile.
TAnnotations::TContents TAnnotations::Merged(bool locked) {
    TContents c = ReadFile();
    if (c.State.Damaged) {
        // Set aside under the lock, so that another window reading it at once does not
        // set aside the fresh file this one is about to write.
        std::optional<TDataFileLock> lock;
        if (!locked) {
            lock.emplace(FFileName);
            c = ReadFile();
        }
        if (c.State.Damaged) {
            KeepDamagedCopy(FFileName, kMaxDamagedCopies);
            if (OnProblem)
                OnProblem("The annotations file " + FFileName + " is damaged: it is kept as " +
                          FFileName + ".damaged, and a new one is begun.");
            c = TContents();
        }
    }
    for (const auto& [id, own] : FOwn) {
        auto it = c.Entries.find(id);
        // On equal times this window's own version wins.
        if (it == c.Entries.end() || it->second.Modified <= own.Modified)
            c.Entries[id] = own;
    }
    return c;
}

// Shows changes not yet saved, as they are merged in. Moving entries out is fine because Merged
// returns a copy of its own, which lives until the loop ends.
std::vector<TAnnotation> TAnnotations::Of(const std::string& book) {
    std::vector<TAnnotation> out;
    for (auto& [id, a] : Merged(false).Entries)
        if (!a.Deleted && a.Book == book)
            out.push_back(std::move(a));
    std::stable_sort(out.begin(), out.end(), [](const TAnnotation& a, const TAnnotation& b) {
        return a.Anchor.Index < b.Anchor.Index;
    });
    return out;
}

// Returns the entry with its id and times filled in; the caller needs that id to change or remove
// it later. Putting a removed entry again revives it, and nothing reaches the file before Save.
TAnnotation TAnnotations::Put(TAnnotation entry) {
    if (entry.Id.empty())
        entry.Id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    entry.Modified = FClock.Now();
    if (entry.Created == 0)
        entry.Created = entry.Modified;
    entry.Deleted = false;
    FOwn[entry.Id] = entry;
    return entry;
}

void TAnnotations::Remove(const TAnnotation& entry) {
    // Without an id there is nothing a tombstone could match.
    if (entry.Id.empty())
        return;
    TAnnotation tomb;
    tomb.Id = entry.Id;
    tomb.Book = entry.Book;
    tomb.Deleted = true;
    tomb.Modified = FClock.Now();
    FOwn[entry.Id] = tomb;
}

bool TAnnotations::Save() {
    // This text is reported only when the file is not regular, as WriteDataFile is then not called
    // and cannot give its own reason.
    std::string reason = "it is not a regular file";
    bool ok = false;
    {
        // Held from reading to writing, so that no other window's save under this lock falls
        // between and gets lost. It is released before any problem is reported.
        const TDataFileLock lock(FFileName);
        const TContents c = Merged(true);
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        QJsonArray list;
        for (const auto& [id, a] : c.Entries)
            if (!a.Deleted || now - a.Modified < kTombstoneLife)
                list.append(ToJson(a));
        QJsonObject root;
        root["version"] = 1;
        root["annotations"] = list;
        ok = !c.State.NotRegular &&
             WriteDataFile(FFileName,
                           QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString(),
                           &reason);
    }
    if (ok)
        FOwn.clear(); // the file has them now, or later versions of them
    else if (!FFailureTold && OnProblem)
        OnProblem("Could not save annotations to " + FFileName + ": " + reason);
    // One message for a run of failures: a save that works allows the next failure to be told.
    // After a failure FOwn stays, so the next Save tries the same changes again.
    FFailureTold = !ok;
    return ok;
}

std::string AnnotationsFileName(const std::string& iniFileName) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QFileInfo ini(Q(iniFileName));
    // Only the standard settings file sends annotations to the user's data folder. With any other,
    // such as "/tmp/x/my.ini", they stay beside it as "/tmp/x/annotations.json".
    if (ini.absoluteFilePath() != QFileInfo(config + "/lectorn/lectorn.ini").absoluteFilePath())
        return (ini.absolutePath() + "/annotations.json").toStdString();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return (data + "/lectorn/annotations.json").toStdString();
}

const std::vector<THighlightColour>& HighlightColours() {
    // The first colour also serves for names not listed here, so the order matters.
    static const std::vector<THighlightColour> colours{
        {"yellow", "&Yellow", RGB(0xFF, 0xE0, 0x00)},
        {"green", "&Green", RGB(0x4C, 0xC8, 0x4C)},
        {"blue", "&Blue", RGB(0x50, 0xA0, 0xFF)},
        {"pink", "&Pink", RGB(0xFF, 0x69, 0xB4)},
    };
    return colours;
}

TColor HighlightPaint(std::string_view colour, TColor background, TColor text) {
    const auto& colours = HighlightColours();
    const auto it = std::find_if(colours.begin(), colours.end(),
                                 [&](const THighlightColour& c) { return c.Name == colour; });
    const TColor hue = it == colours.end() ? colours.front().Hue : it->Hue;
    auto mix = [&](double strength) {
        auto channel = [&](int page, int h) {
            // Moves a page channel towards the hue by the given share: yellow's blue channel on
            // white at 0.55 is 255 - 255 * 0.55, rounded to 115.
            return int(std::lround(page + (h - page) * strength));
        };
        return RGB(channel(GetRValue(background), GetRValue(hue)),
                   channel(GetGValue(background), GetGValue(hue)),
                   channel(GetBValue(background), GetBValue(hue)));
    };
    // As strong as reads well on a light page; weaker where the text would suffer.
    for (double strength = 0.55; strength > 0.05; strength -= 0.05)
        if (const TColor paint = mix(strength); ContrastRatio(paint, text) >= 4.5)
            return paint;
    // No strength gave the contrast, perhaps because text and page are too close themselves: the
    // faintest tint is used regardless.
    return mix(0.05);
}

// Picks the hit whose surroundings match the stored context in most characters, then the one
// nearest the old index, then the earlier in the list. No hits give no result.
std::optional<TQuoteHit>
BestQuoteHit(const std::vector<TQuoteHit>& hits, const TAnnotationAnchor& anchor,
             const std::function<std::u32string(int from, int to)>& textOf) {
    const std::u32string prefix = FromUtf8(anchor.Prefix), suffix = FromUtf8(anchor.Suffix);
    std::optional<TQuoteHit> best;
    std::size_t bestScore = 0;
    int bestDistance = 0;
    for (const TQuoteHit& hit : hits) {
        // The characters of the prefix that end right before the hit, and of the suffix that
        // begin right after it.
        const std::u32string before = textOf(hit.From - int(prefix.size()), hit.From);
        const std::u32string after = textOf(hit.To, hit.To + int(suffix.size()));
        std::size_t score = 0;
        // With the prefix "red " and "bed " before the hit, the blank, "d" and "e" match and the
        // score is 3.
        while (score < before.size() && score < prefix.size() &&
               before[before.size() - 1 - score] == prefix[prefix.size() - 1 - score])
            ++score;
        std::size_t s = 0;
        while (s < after.size() && s < suffix.size() && after[s] == suffix[s])
            ++s;
        score += s;
        const int distance = std::abs(hit.From - anchor.Index);
        if (!best || score > bestScore || (score == bestScore && distance < bestDistance)) {
            best = hit;
            bestScore = score;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace lectorn
