// The value cipher of an enciphered box, as the frame writer and reader see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace stowbox {

class StowboxCipher {
public:
    virtual ~StowboxCipher() = default;

    // Seed of every frame CRC of a box under this key.
    virtual std::uint32_t keyCrc() const = 0;

    // Writes a fresh IV, then the ciphertext of input[0, inputLength), at output + outputOffset;
    // output must have room for inputLength + 32 bytes. Returns 16 + the ciphertext length.
    virtual std::size_t encrypt(const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output,
                                std::size_t outputOffset) = 0;

    // The IV is input[inputOffset, +16), the ciphertext the following inputLength - 16 bytes;
    // writes the plain bytes to output from index 0 (room for inputLength bytes) and returns
    // the plain length.
    virtual std::size_t decrypt(const std::uint8_t* input, std::size_t inputOffset, std::size_t inputLength,
                                std::uint8_t* output) = 0;

    // A cipher of the same key that shares no state with this one, for another thread: a
    // cipher's own state is for one thread at a time.
    virtual std::unique_ptr<StowboxCipher> twin() const = 0;
};

}  // namespace stowbox
