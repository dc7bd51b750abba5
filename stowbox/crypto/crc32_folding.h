// The ways the box CRC-32 is computed, apart so that tests can hold one against the other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stowbox::crc32_folding {

// All take and return the CRC register as it runs, before the final inversion.

// Bytewise tables, eight bytes a step and four in the last: runs on every CPU.
std::uint32_t updateByTables(std::uint32_t reg, const std::uint8_t* bytes, std::size_t n);

// What this CPU folds with, asked once: nothing, carry-less multiplication (PCLMULQDQ with
// SSE4.1), or that with AVX, whose three-operand forms of the same steps need no register copies.
enum class Folding { None, Sse, Avx };
Folding folding();

// Folds 64 bytes a step by carry-less multiplication, several times faster than the tables, and
// a lone 16-byte lane below 64 bytes; n is a multiple of 16 and at least kMinBytes. The same
// steps in the one encoding or the other, each only where folding() offers it.
constexpr std::size_t kMinBytes = 16;
std::uint32_t updateByFoldingWithSse(std::uint32_t reg, const std::uint8_t* bytes, std::size_t n);
std::uint32_t updateByFoldingWithAvx(std::uint32_t reg, const std::uint8_t* bytes, std::size_t n);

}  // namespace stowbox::crc32_folding
