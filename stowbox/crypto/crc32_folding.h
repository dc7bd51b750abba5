// The two ways the box CRC-32 is computed, apart so that tests can hold one against the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stowbox::crc32_folding {

// Both take and return the CRC register as it runs, before the final inversion.

// Bytewise tables, eight bytes a step: runs on every CPU.
std::uint32_t updateByTables(std::uint32_t reg, const std::uint8_t* bytes, std::size_t n);

// Whether this CPU multiplies without carries (PCLMULQDQ with SSE4.1); asked once.
bool available();

// Folds 64 bytes a step by carry-less multiplication, several times faster than the tables.
// Only where available(); n is a multiple of 16 and at least kMinBytes.
constexpr std::size_t kMinBytes = 64;
std::uint32_t updateByFolding(std::uint32_t reg, const std::uint8_t* bytes, std::size_t n);

}  // namespace stowbox::crc32_folding
