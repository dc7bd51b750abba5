/*
 * Exercises the AES box cipher through round trips, refusals, and an independent decryption by
 * OpenSSL. The helpers carry most cases: one builds a fixed 32-byte key, one encrypts a value and
 * cuts out just the stored part, one decrypts it again. A stored part carries its own IV, so a
 * cipher built separately from the same key can open it. The last two cases need no cipher object,
 * since they draw IVs straight from the static generator, whose pool belongs to the calling
 * thread.
 */
#include "stowbox/crypto/stowbox_aes_cipher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#if defined(__unix__)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes countingKey() {
    Bytes key(32);
    std::iota(key.begin(), key.end(), std::uint8_t{0});
    return key;
}

Bytes sealed(StowboxCipher& cipher, const Bytes& plain, std::size_t outputOffset = 0) {
    // The 32 spare bytes are the room encrypt asks for: 16 for the IV and at most 16 of padding.
    Bytes out(outputOffset + plain.size() + 32);
    const std::size_t n = cipher.encrypt(plain.data(), plain.size(), out.data(), outputOffset);
    EXPECT_LE(outputOffset + n, out.size());
    const auto begin = out.begin() + static_cast<std::ptrdiff_t>(outputOffset);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(n));
}

Bytes opened(StowboxCipher& cipher, const Bytes& stored) {
    // decrypt wants room for the whole input length, so the buffer starts at the stored size and
    // then shrinks to the plain length returned.
    Bytes out(stored.size());
    out.resize(cipher.decrypt(stored.data(), 0, stored.size(), out.data()));
    return out;
}

TEST(StowboxAesCipher, RefusesKeysThatAreNot32Bytes) {
    // 31 and 33 sit right beside the accepted size. 16 bytes would be a valid AES-128 key, yet
    // this cipher must refuse it too.
    for (std::size_t size : {0, 16, 31, 33, 64}) {
        SCOPED_TRACE(size);
        const Bytes key(size, 0x5A);
        try {
            StowboxAesCipher cipher(key);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "The encryption key has to be a 32 byte (256 bit) array.");
        }
    }
}

TEST(StowboxAesCipher, StoresIvPlusWholePaddedBlocks) {
    StowboxAesCipher cipher(countingKey());
    struct Case {
        std::size_t plain;
        std::size_t stored;
    };
    // PKCS#7 always adds 1 to 16 bytes, so 15 bytes pad to 16 and store as 32, while 16 bytes gain
    // a whole extra block and store as 48. 300 bytes pad to 304, plus the IV gives 320.
    for (const Case c : {Case{1, 32}, Case{15, 32}, Case{16, 48}, Case{17, 48}, Case{300, 320}}) {
        SCOPED_TRACE(c.plain);
        const Bytes plain(c.plain, 0x33);
        const Bytes stored = sealed(cipher, plain);
        EXPECT_EQ(stored.size(), c.stored);
        EXPECT_EQ(opened(cipher, stored), plain);
    }
}

TEST(StowboxAesCipher, StoredFormIsTheIvThenAesCbcCiphertext) {
    const Bytes key = countingKey();
    StowboxAesCipher cipher(key);
    const Bytes plain = {0x04, 0x02, 0, 0, 0, 'h', 'i'};
    // The nonzero offset checks that encrypt starts the IV there. The helper drops the 9 leading
    // bytes, so the IV is at index 0 of the result.
    const Bytes stored = sealed(cipher, plain, 9);

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    Bytes out(stored.size());
    int n = 0;
    int tail = 0;
    // OpenSSL takes the first 16 stored bytes as the IV, so a different layout would not give the
    // plain text back.
    ASSERT_EQ(EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), stored.data()), 1);
    ASSERT_EQ(EVP_DecryptUpdate(ctx.get(), out.data(), &n, stored.data() + 16,
                                static_cast<int>(stored.size() - 16)),
              1);
    // The final call checks and strips the padding. The 7 plain bytes fill a single block, which
    // the update call holds back, so they come out here.
    ASSERT_EQ(EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &tail), 1);
    out.resize(static_cast<std::size_t>(n + tail));
    EXPECT_EQ(out, plain);
}

TEST(StowboxAesCipher, DecryptReadsFromItsInputOffset) {
    StowboxAesCipher cipher(countingKey());
    const Bytes plain(20, 0x77);
    const Bytes stored = sealed(cipher, plain);
    ASSERT_EQ(stored.size(), 48u);
    // Length field and key before the value part, CRC after it.
    std::array<std::uint8_t, 11 + 48 + 4> frame{};
    // The filler is nonzero and surrounds the value part, so reading from a wrong offset would
    // take filler into the IV or the ciphertext.
    frame.fill(0xCC);
    std::memcpy(frame.data() + 11, stored.data(), 48);
    Bytes out(stored.size());
    ASSERT_EQ(cipher.decrypt(frame.data(), 11, stored.size(), out.data()), plain.size());
    out.resize(plain.size());
    EXPECT_EQ(out, plain);
}

