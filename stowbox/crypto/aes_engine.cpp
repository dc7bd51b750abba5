// AES-256 from FIPS-197; the tables are derived from the field arithmetic at compile time rather
// than typed in, so a mistyped entry cannot hide in them.
#include "stowbox/crypto/aes_engine.h"

#include <bit>

namespace stowbox {
namespace {

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t xtime(std::uint8_t b) {
    // The shift can set bit 8, which the cast drops; XOR with 0x1B, the low byte of the modulus,
    // completes the reduction. So 0x80 becomes 0x1B, while 0x40 simply becomes 0x80.
    return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80u) != 0 ? 0x1Bu : 0u));
}

// Shift-and-add multiplication: `a` steps through a, ax, ax^2 and so on, and is added by XOR
// wherever `b` has a bit set. For gmul(0x80, 3) that is 0x80 ^ 0x1B = 0x9B.
constexpr std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = xtime(a)) {
        if ((b & 1u) != 0) product ^= a;
    }
    return product;
}

// b^254 is the multiplicative inverse of b, and maps 0 to 0 as the S-box requires.
constexpr std::uint8_t ginverse(std::uint8_t b) {
    std::uint8_t result = 1;
    // Square and multiply: 254 has bits 1 to 7 set, so the result is b^2 * b^4 * ... * b^128,
    // seven factors whose exponents add up to 254.
    for (unsigned e = 254; e != 0; e >>= 1, b = gmul(b, b)) {
        if ((e & 1u) != 0) result = gmul(result, b);
    }
    return result;
}

// The operands are promoted to int, so bits shifted past bit 7 survive until the cast drops them:
// 0x81 by 1 gives 0x102 | 0x01, hence 0x03. `n` must lie in 0..8; the tables use 1 to 4.
constexpr std::uint8_t rotl8(std::uint8_t b, int n) {
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

// Each byte is widened before its shift, since a byte promoted to int could overflow when shifted
// by 24. b0, the row 0 byte of a column, ends up most significant, as in loadBe32.
constexpr std::uint32_t word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return std::uint32_t{b0} << 24 | std::uint32_t{b1} << 16 | std::uint32_t{b2} << 8 | std::uint32_t{b3};
}

// te[0][x] is the MixColumns column of S(x) in row 0; te[k] is the same for row k, a rotation of te[0].
// A round then costs 16 look-ups and XORs. td is the same for InvSubBytes and InvMixColumns.
struct Tables {
    std::array<std::array<std::uint32_t, 256>, 4> te;
    std::array<std::array<std::uint32_t, 256>, 4> td;
    std::array<std::uint8_t, 256> sbox;
    std::array<std::uint8_t, 256> invSbox;
};

constexpr Tables makeTables() {
    Tables t{};
    for (unsigned x = 0; x < 256; ++x) {
        const std::uint8_t b = ginverse(static_cast<std::uint8_t>(x));
        // The S-box's affine step on the inverse. For x = 0 the inverse is 0 and 0x63 remains; for
        // x = 1 the rotations give 0x1F, and 0x1F ^ 0x63 = 0x7C.
        const auto s =
            static_cast<std::uint8_t>(b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63u);
        t.sbox[x] = s;
        t.invSbox[s] = static_cast<std::uint8_t>(x);
    }
    // A second pass is needed because invSbox was filled in the order of S(x): its entry for a
    // given x is certain to exist only once the first loop has ended.
    for (unsigned x = 0; x < 256; ++x) {
        const std::uint8_t s = t.sbox[x];
        const std::uint8_t i = t.invSbox[x];
        // The factors 2, 1, 1, 3 are what a row 0 byte contributes to rows 0 to 3 of its column.
        // For x = 0, s is 0x63 and the word is 0xC66363A5.
        const std::uint32_t e = word(gmul(s, 2), s, s, gmul(s, 3));
        const std::uint32_t d = word(gmul(i, 14), gmul(i, 9), gmul(i, 13), gmul(i, 11));
        for (int k = 0; k < 4; ++k) {
            // Moving down one input row rotates the contribution by one byte: te[1][0] is
            // 0xA5C66363.
            t.te[k][x] = std::rotr(e, 8 * k);
            t.td[k][x] = std::rotr(d, 8 * k);
        }
    }
    return t;
}

// Being constexpr, the tables are computed during the build and cost nothing at start-up.
alignas(64) constexpr Tables kT = makeTables();
// A wrong value stops the build. Input 0x00 exercises the zero case of ginverse, and the next line
// checks the same pair backwards.
static_assert(kT.sbox[0x00] == 0x63 && kT.sbox[0x53] == 0xED && kT.sbox[0xFF] == 0x16);
static_assert(kT.invSbox[0x63] == 0x00 && kT.invSbox[0x00] == 0x52);

