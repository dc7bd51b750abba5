// CRC-32 by carry-less multiplication: four 128-bit lanes are folded forward over 64 bytes each
// step, then into one lane, then reduced to 32 bits (Barrett). The constants are powers of x
// modulo the bit-reflected polynomial 0xEDB88320, as carry-less folding of this CRC uses them.
// The steps are written once and compiled twice, for SSE and for AVX: a frame is a few hundred
// bytes, and the AVX forms leave out the register copies that make up a third of the SSE loop.
#include "stowbox/crypto/crc32_folding.h"

#include <cassert>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define STOWBOX_CRC32_FOLDING 1
#endif

namespace stowbox::crc32_folding {

#ifdef STOWBOX_CRC32_FOLDING

Folding folding() {
    static const Folding supported = !__builtin_cpu_supports("pclmul") || !__builtin_cpu_supports("sse4.1")
                                         ? Folding::None
                                     : __builtin_cpu_supports("avx") ? Folding::Avx
                                                                     : Folding::Sse;
    return supported;
}

namespace {

// The pairs of powers of x that carry a lane's low and high halves forward by 512 bits (over
// the three lanes beside it) and by 128 bits (onto the next lane).
constexpr long long kFold512Lo = 0x154442bd4LL, kFold512Hi = 0x1c6e41596LL;
constexpr long long kFold128Lo = 0x1751997d0LL, kFold128Hi = 0x0ccaa009eLL;
// The power that folds the last 64 bits onto 32.
constexpr long long kFold64 = 0x163cd6124LL;
// The polynomial with its x^32 term, and floor(x^64 / polynomial), both reflected.
constexpr long long kPolynomial = 0x1db710641LL, kMu = 0x1f7011641LL;

// Inlined into the SSE and the AVX entry points, and compiled there for each.
#define STOWBOX_FOLDING_STEP __attribute__((target("pclmul,sse4.1"), always_inline)) inline

STOWBOX_FOLDING_STEP __m128i foldInto(__m128i lane, __m128i next, __m128i k) {
    const __m128i lo = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

STOWBOX_FOLDING_STEP __m128i load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

STOWBOX_FOLDING_STEP std::uint32_t fold(std::uint32_t reg, const std::uint8_t* bytes, std::size_t n) {
    assert(n >= kMinBytes && n % 16 == 0);
    const __m128i k128 = _mm_set_epi64x(kFold128Hi, kFold128Lo);
    __m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(reg)));
    bytes += 16;
    n -= 16;
    if (n >= 48) {
        __m128i x2 = load(bytes);
        __m128i x3 = load(bytes + 16);
        __m128i x4 = load(bytes + 32);
        bytes += 48;
        n -= 48;

        const __m128i k512 = _mm_set_epi64x(kFold512Hi, kFold512Lo);
        // Two steps a turn of the loop, so that its counting costs half as much a byte.
#pragma GCC unroll 2
        for (; n >= 64; n -= 64, bytes += 64) {
            x1 = foldInto(x1, load(bytes), k512);
            x2 = foldInto(x2, load(bytes + 16), k512);
            x3 = foldInto(x3, load(bytes + 32), k512);
            x4 = foldInto(x4, load(bytes + 48), k512);
        }

        x1 = foldInto(x1, x2, k128);
        x1 = foldInto(x1, x3, k128);
        x1 = foldInto(x1, x4, k128);
    }
    for (; n >= 16; n -= 16, bytes += 16) x1 = foldInto(x1, load(bytes), k128);

    // 128 bits to 64: the low half moves forward onto the high one.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k128, 0x10));
    // 64 bits to 32 plus the bits the reduction still needs.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                       _mm_clmulepi64_si128(_mm_and_si128(x1, low32), _mm_set_epi64x(0, kFold64), 0x00));
    // Barrett reduction: subtract (x1 * mu / x^32) * polynomial.
    const __m128i barrett = _mm_set_epi64x(kMu, kPolynomial);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

#undef STOWBOX_FOLDING_STEP

}  // namespace

__attribute__((target("pclmul,sse4.1"))) std::uint32_t updateByFoldingWithSse(std::uint32_t reg,
                                                                              const std::uint8_t* bytes,
                                                                              std::size_t n) {
    return fold(reg, bytes, n);
}

__attribute__((target("pclmul,sse4.1,avx"))) std::uint32_t updateByFoldingWithAvx(std::uint32_t reg,
                                                                                  const std::uint8_t* bytes,
                                                                                  std::size_t n) {
    return fold(reg, bytes, n);
}

#else

Folding folding() {
    return Folding::None;
}

std::uint32_t updateByFoldingWithSse(std::uint32_t, const std::uint8_t*, std::size_t) {
    assert(false && "no carry-less multiplication on this CPU");
    return 0;
}

std::uint32_t updateByFoldingWithAvx(std::uint32_t reg, const std::uint8_t* bytes, std::size_t n) {
    return updateByFoldingWithSse(reg, bytes, n);
}

#endif

}  // namespace stowbox::crc32_folding