TEST(StowboxAesCipher, SameValueTwiceGetsFreshIvsAndBothDecrypt) {
    StowboxAesCipher cipher(countingKey());
    const Bytes plain(40, 0x01);
    const Bytes first = sealed(cipher, plain);
    const Bytes second = sealed(cipher, plain);
    EXPECT_NE(Bytes(first.begin(), first.begin() + 16), Bytes(second.begin(), second.begin() + 16));
    // CBC mixes the IV into the first block and chains each block into the next, so equal values
    // must differ in their ciphertext as well as in their IVs.
    EXPECT_NE(Bytes(first.begin() + 16, first.end()), Bytes(second.begin() + 16, second.end()));
    EXPECT_EQ(opened(cipher, first), plain);
    EXPECT_EQ(opened(cipher, second), plain);
}

TEST(StowboxAesCipher, ValuePartsTooShortForIvAndOneBlockAreBadPads) {
    StowboxAesCipher cipher(countingKey());
    const Bytes input(31, 0);
    Bytes out(32);
    // Nothing at all, an IV alone, and one byte short of the 32-byte minimum.
    for (std::size_t length : {0, 16, 31}) {
        SCOPED_TRACE(length);
        try {
            cipher.decrypt(input.data(), 0, length, out.data());
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid or corrupted pad block");
        }
    }
}

TEST(StowboxAesCipher, KeyCrcIsTheCrcOfTheKeyDigest) {
    // Pinned: every frame CRC of an existing enciphered box is seeded with it.
    EXPECT_EQ(StowboxAesCipher(countingKey()).keyCrc(), 0xBE1D6680u);
}

TEST(StowboxAesCipher, ChangingOneKeyByteChangesTheKeyCrc) {
    const Bytes key = countingKey();
    const std::uint32_t base = StowboxAesCipher(key).keyCrc();
    // First, middle and last byte, so a digest over only part of the key would be noticed.
    for (std::size_t i : {0, 17, 31}) {
        Bytes other = key;
        other[i] ^= 0x01;
        EXPECT_NE(StowboxAesCipher(other).keyCrc(), base) << "byte " << i;
    }
}

TEST(StowboxAesCipher, LaterChangesToTheCallersKeyHaveNoEffect) {
    Bytes key = countingKey();
    StowboxAesCipher cipher(key);
    const std::uint32_t crc = cipher.keyCrc();
    // Overwriting comes before the first encryption because the block cipher builds its schedules
    // lazily: one that merely pointed at the caller's bytes would encrypt under 0xFF bytes here.
    std::fill(key.begin(), key.end(), 0xFF);

    const Bytes plain(25, 0x42);
    const Bytes stored = sealed(cipher, plain);
    EXPECT_EQ(cipher.keyCrc(), crc);
    StowboxAesCipher original(countingKey());
    EXPECT_EQ(opened(original, stored), plain);
}

TEST(StowboxAesCipher, IvsNeverRepeatAcrossPoolRefills) {
    std::set<std::array<std::uint8_t, 16>> seen;
    for (int i = 0; i < 2000; ++i) {  // several refills of the IV pool
        // insert reports false for an IV already in the set, so each draw is compared with all
        // earlier ones.
        ASSERT_TRUE(seen.insert(StowboxAesCipher::generateIv()).second) << "IV " << i << " repeated";
    }
}

#if defined(__unix__)
TEST(StowboxAesCipher, ForkedChildDoesNotReuseTheParentsPendingIvs) {
    // The parent's pool is full of IVs not yet handed out; a child inheriting them would draw the
    // same IV as the parent's next one.
    StowboxAesCipher::generateIv();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto iv = StowboxAesCipher::generateIv();
        const bool sent = write(fds[1], iv.data(), iv.size()) == static_cast<ssize_t>(iv.size());
        // _exit ends the child at once, so it neither runs the remaining tests nor flushes output
        // buffers inherited from the parent. The exit code carries the write's outcome.
        _exit(sent ? 0 : 1);
    }
    // With the parent's write end closed, a child that dies before writing gives the read below an
    // end of file instead of blocking it forever.
    close(fds[1]);
    const auto parentIv = StowboxAesCipher::generateIv();
    std::array<std::uint8_t, 16> childIv{};
    EXPECT_EQ(read(fds[0], childIv.data(), childIv.size()), static_cast<ssize_t>(childIv.size()));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(childIv, parentIv);
}
#endif

}  // namespace
}  // namespace stowbox
