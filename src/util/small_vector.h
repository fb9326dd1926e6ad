// A vector that holds its first element in place. Most paragraphs have one font run and most
// plain-text lines one line record: a heap block for each would cost more than the element,
// and a book has hundreds of thousands of them. From the second element on, all of them are
// on the heap, as in a std::vector. Elements move when it grows, so they must be nothrow move
// constructible; they need not be assignable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace lectorn {

template <class T> class TSmallVector {
    static_assert(std::is_nothrow_move_constructible_v<T>);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

public:
    using value_type = T;

    TSmallVector() = default;
    TSmallVector(const TSmallVector&) = delete;
    TSmallVector& operator=(const TSmallVector&) = delete;
    ~TSmallVector() {
        clear();
        if (OnHeap())
            Deallocate(HeapData());
    }

    std::size_t size() const { return FSize & ~kOnHeap; }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return OnHeap() ? HeapCapacity() : 1; }

    T* data() { return OnHeap() ? HeapData() : LocalData(); }
    const T* data() const { return OnHeap() ? HeapData() : LocalData(); }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }

    void reserve(std::size_t n) {
        if (n > capacity())
            Grow(n);
    }
    template <class... Args> T& emplace_back(Args&&... args) {
        const std::size_t n = size();
        if (n < capacity()) {
            std::construct_at(data() + n, std::forward<Args>(args)...);
        } else {
            // Made first: args may refer to an element that growing moves.
            T item(std::forward<Args>(args)...);
            Grow(2 * n);
            std::construct_at(data() + n, std::move(item));
        }
        SetSize(n + 1);
        return back();
    }
    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    void pop_back() {
        std::destroy_at(&back());
        SetSize(size() - 1);
    }
    // Shrinking keeps the storage; growing default-constructs the new elements.
    void resize(std::size_t n) {
        while (size() > n)
            pop_back();
        reserve(n);
        while (size() < n)
            emplace_back();
    }
    void clear() {
        std::destroy(begin(), end());
        SetSize(0);
    }

private:
    // FSize's top bit: the elements are on the heap, and the storage holds the heap block's
    // address and capacity in place of the element.
    static constexpr std::uint32_t kOnHeap = std::uint32_t(1) << 31;
    struct THeap {
        T* Data;
        std::uint32_t Capacity;
    };
    // Bytes, not a union with a pointer: the vector keeps T's alignment, so a vector of
    // records of ints packs beside other ints. The heap fields are read and written with
    // memcpy.
    static constexpr std::size_t kStorage = sizeof(T) > sizeof(THeap) ? sizeof(T) : sizeof(THeap);

    bool OnHeap() const { return (FSize & kOnHeap) != 0; }
    T* LocalData() { return std::launder(reinterpret_cast<T*>(FStorage)); }
    const T* LocalData() const { return std::launder(reinterpret_cast<const T*>(FStorage)); }
    // The heap pointer's own bytes are kept in the local storage.
    // NOLINTBEGIN(bugprone-sizeof-expression)
    THeap Heap() const {
        THeap heap;
        std::memcpy(&heap.Data, FStorage, sizeof heap.Data);
        std::memcpy(&heap.Capacity, FStorage + sizeof heap.Data, sizeof heap.Capacity);
        return heap;
    }
    T* HeapData() const { return Heap().Data; }
    std::size_t HeapCapacity() const { return Heap().Capacity; }
    void SetHeap(T* heapData, std::uint32_t capacity) {
        std::memcpy(FStorage, &heapData, sizeof heapData);
        std::memcpy(FStorage + sizeof heapData, &capacity, sizeof capacity);
    }
    // NOLINTEND(bugprone-sizeof-expression)
    void SetSize(std::size_t n) { FSize = std::uint32_t(n) | (FSize & kOnHeap); }

    static T* Allocate(std::size_t n) {
        if (n >= kOnHeap)
            throw std::bad_alloc();
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    static void Deallocate(T* p) { ::operator delete(p); }

    void Grow(std::size_t n) {
        n = n < 2 ? 2 : n;
        T* fresh = Allocate(n);
        T* old = data();
        const std::size_t count = size();
        for (std::size_t i = 0; i < count; ++i) {
            std::construct_at(fresh + i, std::move(old[i]));
            std::destroy_at(old + i);
        }
        if (OnHeap())
            Deallocate(old);
        FSize = std::uint32_t(count) | kOnHeap;
        SetHeap(fresh, std::uint32_t(n));
    }

    alignas(T) alignas(std::uint32_t) unsigned char FStorage[kStorage];
    std::uint32_t FSize = 0;
};

} // namespace lectorn
