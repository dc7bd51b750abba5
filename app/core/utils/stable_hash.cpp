/*
 * Folds the text's bytes one after another into a running number, so their order counts.
 */
#include "core/utils/stable_hash.h"

#include <QByteArray>

namespace morvane {

std::uint64_t stableHash(const QString& text) {
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t hash = kOffsetBasis;
    for (const char byte : text.toUtf8()) {
        // Through unsigned char first: a negative char would set the upper 56 bits as well.
        hash ^= static_cast<unsigned char>(byte);
        hash *= kPrime;
    }
    return hash;
}

}  // namespace morvane
