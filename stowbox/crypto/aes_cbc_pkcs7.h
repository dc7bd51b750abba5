// AES-256 in CBC mode with PKCS#7 padding: the mode in which enciphered values are stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "stowbox/crypto/aes_engine.h"

namespace stowbox {

// Holds a private copy of the key; each round-key schedule is computed on its first use and kept.
// That lazy state makes an instance unsafe to share between threads without a lock.
class AesCbcPkcs7 final {
public:
    static constexpr std::size_t kBlockSize = AesEngine::kBlockSize;
    static constexpr std::size_t kKeySize = AesEngine::kKeySize;

    explicit AesCbcPkcs7(std::span<const std::uint8_t, kKeySize> key);
    ~AesCbcPkcs7();  // wipes the key and the schedules
    AesCbcPkcs7(const AesCbcPkcs7&) = delete;
    AesCbcPkcs7& operator=(const AesCbcPkcs7&) = delete;

    // Ciphertext length of a plain text of plainLength bytes: padding always adds 1..16 bytes.
    static constexpr std::size_t cipherLength(std::size_t plainLength) {
        return kBlockSize * (plainLength / kBlockSize + 1);
    }

    // Enciphers input[0, inputLength) after PKCS#7 padding, chained from the 16-byte `iv`, into
    // output[outputOffset, outputOffset + cipherLength(inputLength)) and returns that length.
    // The output may start exactly at `input` (in place); no other overlap is allowed.
    std::size_t encrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t inputLength,
                        std::uint8_t* output, std::size_t outputOffset);

    // Deciphers input[0, inputLength) chained from the 16-byte `iv` into output[0, inputLength) and
    // returns the plain length, the padding stripped. Throws std::invalid_argument("Invalid or
    // corrupted pad block") when inputLength is 0 or not a multiple of 16 (before reading anything)
    // or when the padding is malformed (the output is then wiped). `output` may equal `input`.
    std::size_t decrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t inputLength,
                        std::uint8_t* output);

    std::span<const std::uint8_t, kKeySize> key() const { return m_key; }

private:
    using Block = std::array<std::uint8_t, kBlockSize>;

    // CBC over whole blocks by the CPU's AES instructions where it has them, else by the tables.
    static void encryptBlocks(const AesEngine::Schedule& schedule, Block& chain, const std::uint8_t* in,
                              std::size_t blocks, std::uint8_t* out);
    static void decryptBlocks(const AesEngine::Schedule& schedule, const std::uint8_t* iv, const std::uint8_t* in,
                              std::size_t blocks, std::uint8_t* out);
    const AesEngine::Schedule& encryptionKey();
    const AesEngine::Schedule& decryptionKey();

    std::array<std::uint8_t, kKeySize> m_key;            // constant after construction
    std::optional<AesEngine::Schedule> m_encryptionKey;  // made on the first encrypt
    std::optional<AesEngine::Schedule> m_decryptionKey;  // made on the first decrypt
};

}  // namespace stowbox
