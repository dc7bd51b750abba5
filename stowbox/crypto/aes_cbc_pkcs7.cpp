// CBC chaining and PKCS#7 padding over AesEngine.
#include "stowbox/crypto/aes_cbc_pkcs7.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <openssl/crypto.h>

#include "stowbox/crypto/aes_instructions.h"

namespace stowbox {
namespace {

[[noreturn]] void throwBadPad() {
    throw std::invalid_argument("Invalid or corrupted pad block");
}

}  // namespace

AesCbcPkcs7::AesCbcPkcs7(std::span<const std::uint8_t, kKeySize> key) {
    std::copy(key.begin(), key.end(), m_key.begin());
}

AesCbcPkcs7::~AesCbcPkcs7() {
    OPENSSL_cleanse(m_key.data(), m_key.size());
    if (m_encryptionKey) OPENSSL_cleanse(m_encryptionKey->data(), sizeof(AesEngine::Schedule));
    if (m_decryptionKey) OPENSSL_cleanse(m_decryptionKey->data(), sizeof(AesEngine::Schedule));
}

const AesEngine::Schedule& AesCbcPkcs7::encryptionKey() {
    if (!m_encryptionKey) m_encryptionKey = AesEngine::generateWorkingKey(m_key, true);
    return *m_encryptionKey;
}

const AesEngine::Schedule& AesCbcPkcs7::decryptionKey() {
    if (!m_decryptionKey) m_decryptionKey = AesEngine::generateWorkingKey(m_key, false);
    return *m_decryptionKey;
}

void AesCbcPkcs7::encryptBlocks(const AesEngine::Schedule& schedule, Block& chain, const std::uint8_t* in,
                                std::size_t blocks, std::uint8_t* out) {
    if (aes_instructions::available()) {
        aes_instructions::encryptCbc(schedule, chain.data(), in, blocks, out);
        return;
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t j = 0; j < kBlockSize; ++j) chain[j] ^= in[b * kBlockSize + j];
        AesEngine::encryptBlock(schedule, chain.data(), chain.data());
        std::memcpy(out + b * kBlockSize, chain.data(), kBlockSize);
    }
}

void AesCbcPkcs7::decryptBlocks(const AesEngine::Schedule& schedule, const std::uint8_t* iv, const std::uint8_t* in,
                                std::size_t blocks, std::uint8_t* out) {
    if (aes_instructions::available()) {
        aes_instructions::decryptCbc(schedule, iv, in, blocks, out);
        return;
    }
    Block previous;  // ciphertext block i - 1 (the IV for block 0), copied so output may alias input
    Block current;
    std::memcpy(previous.data(), iv, kBlockSize);
    for (std::size_t at = 0; at < blocks * kBlockSize; at += kBlockSize) {
        std::memcpy(current.data(), in + at, kBlockSize);
        AesEngine::decryptBlock(schedule, current.data(), out + at);
        for (std::size_t j = 0; j < kBlockSize; ++j) out[at + j] ^= previous[j];
        previous = current;
    }
}

std::size_t AesCbcPkcs7::encrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t inputLength,
                                 std::uint8_t* output, std::size_t outputOffset) {
    const AesEngine::Schedule& schedule = encryptionKey();
    std::uint8_t* out = output + outputOffset;
    Block chain;
    std::memcpy(chain.data(), iv, kBlockSize);
    const std::size_t wholeBlocks = inputLength / kBlockSize;
    encryptBlocks(schedule, chain, input, wholeBlocks, out);

    // The tail block always exists: r plain bytes and 16 - r bytes of value 16 - r, so a plain text
    // that fills whole blocks gains a full block of 16s and the pad is never ambiguous.
    const std::size_t rest = inputLength % kBlockSize;
    Block tail;
    std::copy_n(input + wholeBlocks * kBlockSize, rest, tail.data());  // input may be null when empty
    std::memset(tail.data() + rest, static_cast<int>(kBlockSize - rest), kBlockSize - rest);
    encryptBlocks(schedule, chain, tail.data(), 1, out + wholeBlocks * kBlockSize);
    return kBlockSize * (wholeBlocks + 1);
}

std::size_t AesCbcPkcs7::decrypt(const std::uint8_t* iv, const std::uint8_t* input, std::size_t inputLength,
                                 std::uint8_t* output) {
    if (inputLength == 0 || inputLength % kBlockSize != 0) throwBadPad();
    const AesEngine::Schedule& schedule = decryptionKey();

    decryptBlocks(schedule, iv, input, inputLength / kBlockSize, output);

    // A pad byte of 0 would strip nothing and let any last byte 0 pass as padding; PKCS#7 never
    // writes it, so it is as much a sign of damage as one above 16.
    const std::uint8_t pad = output[inputLength - 1];
    bool valid = pad >= 1 && pad <= kBlockSize;
    for (std::size_t j = 1; valid && j <= pad; ++j) valid = output[inputLength - j] == pad;
    if (!valid) {
        OPENSSL_cleanse(output, inputLength);
        throwBadPad();
    }
    return inputLength - pad;
}

}  // namespace stowbox
