#include "core/utils/record_id.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>
#include <random>

namespace morvane {
namespace {

// 256 bits of the system's entropy spread over the whole state, so that no two counters (nor two
// threads of one) start their sequences anywhere near each other.
std::mt19937_64 seededGenerator() {
    std::array<std::uint32_t, 8> seed{};
    QRandomGenerator::system()->fillRange(seed.data(), seed.size());
    std::seed_seq sequence(seed.begin(), seed.end());
    return std::mt19937_64(sequence);
}

}  // namespace

QString newRecordId() {
    thread_local std::mt19937_64 generator = seededGenerator();
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    high = (high & ~0xf000ULL) | 0x4000ULL;            // version 4
    low = (low & ~(0xc0ULL << 56)) | (0x80ULL << 56);  // the RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    QString text(36, Qt::Uninitialized);
    QChar* out = text.data();
    int written = 0;
    const auto put = [&](std::uint64_t bits, int nibbles) {
        for (int shift = (nibbles - 1) * 4; shift >= 0; shift -= 4) {
            if (written == 8 || written == 13 || written == 18 || written == 23) out[written++] = u'-';
            out[written++] = QLatin1Char(kHex[(bits >> shift) & 0xf]);
        }
    };
    put(high, 16);
    put(low, 16);
    return text;
}

}  // namespace morvane
