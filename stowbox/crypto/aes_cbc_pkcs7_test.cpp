/*
 * Holds AesCbcPkcs7 to OpenSSL's AES-256-CBC, which serves as an independent reference in both
 * directions. The fixture draws a random key and IV from one seeded generator and builds the
 * cipher under test over that key. Well-formed data is compared byte for byte with the reference.
 * Damaged padding is made by letting OpenSSL encipher hand-built blocks with its own padding off,
 * so that decrypt meets exactly the chosen final bytes.
 */
#include "stowbox/crypto/aes_cbc_pkcs7.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;
using CipherKey = std::array<std::uint8_t, 32>;
using Iv = std::array<std::uint8_t, 16>;

// AES-256-CBC through OpenSSL; `pad` false enciphers exact blocks, which lets tests forge pad bytes.
Bytes opensslCbc(const CipherKey& key, const Iv& iv, const Bytes& in, bool encrypt, bool pad = true) {
    // The deleter frees the context on return; the EXPECT checks below do not leave the function
    // when they fail.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    // One spare block, because padding can add up to 16 bytes: 16 plain bytes become 32.
    Bytes out(in.size() + 16);
    int n = 0;
    int tail = 0;
    EXPECT_EQ(
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0), 1);
    // Set after the init call, which sets up the context. With padding off the final call fails
    // unless the total is a multiple of 16, so such callers must pass whole blocks.
    EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0);
    EXPECT_EQ(EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())), 1);
    // Writes behind the n bytes already produced. Enciphering 20 bytes with padding gives n = 16
    // and tail = 16.
    EXPECT_EQ(EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail), 1);
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

template <typename T>
void fillRandom(std::mt19937& rng, T& bytes) {
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
}

// T must have a fixed size, such as std::array: a value-initialised vector is empty and would stay
// so.
template <typename T>
T randomBytes(std::mt19937& rng) {
    T bytes{};
    fillRandom(rng, bytes);
    return bytes;
}

// GoogleTest builds a new fixture for each test, so key, IV and the cipher's lazily made schedules
// are not carried from one test to the next.
class AesCbcPkcs7Test : public ::testing::Test {
protected:
    // Enciphers `blocks` (whole blocks, no padding added) with OpenSSL and deciphers them here.
    std::size_t decryptForged(const Bytes& blocks) {
        // Padding is off here, so the last bytes of `blocks` are what decrypt reads as its pad.
        // Its exception passes through to the caller.
        const Bytes cipher = opensslCbc(m_key, m_iv, blocks, true, false);
        Bytes out(cipher.size());
        return m_cipher.decrypt(m_iv.data(), cipher.data(), cipher.size(), out.data());
    }

    // Members initialise in this order, so the cipher is made over the random key.
    std::uint32_t m_seed = std::random_device{}();
    // Key, IV and later plain texts are successive draws from this generator, so the seed alone
    // reproduces them.
    std::mt19937 m_rng{m_seed};
    CipherKey m_key = randomBytes<CipherKey>(m_rng);
    Iv m_iv = randomBytes<Iv>(m_rng);
    AesCbcPkcs7 m_cipher{m_key};
};

TEST_F(AesCbcPkcs7Test, AgreesWithOpensslForEveryPlainLengthUpToSeventy) {
    SCOPED_TRACE("rng seed " + std::to_string(m_seed));
    // 70 is 4 * 16 + 6, so every remainder occurs, along with the exact multiples 0, 16, 32, 48
    // and 64, where a full pad block is added.
    for (std::size_t length = 0; length <= 70; ++length) {
        SCOPED_TRACE("plain length " + std::to_string(length));
        Bytes plain(length);
        fillRandom(m_rng, plain);
        const Bytes expected = opensslCbc(m_key, m_iv, plain, true);

        // Written at an offset, as the frame writer places it after key and IV.
        constexpr std::size_t kOffset = 5;
        // 16 bytes beyond the plain length cover the largest pad; the 0xEE filler makes a write
        // before the offset visible.
        Bytes out(kOffset + length + 16, 0xEE);
        const std::size_t written = m_cipher.encrypt(m_iv.data(), plain.data(), length, out.data(), kOffset);
        ASSERT_EQ(written, AesCbcPkcs7::cipherLength(length));
        ASSERT_EQ(written, 16 * (length / 16 + 1));
        ASSERT_EQ(Bytes(out.begin() + kOffset, out.begin() + kOffset + written), expected);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + kOffset), Bytes(kOffset, 0xEE))
            << "wrote before its offset";

        // Sized for the ciphertext, not the plain text: decrypt writes the pad bytes too before it
        // knows the plain length. The resize below drops them.
        Bytes back(expected.size());
        ASSERT_EQ(m_cipher.decrypt(m_iv.data(), expected.data(), expected.size(), back.data()), length);
        back.resize(length);
        ASSERT_EQ(back, plain);
        ASSERT_EQ(opensslCbc(m_key, m_iv, expected, false), plain);
    }
}

