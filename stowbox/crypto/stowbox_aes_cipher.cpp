// Box cipher over AES-256-CBC-PKCS#7, with OpenSSL for the IVs and the key digest.
#include "stowbox/crypto/stowbox_aes_cipher.h"

#include <cstring>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>
#endif

#include "stowbox/crypto/crc32.h"

namespace stowbox {
namespace {

constexpr std::size_t kIvSize = StowboxAesCipher::kIvSize;

void randomBytes(std::uint8_t* out, std::size_t n) {
    if (RAND_bytes(out, static_cast<int>(n)) != 1) {
        throw std::runtime_error("The secure random generator could not supply an IV");
    }
}

// A RAND_bytes call costs about 2.5 us whatever its size (more than enciphering a 300-byte value),
// so IVs are taken from a pool of its output refilled 4 KiB at a time. IVs are stored in the clear
// beside their ciphertext, so holding them in memory first reveals nothing; what must never happen
// is one IV handed out twice. Only fork can do that (the child inherits the unused pool), so the
// child empties it. Thread-local, so threads never share a pool or need a lock.
class IvPool {
public:
    void take(std::uint8_t* out) {
        if (m_next == m_bytes.size()) {
            randomBytes(m_bytes.data(), m_bytes.size());
            m_next = 0;
        }
        std::memcpy(out, m_bytes.data() + m_next, kIvSize);
        m_next += kIvSize;
    }
    void discard() { m_next = m_bytes.size(); }

private:
    std::array<std::uint8_t, 4096> m_bytes{};
    std::size_t m_next = m_bytes.size();  // first byte not yet handed out
};
static_assert(4096 % kIvSize == 0);

thread_local IvPool t_ivPool;

// The pool is only used once a forked child is sure to drop it; without that, every IV is drawn
// from OpenSSL directly.
bool poolIsForkSafe() {
#if defined(__unix__) || defined(__APPLE__)
    static const bool registered = pthread_atfork(nullptr, nullptr, [] { t_ivPool.discard(); }) == 0;
    return registered;
#else
    return false;
#endif
}

std::span<const std::uint8_t, StowboxAesCipher::kKeySize> checkedKey(std::span<const std::uint8_t> key) {
    if (key.size() != StowboxAesCipher::kKeySize) {
        throw std::invalid_argument("The encryption key has to be a 32 byte (256 bit) array.");
    }
    return key.first<StowboxAesCipher::kKeySize>();
}

std::uint32_t keyCrcOf(std::span<const std::uint8_t, StowboxAesCipher::kKeySize> key) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int digestLength = 0;
    if (EVP_Digest(key.data(), key.size(), digest.data(), &digestLength, EVP_sha256(), nullptr) != 1 ||
        digestLength != digest.size()) {
        throw std::runtime_error("SHA-256 of the encryption key failed");
    }
    const std::uint32_t crc = Crc32::compute(digest);
    OPENSSL_cleanse(digest.data(), digest.size());
    return crc;
}

}  // namespace

StowboxAesCipher::StowboxAesCipher(std::span<const std::uint8_t> key)
    : m_cipher(checkedKey(key)), m_keyCrc(keyCrcOf(key.first<kKeySize>())) {}

std::unique_ptr<StowboxCipher> StowboxAesCipher::twin() const {
    return std::make_unique<StowboxAesCipher>(m_cipher.key());
}

std::array<std::uint8_t, StowboxAesCipher::kIvSize> StowboxAesCipher::generateIv() {
    std::array<std::uint8_t, kIvSize> iv{};
    if (poolIsForkSafe()) {
        t_ivPool.take(iv.data());
    } else {
        randomBytes(iv.data(), iv.size());
    }
    return iv;
}

std::size_t StowboxAesCipher::encrypt(const std::uint8_t* input, std::size_t inputLength,
                                      std::uint8_t* output, std::size_t outputOffset) {
    const std::array<std::uint8_t, kIvSize> iv = generateIv();
    std::memcpy(output + outputOffset, iv.data(), iv.size());
    return kIvSize + m_cipher.encrypt(iv.data(), input, inputLength, output, outputOffset + kIvSize);
}

std::size_t StowboxAesCipher::decrypt(const std::uint8_t* input, std::size_t inputOffset,
                                      std::size_t inputLength, std::uint8_t* output) {
    if (inputLength < kIvSize + AesCbcPkcs7::kBlockSize) {
        throw std::invalid_argument("Invalid or corrupted pad block");
    }
    const std::uint8_t* iv = input + inputOffset;
    return m_cipher.decrypt(iv, iv + kIvSize, inputLength - kIvSize, output);
}

}  // namespace stowbox
