// The cipher a box is opened with: what the frame writer and reader need to encipher value parts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stowbox {

class StowboxCipher {
 public:
  virtual ~StowboxCipher() = default;

  // Seed of every frame CRC of a box under this key, so a box read with another key (or none) fails
  // its first CRC instead of deciphering garbage.
  virtual std::uint32_t keyCrc() const = 0;

  // Writes a fresh IV then the ciphertext of input[0, inputLength) at output + outputOffset; output
  // must have room for inputLength + 32 bytes. Returns 16 + ciphertext length.
  virtual std::size_t encrypt(const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output,
                              std::size_t outputOffset) = 0;

  // IV is input[inputOffset, +16), ciphertext the following inputLength - 16 bytes; writes plain
  // bytes to output from index 0 (output has room for inputLength bytes). Returns the plain length.
  virtual std::size_t decrypt(const std::uint8_t* input, std::size_t inputOffset, std::size_t inputLength,
                              std::uint8_t* output) = 0;
};

}  // namespace stowbox