TEST_F(AesCbcPkcs7Test, EncryptAndDecryptWorkInPlace) {
    // 40 plain bytes are two blocks and 8 bytes, so 8 pad bytes fill the buffer to 48 exactly.
    Bytes buffer(48);
    fillRandom(m_rng, buffer);
    const Bytes plain(buffer.begin(), buffer.begin() + 40);
    ASSERT_EQ(m_cipher.encrypt(m_iv.data(), buffer.data(), 40, buffer.data(), 0), 48u);
    EXPECT_EQ(buffer, opensslCbc(m_key, m_iv, plain, true));
    ASSERT_EQ(m_cipher.decrypt(m_iv.data(), buffer.data(), 48, buffer.data()), 40u);
    buffer.resize(40);
    EXPECT_EQ(buffer, plain);
}

TEST_F(AesCbcPkcs7Test, AcceptsEveryWellFormedPad) {
    for (std::uint8_t pad = 1; pad <= 16; ++pad) {
        // With two blocks even a pad of 16 leaves 16 plain bytes. The filler 0x41 is no valid pad
        // value, so it cannot be taken for one; a pad of 3 gives length 29.
        Bytes blocks(32, 0x41);
        std::fill(blocks.end() - pad, blocks.end(), pad);
        EXPECT_EQ(decryptForged(blocks), 32u - pad) << "pad " << int{pad};
    }
}

TEST_F(AesCbcPkcs7Test, RejectsMalformedPads) {
    struct Case {
        const char* name;
        Bytes lastBlock;
    };
    Bytes mismatch(16, 0x04);
    mismatch[12] = 0x05;  // the fourth-last of four pad bytes differs
    // A pad of 0 gives decrypt's comparison loop nothing to compare, so its lower bound alone
    // rejects this case.
    Bytes zero(16, 0x41);
    zero[15] = 0x00;
    Bytes seventeen(16, 0x11);
    Bytes large(16, 0xFF);
    const Case cases[] = {{"pad byte 0", zero},
                          {"pad byte 17", seventeen},
                          {"pad byte 255", large},
                          {"mismatching pad byte", mismatch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes blocks(32, 0x41);
        std::copy(c.lastBlock.begin(), c.lastBlock.end(), blocks.begin() + 16);
        // Caught by hand because EXPECT_THROW would check the type but not the message, which must
        // be the same for each case.
        try {
            decryptForged(blocks);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid or corrupted pad block");
        }
    }
}

TEST_F(AesCbcPkcs7Test, RejectsCiphertextLengthsThatAreNotWholeBlocks) {
    // Only `length` bytes exist, so a decrypt that read before checking would trip the sanitizers.
    for (std::size_t length : {0, 1, 15, 17, 31, 33}) {
        SCOPED_TRACE(length);
        const auto input = std::make_unique<std::uint8_t[]>(length + 1);
        Bytes out(64);
        // Length 0 is a multiple of 16 but is refused as well, since even an empty plain text
        // enciphers to one block.
        EXPECT_THROW(m_cipher.decrypt(m_iv.data(), input.get(), length, out.data()), std::invalid_argument);
    }
}

TEST_F(AesCbcPkcs7Test, FailedDecryptLeavesNoPlainBytesBehind) {
    Bytes blocks(32, 0x41);
    // The other 31 bytes decipher to 0x41 before the pad is judged, so they would remain in the
    // output without the wipe.
    blocks[31] = 0x00;
    const Bytes cipher = opensslCbc(m_key, m_iv, blocks, true, false);
    Bytes out(cipher.size());
    EXPECT_THROW(m_cipher.decrypt(m_iv.data(), cipher.data(), cipher.size(), out.data()),
                 std::invalid_argument);
    EXPECT_EQ(out, Bytes(cipher.size(), 0));
}

}  // namespace
}  // namespace stowbox
