// The process-wide picture cache: pictures of recent documents by source name, so that a book
// whose pages share pictures decodes each once. Users are counted by hand: image objects and
// backgrounds take an entry and release it by name; an entry no document uses survives
// CacheLimit further document loads.
#pragma once

#include "images/image_format.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lectorn {

class TPicture;

// One cache entry. Its picture (with the mask) is shared with the images showing it; the
// counts say when the cache may let it go.
class TBitmapItem {
public:
    TBitmapItem();
    ~TBitmapItem();
    TBitmapItem(const TBitmapItem&) = delete;
    TBitmapItem& operator=(const TBitmapItem&) = delete;

    int Age = 0;      // document loads since it was last taken; 0 when created or taken
    int UseCount = 0; // current users
    TTranspKind TranspKind = TTranspKind::Opaque; // Opaque when there is no mask
    std::shared_ptr<TPicture> Picture;
};

class TStringBitmapList {
public:
    TStringBitmapList() = default;
    ~TStringBitmapList();
    TStringBitmapList(const TStringBitmapList&) = delete;
    TStringBitmapList& operator=(const TStringBitmapList&) = delete;

    // The key of a source name: upper case, blanks around it removed.
    static std::u32string KeyOf(std::u32string_view name);

    int Count() const { return int(FItems.size()); }
    // Index of a key as KeyOf gives it, -1 when absent.
    int IndexOf(std::u32string_view key) const;
    const std::u32string& Key(int index) const { return FItems[std::size_t(index)].Key; }
    TBitmapItem& Item(int index) const { return *FItems[std::size_t(index)].Item; }

    // Inserts in key order and counts the new entry's first user; returns its index.
    int AddObject(std::u32string_view key, std::unique_ptr<TBitmapItem> item);
    // Age 0, one more user; the entry's picture.
    std::shared_ptr<TPicture> TakeImage(int index);
    // One user less, when the name is listed.
    void ReleaseImage(std::u32string_view name);
    // At every document load: entries age by one; unused ones older than CacheLimit go.
    void AgeEntries();
    // Unused entries older than n go; then CacheLimit := n.
    void SetCacheLimit(int n);
    // Every unused entry goes (memory is short).
    void DropUnused();
    void Clear();

    int CacheLimit = 4;

private:
    struct TEntry {
        std::u32string Key;
        std::unique_ptr<TBitmapItem> Item;
    };
    // Removes, last to first, the entries for which drop(item) holds and that nobody uses.
    template <class Pred> void RemoveUnusedIf(Pred drop);
    std::vector<TEntry> FItems; // sorted by key
};

// The single cache every document shares.
extern TStringBitmapList ImageCache;

} // namespace lectorn
