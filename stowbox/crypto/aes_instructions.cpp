// AES-256 CBC by AESENC and AESDEC: a block costs its fourteen rounds' latency, where the tables
// cost sixteen look-ups a round, and no look-up is indexed by a secret byte.
#include "stowbox/crypto/aes_instructions.h"

#include <cassert>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define STOWBOX_AES_INSTRUCTIONS 1
#endif

namespace stowbox::aes_instructions {

#ifdef STOWBOX_AES_INSTRUCTIONS

bool available() {
    static const bool supported = __builtin_cpu_supports("aes") && __builtin_cpu_supports("ssse3");
    return supported;
}

namespace {

constexpr std::size_t kRoundKeys = AesEngine::kRounds + 1;
using RoundKeys = __m128i[kRoundKeys];

// The schedule's words hold their bytes most significant first; a round key is those bytes in
// order, which on this little-endian CPU is each word byte-swapped: one shuffle per round key.
__attribute__((target("aes,ssse3"))) void loadRoundKeys(const AesEngine::Schedule& schedule,
                                                        RoundKeys& keys) {
    const __m128i swapWords = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    for (std::size_t round = 0; round < kRoundKeys; ++round) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(schedule.data() + 4 * round));
        keys[round] = _mm_shuffle_epi8(words, swapWords);
    }
}

// The key schedules are wiped wherever they are kept; their copies here are too, by stores the
// compiler must keep since they go through a volatile pointer: a copy is made for every value
// enciphered, and OPENSSL_cleanse cost more than enciphering a short value.
__attribute__((target("sse2"))) void wipe(RoundKeys& keys) {
    volatile __m128i* const held = keys;
    for (std::size_t round = 0; round < kRoundKeys; ++round) held[round] = _mm_setzero_si128();
}

class HeldRoundKeys final {
public:
    explicit HeldRoundKeys(const AesEngine::Schedule& schedule) { loadRoundKeys(schedule, m_keys); }
    ~HeldRoundKeys() { wipe(m_keys); }
    HeldRoundKeys(const HeldRoundKeys&) = delete;
    HeldRoundKeys& operator=(const HeldRoundKeys&) = delete;

    const RoundKeys& keys() const { return m_keys; }

private:
    RoundKeys m_keys;
};

}  // namespace

__attribute__((target("aes,ssse3"))) void encryptCbc(const AesEngine::Schedule& w, std::uint8_t* chain,
                                                     const std::uint8_t* in, std::size_t blocks,
                                                     std::uint8_t* out) {
    assert(available());
    const HeldRoundKeys held(w);
    const RoundKeys& k = held.keys();
    // The block, the input and fifteen round keys are one register more than the CPU has, so one
    // key lives in memory: the first is read from the held copy for each block, where a copy the
    // compiler kept of it would lie beyond the reach of the wipe.
    const volatile __m128i& whitening = k[0];
    __m128i state = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chain));
    for (std::size_t b = 0; b < blocks; ++b) {
        state = _mm_xor_si128(state, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * b)));
        state = _mm_xor_si128(state, whitening);
        for (int round = 1; round < AesEngine::kRounds; ++round) state = _mm_aesenc_si128(state, k[round]);
        state = _mm_aesenclast_si128(state, k[AesEngine::kRounds]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b), state);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chain), state);
}

__attribute__((target("aes,ssse3"))) void decryptCbc(const AesEngine::Schedule& dw, const std::uint8_t* iv,
                                                     const std::uint8_t* in, std::size_t blocks,
                                                     std::uint8_t* out) {
    assert(available());
    const HeldRoundKeys held(dw);
    const RoundKeys& k = held.keys();
    // Three registers short here (the previous cipher block is kept too), so the first round key
    // and the last two are read from the held copy, as in encryptCbc.
    const volatile __m128i& first = k[AesEngine::kRounds];
    const volatile __m128i& lastButOne = k[1];
    const volatile __m128i& last = k[0];
    __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    for (std::size_t b = 0; b < blocks; ++b) {
        // Read before the block is written over: `out` may be `in`.
        const __m128i cipher = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * b));
        __m128i state = _mm_xor_si128(cipher, first);
        for (int round = AesEngine::kRounds - 1; round > 1; --round)
            state = _mm_aesdec_si128(state, k[round]);
        state = _mm_aesdec_si128(state, lastButOne);
        state = _mm_aesdeclast_si128(state, last);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b), _mm_xor_si128(state, previous));
        previous = cipher;
    }
}

#else

bool available() {
    return false;
}

void encryptCbc(const AesEngine::Schedule&, std::uint8_t*, const std::uint8_t*, std::size_t, std::uint8_t*) {
    assert(false);
}

void decryptCbc(const AesEngine::Schedule&, const std::uint8_t*, const std::uint8_t*, std::size_t, std::uint8_t*) {
    assert(false);
}

#endif

}  // namespace stowbox::aes_instructions
