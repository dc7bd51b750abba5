/*
 * Holds CBC by the CPU's instructions against the same chaining built here from the table engine's
 * single-block calls. One test draws random keys, IVs and lengths and compares each direction with
 * the tables; the other repeats the work within one buffer. Both skip where available() is false,
 * as the instruction calls may only run where it is true.
 */
#include "stowbox/crypto/aes_instructions.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps the low byte of each draw, so the test data depends on the order of the calls: one draw
// more shifts everything after it.
Bytes randomBytes(std::mt19937& rng, std::size_t n) {
    Bytes bytes(n);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(rng());
    return bytes;
}

// CBC by the table engine, block by block, as the reference.
Bytes tableCbc(const AesEngine::Schedule& schedule, const Bytes& iv, const Bytes& in, bool encrypt) {
    // The input must be a multiple of 16 bytes, or the last turn would read past its end; an empty
    // one gives an empty result.
    Bytes out(in.size());
    std::array<std::uint8_t, 16> chain;
    std::memcpy(chain.data(), iv.data(), 16);
    for (std::size_t at = 0; at < in.size(); at += 16) {
        std::array<std::uint8_t, 16> block;
        if (encrypt) {
            for (std::size_t j = 0; j < 16; ++j) block[j] = chain[j] ^ in[at + j];
            AesEngine::encryptBlock(schedule, block.data(), chain.data());
            std::memcpy(out.data() + at, chain.data(), 16);
        } else {
            AesEngine::decryptBlock(schedule, in.data() + at, block.data());
            for (std::size_t j = 0; j < 16; ++j) out[at + j] = block[j] ^ chain[j];
            // The next block is unmasked with this cipher block, not with its plaintext.
            std::memcpy(chain.data(), in.data() + at, 16);
        }
    }
    return out;
}

// A wrong byte order of the round keys, or the inverse cipher's keys taken from the wrong end,
// still round-trips nowhere: each direction is held against the tables on its own.
TEST(AesInstructions, AgreeWithTheTablesInBothDirectionsOverRandomKeysAndLengths) {
    if (!aes_instructions::available()) GTEST_SKIP() << "this CPU has no AES instructions";
    std::mt19937 rng(71);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const Bytes key = randomBytes(rng, AesEngine::kKeySize);
        const std::span<const std::uint8_t, AesEngine::kKeySize> keySpan(key.data(), AesEngine::kKeySize);
        const AesEngine::Schedule w = AesEngine::generateWorkingKey(keySpan, true);
        const AesEngine::Schedule dw = AesEngine::generateWorkingKey(keySpan, false);
        const Bytes iv = randomBytes(rng, 16);
        // Rounds 0, 9, 18, 27 and 36 pin a single block; the others draw 0 to 199, so an empty
        // message can occur too.
        const std::size_t blocks = round % 9 == 0 ? 1 : rng() % 200;
        const Bytes plain = randomBytes(rng, 16 * blocks);

        Bytes cipher(plain.size());
        // encryptCbc overwrites its chain, while iv is needed again for the reference and for
        // deciphering.
        Bytes chain = iv;
        aes_instructions::encryptCbc(w, chain.data(), plain.data(), blocks, cipher.data());
        const Bytes expected = tableCbc(w, iv, plain, true);
        ASSERT_EQ(cipher, expected);
        // With no blocks, expected is empty and end() - 16 would point before its start.
        if (blocks > 0) {
            ASSERT_EQ(chain, Bytes(expected.end() - 16, expected.end()));
        }

        Bytes deciphered(cipher.size());
        aes_instructions::decryptCbc(dw, iv.data(), cipher.data(), blocks, deciphered.data());
        ASSERT_EQ(deciphered, tableCbc(dw, iv, cipher, false));
        ASSERT_EQ(deciphered, plain);
    }
}

TEST(AesInstructions, WorkInPlace) {
    if (!aes_instructions::available()) GTEST_SKIP() << "this CPU has no AES instructions";
    std::mt19937 rng(2026);
    const Bytes key = randomBytes(rng, AesEngine::kKeySize);
    const std::span<const std::uint8_t, AesEngine::kKeySize> keySpan(key.data(), AesEngine::kKeySize);
    const Bytes iv = randomBytes(rng, 16);
    const Bytes plain = randomBytes(rng, 16 * 5);

    Bytes buffer = plain;
    Bytes chain = iv;
    aes_instructions::encryptCbc(AesEngine::generateWorkingKey(keySpan, true), chain.data(), buffer.data(), 5,
                                 buffer.data());
    ASSERT_EQ(buffer, tableCbc(AesEngine::generateWorkingKey(keySpan, true), iv, plain, true));
    // In place, each cipher block is overwritten by plaintext although the next block still needs
    // it for unmasking; five blocks in a row show whether it is kept in time.
    aes_instructions::decryptCbc(AesEngine::generateWorkingKey(keySpan, false), iv.data(), buffer.data(), 5,
                                 buffer.data());
    EXPECT_EQ(buffer, plain);
}

}  // namespace
}  // namespace stowbox