// References into kT, not copies.
constexpr const auto& Te0 = kT.te[0];
constexpr const auto& Te1 = kT.te[1];
constexpr const auto& Te2 = kT.te[2];
constexpr const auto& Te3 = kT.te[3];
constexpr const auto& Td0 = kT.td[0];
constexpr const auto& Td1 = kT.td[1];
constexpr const auto& Td2 = kT.td[2];
constexpr const auto& Td3 = kT.td[3];
constexpr const auto& Sbox = kT.sbox;
constexpr const auto& InvSbox = kT.invSbox;

// Assembled byte by byte, so `p` needs no alignment and the result does not depend on the host's
// byte order.
inline std::uint32_t loadBe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

inline void storeBe32(std::uint8_t* p, std::uint32_t w) {
    p[0] = static_cast<std::uint8_t>(w >> 24);
    p[1] = static_cast<std::uint8_t>(w >> 16);
    p[2] = static_cast<std::uint8_t>(w >> 8);
    p[3] = static_cast<std::uint8_t>(w);
}

constexpr std::uint8_t byteOf(std::uint32_t w, int index) {  // index 0 is the most significant byte
    return static_cast<std::uint8_t>(w >> (24 - 8 * index));
}

std::uint32_t subWord(std::uint32_t w) {
    return word(Sbox[byteOf(w, 0)], Sbox[byteOf(w, 1)], Sbox[byteOf(w, 2)], Sbox[byteOf(w, 3)]);
}

// Td[k][S(b)] is the InvMixColumns contribution of byte b in row k, so the S-box cancels out.
std::uint32_t invMixColumn(std::uint32_t w) {
    return Td0[Sbox[byteOf(w, 0)]] ^ Td1[Sbox[byteOf(w, 1)]] ^ Td2[Sbox[byteOf(w, 2)]] ^
           Td3[Sbox[byteOf(w, 3)]];
}

}  // namespace

// Words 0 to 7 are the key itself; each later word is the one eight places back XORed with its
// predecessor, which is transformed at every fourth index.
AesEngine::Schedule AesEngine::generateWorkingKey(std::span<const std::uint8_t, kKeySize> key,
                                                  bool forEncryption) {
    constexpr std::size_t kNk = kKeySize / 4;
    Schedule w{};
    for (std::size_t i = 0; i < kNk; ++i) w[i] = loadBe32(key.data() + 4 * i);
    // Used at i = 8, 16, ..., 56, seven times, with the values 0x01 to 0x40.
    std::uint8_t rcon = 0x01;
    for (std::size_t i = kNk; i < w.size(); ++i) {
        std::uint32_t temp = w[i - 1];
        if (i % kNk == 0) {
            // Rotating right by 24 is rotating left by 8, so the first byte moves to the end:
            // 0x0914dff4 becomes 0x14dff409. The round constant touches only the most significant
            // byte.
            temp = subWord(std::rotr(temp, 24)) ^ (std::uint32_t{rcon} << 24);
            rcon = xtime(rcon);
        } else if (i % kNk == 4) {
            // Reached at i = 12, 20 and so on; this step has neither rotation nor round constant.
            temp = subWord(temp);
        }
        w[i] = w[i - kNk] ^ temp;
    }
    if (!forEncryption) {
        // Words 4 to 55 are round keys 1 to 13. decryptBlock adds these after the InvMixColumns
        // built into its tables, so they must have gone through the same linear map. Round keys 0
        // and 14 are added outside those table rounds and stay as they are.
        for (std::size_t i = 4; i < w.size() - 4; ++i) w[i] = invMixColumn(w[i]);
    }
    return w;
}

