// An array of plain elements in pages of its own that grows by remapping them: a load that
// gathers hundreds of megabytes of entries neither copies them nor touches fresh memory twice, as
// a vector growing by doubling does (and as realloc does too, once the allocator keeps large
// blocks on its heap).
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#include "stowbox/util/remappable_pages.h"

namespace stowbox {

template <class T>
    requires std::is_trivially_copyable_v<T>
class GrowingArray final {
public:
    GrowingArray() = default;
    ~GrowingArray() { releasePages(m_data, m_bytes); }
    GrowingArray(GrowingArray&& other) noexcept
        : m_bytes(std::exchange(other.m_bytes, 0)),
          m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        GrowingArray taken(std::move(other));
        std::swap(m_bytes, taken.m_bytes);
        std::swap(m_data, taken.m_data);
        std::swap(m_size, taken.m_size);
        std::swap(m_capacity, taken.m_capacity);
        return *this;
    }
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;

    void append(std::span<const T> items) {
        if (items.empty()) return;
        if (items.size() > m_capacity - m_size) grow(m_size + items.size());
        std::memcpy(m_data + m_size, items.data(), items.size_bytes());
        m_size += items.size();
    }
    void push_back(const T& item) { append(std::span(&item, 1)); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

private:
    void grow(std::size_t needed) {
        std::size_t bytes = m_bytes == 0 ? kFirstPagesBytes : m_bytes * 2;
        if (bytes < needed * sizeof(T)) bytes = needed * sizeof(T);
        void* pages = m_data;
        m_bytes = growPages(&pages, m_bytes, bytes);
        m_data = static_cast<T*>(pages);
        m_capacity = m_bytes / sizeof(T);
    }

    static constexpr std::size_t kFirstPagesBytes = 64 * 1024;

    std::size_t m_bytes = 0;  // of the pages m_data starts
    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace stowbox
