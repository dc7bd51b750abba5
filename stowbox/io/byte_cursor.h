// Reads little-endian fields off a span of bytes whose owner has checked their length first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace stowbox {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool has(std::size_t n) const { return m_bytes.size() - m_at >= n; }
    std::size_t left() const { return m_bytes.size() - m_at; }
    // The caller has made sure, with has(), that the bytes are there.
    template <class T>
    T take() {
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T(m_bytes[m_at + i]) << (8 * i));
        m_at += sizeof(T);
        return value;
    }
    std::string_view text(std::size_t n) {
        const std::string_view view(reinterpret_cast<const char*>(m_bytes.data() + m_at), n);
        m_at += n;
        return view;
    }
    std::span<const std::uint8_t> bytes(std::size_t n) {
        const std::span<const std::uint8_t> view = m_bytes.subspan(m_at, n);
        m_at += n;
        return view;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

}  // namespace stowbox
