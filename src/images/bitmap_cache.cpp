/*
 * Keeps decoded pictures in a vector sorted by normalised name, so lookups are binary searches.
 * AddObject and TakeImage each count one user and ReleaseImage takes one off; ageing and trimming
 * remove just the entries whose count is down to zero. Indexes hold only until the next insertion
 * or removal.
 */
#include "images/bitmap_cache.h"

#include "images/picture.h"
#include "platform/text_case.h"
#include "util/string_helpers.h"

#include <algorithm>

namespace lectorn {

TStringBitmapList ImageCache;

TBitmapItem::TBitmapItem() = default;
TBitmapItem::~TBitmapItem() = default;

TStringBitmapList::~TStringBitmapList() = default;

// Upper-casing goes character by character, with a short way for ASCII. Names differing in case or
// outer blanks share one entry.
std::u32string TStringBitmapList::KeyOf(std::u32string_view name) {
    std::u32string key = TrimBlanks(name);
    for (char32_t& c : key)
        c = c < 0x80 ? (c >= U'a' && c <= U'z' ? c - 32 : c) : ToUpperChar(c);
    return key;
}

namespace {

// Keys are upper-cased once, by KeyOf, so they compare as they stand.
int CompareKeys(std::u32string_view a, std::u32string_view b) {
    return a.compare(b);
}

} // namespace

int TStringBitmapList::IndexOf(std::u32string_view key) const {
    auto it = std::lower_bound(
        FItems.begin(), FItems.end(), key,
        [](const TEntry& e, std::u32string_view k) { return CompareKeys(e.Key, k) < 0; });
    return it != FItems.end() && CompareKeys(it->Key, key) == 0 ? int(it - FItems.begin()) : -1;
}

int TStringBitmapList::AddObject(std::u32string_view key, std::unique_ptr<TBitmapItem> item) {
    auto it = std::upper_bound(
        FItems.begin(), FItems.end(), key,
        [](std::u32string_view k, const TEntry& e) { return CompareKeys(k, e.Key) < 0; });
    if (item)
        ++item->UseCount;
    it = FItems.insert(it, TEntry{std::u32string(key), std::move(item)});
    return int(it - FItems.begin());
}

std::shared_ptr<TPicture> TStringBitmapList::TakeImage(int index) {
    TBitmapItem& item = Item(index);
    item.Age = 0;
    ++item.UseCount;
    return item.Picture;
}

void TStringBitmapList::ReleaseImage(std::u32string_view name) {
    const int i = IndexOf(KeyOf(name));
    if (i >= 0)
        --Item(i).UseCount;
}

template <class Pred> void TStringBitmapList::RemoveUnusedIf(Pred drop) {
    // Going backwards, an erase moves only entries already visited.
    for (std::size_t i = FItems.size(); i-- > 0;) {
        TBitmapItem& item = *FItems[i].Item;
        // drop must run first: AgeEntries raises the age inside it, and entries in use have to age
        // as well.
        if (drop(item) && item.UseCount <= 0)
            FItems.erase(FItems.begin() + std::ptrdiff_t(i));
    }
}

void TStringBitmapList::AgeEntries() {
    // With a limit of 4 an unused entry survives four loads and goes at the fifth, when its age
    // becomes 5.
    RemoveUnusedIf([this](TBitmapItem& item) { return ++item.Age > CacheLimit; });
}

void TStringBitmapList::SetCacheLimit(int n) {
    RemoveUnusedIf([n](const TBitmapItem& item) { return item.Age > n; });
    CacheLimit = n;
}

void TStringBitmapList::DropUnused() {
    RemoveUnusedIf([](const TBitmapItem&) { return true; });
}

void TStringBitmapList::Clear() {
    FItems.clear();
}

} // namespace lectorn