void AesEngine::encryptBlock(const Schedule& rk, const std::uint8_t* in, std::uint8_t* out) {
    std::uint32_t s0 = loadBe32(in) ^ rk[0];
    std::uint32_t s1 = loadBe32(in + 4) ^ rk[1];
    std::uint32_t s2 = loadBe32(in + 8) ^ rk[2];
    std::uint32_t s3 = loadBe32(in + 12) ^ rk[3];
    for (int round = 1; round < kRounds; ++round) {
        const std::uint32_t* k = rk.data() + 4 * round;
        // ShiftRows lies in the choice of words: row 0 comes from this column and rows 1 to 3 from
        // the next three, wrapping round. All four results go to temporaries because each new
        // column reads all four old ones.
        const std::uint32_t t0 =
            Te0[s0 >> 24] ^ Te1[(s1 >> 16) & 0xFFu] ^ Te2[(s2 >> 8) & 0xFFu] ^ Te3[s3 & 0xFFu] ^ k[0];
        const std::uint32_t t1 =
            Te0[s1 >> 24] ^ Te1[(s2 >> 16) & 0xFFu] ^ Te2[(s3 >> 8) & 0xFFu] ^ Te3[s0 & 0xFFu] ^ k[1];
        const std::uint32_t t2 =
            Te0[s2 >> 24] ^ Te1[(s3 >> 16) & 0xFFu] ^ Te2[(s0 >> 8) & 0xFFu] ^ Te3[s1 & 0xFFu] ^ k[2];
        const std::uint32_t t3 =
            Te0[s3 >> 24] ^ Te1[(s0 >> 16) & 0xFFu] ^ Te2[(s1 >> 8) & 0xFFu] ^ Te3[s2 & 0xFFu] ^ k[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The last round has no MixColumns: SubBytes and ShiftRows straight from the S-box.
    const std::uint32_t* k = rk.data() + 4 * kRounds;
    // The input was loaded completely before this first store, which is why `out` may be `in`.
    storeBe32(out, word(Sbox[s0 >> 24], Sbox[(s1 >> 16) & 0xFFu], Sbox[(s2 >> 8) & 0xFFu], Sbox[s3 & 0xFFu]) ^
                       k[0]);
    storeBe32(
        out + 4,
        word(Sbox[s1 >> 24], Sbox[(s2 >> 16) & 0xFFu], Sbox[(s3 >> 8) & 0xFFu], Sbox[s0 & 0xFFu]) ^ k[1]);
    storeBe32(
        out + 8,
        word(Sbox[s2 >> 24], Sbox[(s3 >> 16) & 0xFFu], Sbox[(s0 >> 8) & 0xFFu], Sbox[s1 & 0xFFu]) ^ k[2]);
    storeBe32(
        out + 12,
        word(Sbox[s3 >> 24], Sbox[(s0 >> 16) & 0xFFu], Sbox[(s1 >> 8) & 0xFFu], Sbox[s2 & 0xFFu]) ^ k[3]);
}

void AesEngine::decryptBlock(const Schedule& rk, const std::uint8_t* in, std::uint8_t* out) {
    const std::uint32_t* k = rk.data() + 4 * kRounds;
    std::uint32_t s0 = loadBe32(in) ^ k[0];
    std::uint32_t s1 = loadBe32(in + 4) ^ k[1];
    std::uint32_t s2 = loadBe32(in + 8) ^ k[2];
    std::uint32_t s3 = loadBe32(in + 12) ^ k[3];
    // Round key 14 is already added, so the loop takes keys 13 down to 1 and leaves key 0 for the
    // last step.
    for (int round = kRounds - 1; round > 0; --round) {
        k = rk.data() + 4 * round;
        // InvShiftRows picks the other way from encryptBlock: row 1 comes from the preceding
        // column, here s3, and row 3 from s1.
        const std::uint32_t t0 =
            Td0[s0 >> 24] ^ Td1[(s3 >> 16) & 0xFFu] ^ Td2[(s2 >> 8) & 0xFFu] ^ Td3[s1 & 0xFFu] ^ k[0];
        const std::uint32_t t1 =
            Td0[s1 >> 24] ^ Td1[(s0 >> 16) & 0xFFu] ^ Td2[(s3 >> 8) & 0xFFu] ^ Td3[s2 & 0xFFu] ^ k[1];
        const std::uint32_t t2 =
            Td0[s2 >> 24] ^ Td1[(s1 >> 16) & 0xFFu] ^ Td2[(s0 >> 8) & 0xFFu] ^ Td3[s3 & 0xFFu] ^ k[2];
        const std::uint32_t t3 =
            Td0[s3 >> 24] ^ Td1[(s2 >> 16) & 0xFFu] ^ Td2[(s1 >> 8) & 0xFFu] ^ Td3[s0 & 0xFFu] ^ k[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The last round has no InvMixColumns, so it reads InvSbox directly and adds the first four
    // words of the schedule.
    k = rk.data();
    storeBe32(out, word(InvSbox[s0 >> 24], InvSbox[(s3 >> 16) & 0xFFu], InvSbox[(s2 >> 8) & 0xFFu],
                        InvSbox[s1 & 0xFFu]) ^
                       k[0]);
    storeBe32(out + 4, word(InvSbox[s1 >> 24], InvSbox[(s0 >> 16) & 0xFFu], InvSbox[(s3 >> 8) & 0xFFu],
                            InvSbox[s2 & 0xFFu]) ^
                           k[1]);
    storeBe32(out + 8, word(InvSbox[s2 >> 24], InvSbox[(s1 >> 16) & 0xFFu], InvSbox[(s0 >> 8) & 0xFFu],
                            InvSbox[s3 & 0xFFu]) ^
                           k[2]);
    storeBe32(out + 12, word(InvSbox[s3 >> 24], InvSbox[(s2 >> 16) & 0xFFu], InvSbox[(s1 >> 8) & 0xFFu],
                             InvSbox[s0 & 0xFFu]) ^
                            k[3]);
}

}  // namespace stowbox
