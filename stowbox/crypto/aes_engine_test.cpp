/*
 * Tests the AES-256 block engine without any chaining or padding. Fixed FIPS-197 values pin down
 * the cipher and the key expansion, the decryption schedule is recomputed with field arithmetic
 * written out here, and random blocks are compared with OpenSSL. The helpers do not use the
 * engine's tables, so a wrong table entry cannot cancel itself out in a comparison. Each direction
 * needs its own schedule, and both are made from the same key.
 */
#include "stowbox/crypto/aes_engine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace stowbox {
namespace {

using Block = std::array<std::uint8_t, 16>;
using CipherKey = std::array<std::uint8_t, 32>;

// Reads two digits for each byte, so "8ea2" gives 0x8e, 0xa2. The string must hold at least 2 * N
// digits, as its length is not checked; std::stoul throws if a pair does not start with a number.
template <std::size_t N>
std::array<std::uint8_t, N> fromHex(const char* hex) {
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = static_cast<std::uint8_t>(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
    return out;
}

// ECB on a single block is the bare block cipher, which is what the engine computes; it takes no
// IV, hence the null argument in the init call.
Block opensslEcb(const CipherKey& key, const Block& in, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    Block out{};
    int n = 0;
    EXPECT_EQ(EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0),
              1);
    // With padding on, deciphering would hold the block back until a final call, leaving n at 0.
    // With it off, the update call delivers all 16 bytes and no final call is needed.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    EXPECT_EQ(EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())), 1);
    EXPECT_EQ(n, 16);
    return out;
}

// Textbook InvMixColumns on one column, by GF(2^8) multiplication rather than the engine's tables.
std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t p = 0;
    for (; b != 0; b >>= 1) {
        if ((b & 1u) != 0) p ^= a;
        a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80u) != 0 ? 0x1B : 0));
    }
    return p;
}

std::uint32_t invMixColumn(std::uint32_t w) {
    const std::uint8_t a[4] = {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16),
                               static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)};
    std::uint32_t r = 0;
    for (int row = 0; row < 4; ++row) {
        // The factors 14, 11, 13, 9 start at the row being computed and wrap round: row 3 is 14 *
        // a[3] ^ 11 * a[0] ^ 13 * a[1] ^ 9 * a[2].
        const std::uint8_t b = gmul(a[row], 0x0e) ^ gmul(a[(row + 1) % 4], 0x0b) ^
                               gmul(a[(row + 2) % 4], 0x0d) ^ gmul(a[(row + 3) % 4], 0x09);
        // Row 0 goes back to the most significant byte, matching the word layout of the schedule.
        r |= std::uint32_t{b} << (24 - 8 * row);
    }
    return r;
}

TEST(AesEngine, EncryptsAndDecryptsTheFips197Aes256Example) {
    const CipherKey key = fromHex<32>("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const Block plain = fromHex<16>("00112233445566778899aabbccddeeff");
    const Block cipher = fromHex<16>("8ea2b7ca516745bfeafc49904b496089");

    Block out{};
    AesEngine::encryptBlock(AesEngine::generateWorkingKey(key, true), plain.data(), out.data());
    EXPECT_EQ(out, cipher);
    // Starts from the published cipher block instead of `out`, so a fault in encryption cannot
    // affect this check.
    AesEngine::decryptBlock(AesEngine::generateWorkingKey(key, false), cipher.data(), out.data());
    EXPECT_EQ(out, plain);
}

TEST(AesEngine, KeyExpansionMatchesTheFips197Aes256Walkthrough) {
    const CipherKey key = fromHex<32>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const AesEngine::Schedule w = AesEngine::generateWorkingKey(key, true);
    // Words 0 and 7 are the ends of the key itself, so they test the byte order of loading before
    // any expansion.
    EXPECT_EQ(w[0], 0x603deb10u);
    EXPECT_EQ(w[7], 0x0914dff4u);
    EXPECT_EQ(w[8], 0x9ba35411u);   // first word through RotWord, SubWord and Rcon
    EXPECT_EQ(w[12], 0xa8b09c1au);  // first word through the extra SubWord of 256-bit keys
    // The last word depends on the chain before it, so an error in an earlier step would normally
    // surface here.
    EXPECT_EQ(w[59], 0x706c631eu);
}

TEST(AesEngine, DecryptionScheduleIsThatOfTheEquivalentInverseCipher) {
    // A fixed seed gives the same key on each run.
    std::mt19937 rng(3);
    CipherKey key{};
    for (auto& b : key) b = static_cast<std::uint8_t>(rng());
    const AesEngine::Schedule w = AesEngine::generateWorkingKey(key, true);
    const AesEngine::Schedule dw = AesEngine::generateWorkingKey(key, false);
    for (std::size_t i = 0; i < w.size(); ++i) {
        // Words 0 to 3 and 56 to 59, the first and last round keys, must be identical in both
        // schedules; the 52 between them must differ by InvMixColumns.
        const bool outerRoundKey = i < 4 || i >= w.size() - 4;
        EXPECT_EQ(dw[i], outerRoundKey ? w[i] : invMixColumn(w[i])) << "word " << i;
    }
}

TEST(AesEngine, AgreesWithOpensslOnRandomKeysAndBlocks) {
    // The seed changes with each run, so it is put in the trace: a failure can be replayed from
    // it.
    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE("rng seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 200; ++round) {
        CipherKey key{};
        for (auto& b : key) b = static_cast<std::uint8_t>(rng());
        // Both schedules are made once for each key and serve its 20 blocks, 4000 blocks in all,
        // which also shows that block operations leave them reusable.
        const AesEngine::Schedule enc = AesEngine::generateWorkingKey(key, true);
        const AesEngine::Schedule dec = AesEngine::generateWorkingKey(key, false);
        for (int i = 0; i < 20; ++i) {
            Block plain{};
            for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
            Block cipher{};
            AesEngine::encryptBlock(enc, plain.data(), cipher.data());
            ASSERT_EQ(cipher, opensslEcb(key, plain, true));
            Block back{};
            // A round trip alone could hide matching faults in both directions, hence the OpenSSL
            // comparisons before and after it.
            AesEngine::decryptBlock(dec, cipher.data(), back.data());
            ASSERT_EQ(back, plain);
            // Deciphering a block that was never enciphered here checks decryption on its own.
            AesEngine::decryptBlock(dec, plain.data(), back.data());
            ASSERT_EQ(back, opensslEcb(key, plain, false));
        }
    }
}

// Passes the same pointer as input and output in both directions. The second step deciphers what
// the first left in the block, so the buffer must return to the original plain text.
TEST(AesEngine, WorksInPlace) {
    const CipherKey key = fromHex<32>("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    Block block = fromHex<16>("00112233445566778899aabbccddeeff");
    AesEngine::encryptBlock(AesEngine::generateWorkingKey(key, true), block.data(), block.data());
    EXPECT_EQ(block, fromHex<16>("8ea2b7ca516745bfeafc49904b496089"));
    AesEngine::decryptBlock(AesEngine::generateWorkingKey(key, false), block.data(), block.data());
    EXPECT_EQ(block, fromHex<16>("00112233445566778899aabbccddeeff"));
}

}  // namespace
}  // namespace stowbox
