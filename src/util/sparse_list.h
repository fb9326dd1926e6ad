// An owning list for what most holders never have (the images of a paragraph): a pointer
// while it is empty, a TFreeList from its first item on.
#pragma once

#include "util/free_list.h"

namespace lectorn {

template <class T> class TSparseList {
public:
    T* Add(std::unique_ptr<T> item) {
        if (!FList)
            FList = std::make_unique<TFreeList<T>>();
        return FList->Add(std::move(item));
    }
    void Clear() { FList.reset(); }

    std::size_t Count() const { return FList ? FList->Count() : 0; }
    bool Empty() const { return !FList || FList->Empty(); }
    T* operator[](std::size_t index) const { return (*FList)[index]; }
    T* Last() const { return FList ? FList->Last() : nullptr; }

    auto begin() const { return FList ? FList->begin() : None().begin(); }
    auto end() const { return FList ? FList->end() : None().end(); }

private:
    static const TFreeList<T>& None() {
        static const TFreeList<T> none;
        return none;
    }
    std::unique_ptr<TFreeList<T>> FList;
};

} // namespace lectorn
