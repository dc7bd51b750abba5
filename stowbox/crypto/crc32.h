// CRC-32 that guards every frame of a box file (reflected, polynomial 0xEDB88320, as zlib's crc32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace stowbox {

struct Crc32 {
    // CRC of bytes[offset, offset + length); length defaults to the rest of the buffer.
    // `crc` is the CRC of whatever came before (0 starts afresh), so
    // compute(b, 0, std::nullopt, compute(a)) == compute(a + b); an empty slice returns `crc` unchanged.
    // Throws std::out_of_range when the slice does not lie inside `bytes`; no byte outside it is read.
    static std::uint32_t compute(std::span<const std::uint8_t> bytes, std::size_t offset = 0,
                                 std::optional<std::size_t> length = std::nullopt, std::uint32_t crc = 0);
};

}  // namespace stowbox
