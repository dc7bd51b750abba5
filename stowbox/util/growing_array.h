// An array of plain elements that grows by realloc. A large one is moved by remapping its pages,
// so a load that gathers hundreds of megabytes of entries neither copies them nor touches fresh
// memory twice, as a vector growing by doubling does.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace stowbox {

template <class T>
    requires std::is_trivially_copyable_v<T>
class GrowingArray final {
public:
    GrowingArray() = default;
    ~GrowingArray() { std::free(m_data); }
    GrowingArray(GrowingArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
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
        std::size_t capacity = m_capacity < 256 ? 256 : m_capacity * 2;
        if (capacity < needed) capacity = needed;
        void* grown = std::realloc(m_data, capacity * sizeof(T));
        if (grown == nullptr) throw std::bad_alloc();
        m_data = static_cast<T*>(grown);
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace stowbox
