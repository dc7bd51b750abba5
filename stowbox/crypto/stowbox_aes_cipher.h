// The box cipher: AES-256-CBC with PKCS#7 padding and a fresh random IV for every value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "stowbox/crypto/aes_cbc_pkcs7.h"
#include "stowbox/crypto/stowbox_cipher.h"

namespace stowbox {

// A stored value part is IV (16 bytes) then AES-256-CBC ciphertext of the typed value.
// Not thread-safe: the block cipher builds its schedules lazily. generateIv may be called from any
// thread.
class StowboxAesCipher final : public StowboxCipher {
public:
    static constexpr std::size_t kKeySize = AesCbcPkcs7::kKeySize;
    static constexpr std::size_t kIvSize = AesCbcPkcs7::kBlockSize;

    // Copies the key: later changes to the caller's bytes have no effect. Throws std::invalid_argument
    // "The encryption key has to be a 32 byte (256 bit) array." unless key holds exactly 32 bytes.
    explicit StowboxAesCipher(std::span<const std::uint8_t> key);
    StowboxAesCipher(const StowboxAesCipher&) = delete;
    StowboxAesCipher& operator=(const StowboxAesCipher&) = delete;

    // CRC-32 (seed 0) of the SHA-256 digest of the key.
    std::uint32_t keyCrc() const override { return m_keyCrc; }

    std::size_t encrypt(const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output,
                        std::size_t outputOffset) override;

    // An inputLength below 32 (no room for an IV and one block) or a malformed pad throws
    // std::invalid_argument("Invalid or corrupted pad block").
    std::size_t decrypt(const std::uint8_t* input, std::size_t inputOffset, std::size_t inputLength,
                        std::uint8_t* output) override;

    std::unique_ptr<StowboxCipher> twin() const override;

    // 16 bytes of OpenSSL CSPRNG output, drawn from a per-thread pool that is never handed out twice
    // (a forked child discards the pool it inherits). Throws std::runtime_error when the generator
    // cannot deliver: a predictable IV is never used in its place.
    static std::array<std::uint8_t, kIvSize> generateIv();

private:
    AesCbcPkcs7 m_cipher;        // constant key after construction
    std::uint32_t m_keyCrc = 0;  // constant after construction
};

}  // namespace stowbox
