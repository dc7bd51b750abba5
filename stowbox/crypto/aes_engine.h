// AES-256 block cipher (FIPS-197, 14 rounds) over 32-bit T-tables: the engine beneath the value cipher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace stowbox {

// Stateless: a schedule from generateWorkingKey carries all a block operation needs, so one schedule
// may serve any number of blocks. The table look-ups are indexed by secret bytes; code sharing the
// CPU could learn key bits through cache timing. The cipher guards box files at rest, where that is
// not the threat; a build that must resist it would need AES instructions or a bitsliced engine.
class AesEngine final {
public:
    static constexpr std::size_t kBlockSize = 16;
    static constexpr std::size_t kKeySize = 32;
    static constexpr int kRounds = 14;

    // The 15 round keys, four words each. Word i holds bytes 4i..4i+3 of the expanded key with the
    // first byte most significant (FIPS-197 w[i]).
    using Schedule = std::array<std::uint32_t, 4 * (kRounds + 1)>;

    // forEncryption: the key expansion w. Otherwise the schedule dw of the equivalent inverse cipher:
    // w with InvMixColumns applied to round keys 1..13, kept in the same order (decryptBlock walks it
    // from round key 14 down to 0).
    static Schedule generateWorkingKey(std::span<const std::uint8_t, kKeySize> key, bool forEncryption);

    // Transform one 16-byte block; `in` and `out` may be the same block (other overlaps are not allowed).
    // encryptBlock needs a schedule made with forEncryption = true, decryptBlock one made with false.
    static void encryptBlock(const Schedule& schedule, const std::uint8_t* in, std::uint8_t* out);
    static void decryptBlock(const Schedule& schedule, const std::uint8_t* in, std::uint8_t* out);

    AesEngine() = delete;
};

}  // namespace stowbox
