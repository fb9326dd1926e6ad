// An owning list: clearing or destroying it destroys every item, first to last.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace lectorn {

template <class T> class TFreeList {
public:
    TFreeList() = default;
    TFreeList(const TFreeList&) = delete;
    TFreeList& operator=(const TFreeList&) = delete;
    TFreeList(TFreeList&&) noexcept = default;
    TFreeList& operator=(TFreeList&& other) noexcept {
        Clear();
        FItems = std::move(other.FItems);
        return *this;
    }
    virtual ~TFreeList() { Clear(); }

    // Takes ownership; returns the item for convenience.
    T* Add(std::unique_ptr<T> item) {
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }
    void Insert(std::size_t index, std::unique_ptr<T> item) {
        FItems.insert(FItems.begin() + std::ptrdiff_t(index), std::move(item));
    }
    // Gives the item up without destroying it.
    std::unique_ptr<T> Extract(std::size_t index) {
        std::unique_ptr<T> item = std::move(FItems[index]);
        FItems.erase(FItems.begin() + std::ptrdiff_t(index));
        return item;
    }
    void Delete(std::size_t index) { Extract(index).reset(); }
    // Puts item in place of the one at index and gives that one up.
    std::unique_ptr<T> Replace(std::size_t index, std::unique_ptr<T> item) {
        FItems[index].swap(item);
        return item;
    }

    // Destroys every item in index order, then empties the list.
    void Clear() {
        for (auto& item : FItems)
            item.reset();
        FItems.clear();
    }

    // Gives back the room growing the list left beyond its items.
    void ShrinkToFit() { FItems.shrink_to_fit(); }

    std::size_t Count() const { return FItems.size(); }
    bool Empty() const { return FItems.empty(); }
    T* operator[](std::size_t index) { return FItems[index].get(); }
    const T* operator[](std::size_t index) const { return FItems[index].get(); }
    T* Last() { return FItems.empty() ? nullptr : FItems.back().get(); }
    const T* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

} // namespace lectorn
