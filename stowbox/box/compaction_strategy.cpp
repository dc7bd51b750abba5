// The compaction rule: compact once superseded frames are both many and a fair share.
#include "stowbox/box/compaction_strategy.h"

namespace stowbox {

namespace {
constexpr std::size_t kMinDeletedEntries = 60;
constexpr double kMaxDeletedRatio = 0.15;
}  // namespace

bool defaultCompactionStrategy(std::size_t entries, std::size_t deletedEntries) {
    if (deletedEntries <= kMinDeletedEntries) return false;
    if (entries == 0) return true;
    return static_cast<double>(deletedEntries) / static_cast<double>(entries) > kMaxDeletedRatio;
}

}  // namespace stowbox
