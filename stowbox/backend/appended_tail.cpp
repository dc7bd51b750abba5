// The last appended bytes of a log: kept while they run on to its end, dropped once durable.
#include "stowbox/backend/appended_tail.h"

namespace stowbox {

void AppendedTail::restart(std::uint64_t start, std::span<const std::uint8_t> bytes) {
    // Too large a piece also drops what was held before, since that no longer reaches the log's
    // end.
    if (bytes.size() > kMaxBytes) {
        forget();
        return;
    }
    m_start = start;
    m_bytes.assign(bytes.begin(), bytes.end());
    m_held = true;
}

void AppendedTail::append(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (!m_held) return;
    // With 10 bytes held from 100, only offset 110 continues them; a gap or an overlap forgets
    // all.
    if (offset != m_start + m_bytes.size() || m_bytes.size() + bytes.size() > kMaxBytes) {
        forget();
        return;
    }
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

std::optional<std::span<const std::uint8_t>> AppendedTail::bytes(std::uint64_t from, std::uint64_t to) const {
    if (!m_held || from < m_start || from > to || to > m_start + m_bytes.size()) return std::nullopt;
    // The span points into m_bytes, so it is valid only until the next change to this object.
    return std::span<const std::uint8_t>(m_bytes).subspan(from - m_start, to - from);
}

void AppendedTail::dropBefore(std::uint64_t start) {
    if (!m_held || start <= m_start) return;
    // A `start` exactly at the end leaves an empty tail that is still held, so the next append can
    // continue it.
    if (start > m_start + m_bytes.size()) {
        forget();
        return;
    }
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(start - m_start));
    m_start = start;
}

void AppendedTail::forget() {
    m_held = false;
    m_bytes.clear();
}

}  // namespace stowbox
