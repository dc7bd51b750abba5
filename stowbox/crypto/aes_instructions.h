// CBC over whole blocks by the CPU's AES instructions, beside the T-table engine that runs on
// every CPU, so that tests can hold one against the other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stowbox/crypto/aes_engine.h"

namespace stowbox::aes_instructions {

// Whether this CPU has AES-NI (and SSSE3, which every CPU with it has); asked once.
bool available();

// Only where available(). Both take the schedules AesEngine::generateWorkingKey makes, whose
// round keys are the instructions' own: the decryption schedule already holds InvMixColumns of
// the middle ones, as AESDEC expects them.

// Enciphers `blocks` 16-byte blocks chained from `chain`, which ends as the last cipher block.
// `out` may equal `in`.
void encryptCbc(const AesEngine::Schedule& w, std::uint8_t* chain, const std::uint8_t* in, std::size_t blocks,
                std::uint8_t* out);
// Deciphers `blocks` 16-byte blocks chained from the 16-byte `iv`. `out` may equal `in`.
void decryptCbc(const AesEngine::Schedule& dw, const std::uint8_t* iv, const std::uint8_t* in, std::size_t blocks,
                std::uint8_t* out);

}  // namespace stowbox::aes_instructions
