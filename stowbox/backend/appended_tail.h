// The bytes a box appended last to its log, as it wrote them, for the pieces of its commits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stowbox {

// A commit names the bytes a box appended since its log's durable end, with a few bytes before
// that end: taken from here, a commit reads nothing of the files it has just written. Only bytes
// that follow one another up to the log's end are held; whatever else changes the log forgets
// them, and a piece they cannot give is read from the file.
class AppendedTail final {
public:
    // Past this a commit reads the file back: a box written long without a commit holds no copy.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

    // The log's bytes from `start` to its end, read or written.
    void restart(std::uint64_t start, std::span<const std::uint8_t> bytes);
    // Bytes appended at `offset`; held only where they follow the held ones.
    void append(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // The bytes from `from` to `to`, when every one of them is held.
    std::optional<std::span<const std::uint8_t>> bytes(std::uint64_t from, std::uint64_t to) const;
    // No commit asks for the bytes before `start` again.
    void dropBefore(std::uint64_t start);
    void forget();

private:
    std::uint64_t m_start = 0;  // the log's offset of m_bytes[0]
    std::vector<std::uint8_t> m_bytes;
    bool m_held = false;
};

}  // namespace stowbox
