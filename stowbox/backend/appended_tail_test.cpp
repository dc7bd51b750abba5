// The tail a commit takes its piece from holds only bytes that run on to the log's end.
#include "stowbox/backend/appended_tail.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes out, so that two results compare by content; a stretch the tail refuses stays
// nullopt. The range is half open: 10 to 14 is four bytes.
std::optional<Bytes> held(const AppendedTail& tail, std::uint64_t from, std::uint64_t to) {
    const auto bytes = tail.bytes(from, to);
    if (!bytes) return std::nullopt;
    return Bytes(bytes->begin(), bytes->end());
}

// A tail restarted over the log's bytes 10 to 14 (1, 2, 3, 4), then changed.
TEST(AppendedTailTest, GivesOnlyBytesItHoldsFromAnUnbrokenRunOfAppends) {
    struct Case {
        const char* name;
        std::function<void(AppendedTail&)> change;
        std::uint64_t from, to;
        std::optional<Bytes> expected;
    };
    // As long as the limit by itself, so appending it to the four bytes already held goes four
    // bytes over.
    const Bytes big(AppendedTail::kMaxBytes, 7);
    // Where an append breaks the run or outgrows the limit, the case asks for 10 to 12, which the
    // tail held before the change: nullopt there means that it let go of everything, not just of
    // the new bytes. After an append of two bytes at 14 the tail ends at 16, so 12 to 16 gives 3,
    // 4, 5, 6.
    const std::vector<Case> cases = {
        {"as restarted", [](AppendedTail&) {}, 10, 14, Bytes{1, 2, 3, 4}},
        {"a stretch inside", [](AppendedTail&) {}, 11, 13, Bytes{2, 3}},
        {"before its start", [](AppendedTail&) {}, 9, 14, std::nullopt},
        {"past its end", [](AppendedTail&) {}, 10, 15, std::nullopt},
        {"an append that follows", [](AppendedTail& t) { t.append(14, Bytes{5, 6}); }, 12, 16, Bytes{3, 4, 5, 6}},
        {"an append past a gap", [](AppendedTail& t) { t.append(15, Bytes{5}); }, 10, 12, std::nullopt},
        {"an append over its last byte", [](AppendedTail& t) { t.append(13, Bytes{9}); }, 10, 12, std::nullopt},
        {"a gap, then what would follow it", [](AppendedTail& t) { t.append(20, Bytes{5}); t.append(21, Bytes{6}); },
         10, 12, std::nullopt},
        {"an append past its size", [&big](AppendedTail& t) { t.append(14, big); }, 10, 12, std::nullopt},
        {"the durable part dropped", [](AppendedTail& t) { t.dropBefore(12); }, 12, 14, Bytes{3, 4}},
        {"asked for the dropped part", [](AppendedTail& t) { t.dropBefore(12); }, 11, 14, std::nullopt},
        {"dropped past its end", [](AppendedTail& t) { t.dropBefore(20); t.append(14, Bytes{5}); }, 14, 15,
         std::nullopt},
        {"forgotten", [](AppendedTail& t) { t.forget(); t.append(14, Bytes{5}); }, 14, 15, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tail for each case, so that no change reaches the next one.
        AppendedTail tail;
        tail.restart(10, Bytes{1, 2, 3, 4});
        c.change(tail);
        EXPECT_EQ(held(tail, c.from, c.to), c.expected);
    }
}

TEST(AppendedTailTest, HoldsNothingBeforeItIsRestartedOrWhenTheRestartIsTooLong) {
    AppendedTail tail;
    // An append alone starts no run, not even at offset 0.
    tail.append(0, Bytes{1});
    EXPECT_EQ(held(tail, 0, 1), std::nullopt);
    // One byte over the limit: not even the first byte is kept.
    tail.restart(0, Bytes(AppendedTail::kMaxBytes + 1, 1));
    EXPECT_EQ(held(tail, 0, 1), std::nullopt);
}

}  // namespace
}  // namespace stowbox
