// A long list that grows a block at a time, for the drafts of the one-time makings.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace morvane {

// A vector that doubles holds its old and its new buffer while it copies, up to three times what
// it keeps, and keeps up to twice what it needs: the lists of a making over years of records grow
// to millions of entries, and their doublings made most of the making's peak. Here an element
// never moves once added, growing never copies, and at most one block is left unused. A block is
// a megabyte, which the allocator maps whole from a making's start (mapLargeBlocksWhole), so that
// letting the list go gives its pages straight back, and pages of a block not yet written are
// never touched: the elements are plain values, left unset until added.
template <class T>
class BlockVector final {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T> &&
                      std::is_trivially_destructible_v<T>,
                  "a block's unused elements are left unset");

public:
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 20;
    static constexpr std::size_t kPerBlock = kBlockBytes / sizeof(T);
    static_assert(kPerBlock > 0);

    BlockVector() = default;
    BlockVector(BlockVector&& other) noexcept
        : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0)) {}
    BlockVector& operator=(BlockVector&& other) noexcept {
        m_blocks = std::move(other.m_blocks);
        m_size = std::exchange(other.m_size, 0);
        return *this;
    }

    void push_back(const T& value) {
        if (m_size == m_blocks.size() * kPerBlock) m_blocks.push_back(std::make_unique_for_overwrite<T[]>(kPerBlock));
        m_blocks.back()[m_size % kPerBlock] = value;
        ++m_size;
    }

    const T& operator[](std::size_t n) const {
        assert(n < m_size);
        return m_blocks[n / kPerBlock][n % kPerBlock];
    }
    T& operator[](std::size_t n) {
        assert(n < m_size);
        return m_blocks[n / kPerBlock][n % kPerBlock];
    }
    const T& back() const { return (*this)[m_size - 1]; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Each element in the order added, a block at a time.
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (std::size_t block = 0; block < m_blocks.size(); ++block) {
            const std::size_t count = std::min(kPerBlock, m_size - block * kPerBlock);
            const T* const values = m_blocks[block].get();
            for (std::size_t i = 0; i < count; ++i) visit(values[i]);
        }
    }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_size = 0;
};

}  // namespace morvane
