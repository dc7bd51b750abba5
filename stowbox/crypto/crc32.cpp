// CRC-32 by carry-less folding where the CPU has it, else slicing-by-8: opening a box checks
// the CRC of every frame, so this runs over the whole file.
#include "stowbox/crypto/crc32.h"

#include <array>
#include <stdexcept>
#include <string>

#include "stowbox/crypto/crc32_folding.h"

namespace stowbox {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

// kTables[0] is the classic bytewise table; kTables[s][b] is the register contribution of byte b
// followed by s zero bytes, which lets one step fold in eight bytes with eight independent look-ups.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables makeTables() {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? (c >> 1) ^ kPolynomial : c >> 1;
        t[0][i] = c;
    }
    for (std::size_t s = 1; s < t.size(); ++s) {
        for (std::size_t i = 0; i < 256; ++i) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
    }
    return t;
}

alignas(64) constexpr Tables kTables = makeTables();
static_assert(kTables[0][1] == 0x77073096u && kTables[0][255] == 0x2D02EF8Du);

// Assembled byte by byte so the result does not depend on the host's byte order; compilers turn it
// into a single load on little-endian machines.
inline std::uint32_t loadLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// The refusals are built apart, so that their texts cost every frame's CRC no stack frame.
[[noreturn, gnu::noinline]] void refuseOffset(std::size_t offset, std::size_t size) {
    throw std::out_of_range("Crc32: offset " + std::to_string(offset) + " lies beyond a buffer of " +
                            std::to_string(size) + " bytes");
}

[[noreturn, gnu::noinline]] void refuseLength(std::size_t n, std::size_t offset, std::size_t size) {
    throw std::out_of_range("Crc32: " + std::to_string(n) + " bytes from offset " + std::to_string(offset) +
                            " overrun a buffer of " + std::to_string(size) + " bytes");
}

}  // namespace

std::uint32_t crc32_folding::updateByTables(std::uint32_t c, const std::uint8_t* p, std::size_t n) {
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t lo = c ^ loadLe32(p);
        const std::uint32_t hi = loadLe32(p + 4);
        c = kTables[7][lo & 0xFFu] ^ kTables[6][(lo >> 8) & 0xFFu] ^ kTables[5][(lo >> 16) & 0xFFu] ^
            kTables[4][lo >> 24] ^ kTables[3][hi & 0xFFu] ^ kTables[2][(hi >> 8) & 0xFFu] ^
            kTables[1][(hi >> 16) & 0xFFu] ^ kTables[0][hi >> 24];
    }
    // Four bytes in one step more, so that the tail of a folded frame takes at most three alone.
    if (n >= 4) {
        const std::uint32_t x = c ^ loadLe32(p);
        c = kTables[3][x & 0xFFu] ^ kTables[2][(x >> 8) & 0xFFu] ^ kTables[1][(x >> 16) & 0xFFu] ^
            kTables[0][x >> 24];
        p += 4;
        n -= 4;
    }
    for (; n > 0; --n, ++p) c = kTables[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c;
}

std::uint32_t Crc32::compute(std::span<const std::uint8_t> bytes, std::size_t offset,
                             std::optional<std::size_t> length, std::uint32_t crc) {
    if (offset > bytes.size()) refuseOffset(offset, bytes.size());
    const std::size_t available = bytes.size() - offset;
    std::size_t n = length.value_or(available);
    if (n > available) refuseLength(n, offset, bytes.size());

    const std::uint8_t* p = bytes.data() + offset;
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    if (n >= crc32_folding::kMinBytes) {
        const crc32_folding::Folding folding = crc32_folding::folding();
        if (folding != crc32_folding::Folding::None) {
            const std::size_t folded = n & ~std::size_t{15};
            c = folding == crc32_folding::Folding::Avx ? crc32_folding::updateByFoldingWithAvx(c, p, folded)
                                                       : crc32_folding::updateByFoldingWithSse(c, p, folded);
            p += folded;
            n -= folded;
        }
    }
    return crc32_folding::updateByTables(c, p, n) ^ 0xFFFFFFFFu;
}

}  // namespace stowbox
