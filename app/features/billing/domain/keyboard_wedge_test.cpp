// A scanner types a code within milliseconds per key and presses Enter; a person does not.
#include "features/billing/domain/keyboard_wedge.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvane {
namespace {

TEST(KeyboardWedgeTest, OnlyAFastRunEndedAtOnceByEnterIsAScan) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> keysAt;
        std::int64_t enterAt;
        std::optional<int> scanned;
    };
    // In the third case the gap from 400 to 1000 restarts the run at 1, the next four keys bring
    // it to 5, and Enter follows 5 ms later. Three quick keys stay below kMinLength, and an Enter
    // 360 ms after the last key is too late.
    const Case cases[] = {
        {"a scanner typing a 13-digit code",
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96}, 104, 13},
        {"a person typing a name", {0, 180, 390, 560}, 800, std::nullopt},
        {"a person's word, then a scan after it", {0, 200, 400, 1000, 1010, 1020, 1030, 1040}, 1045, 5},
        {"three quick keys are a person's", {0, 10, 20}, 25, std::nullopt},
        {"Enter long after a fast run is a person's", {0, 10, 20, 30, 40}, 400, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardWedge wedge;
        for (std::int64_t at : c.keysAt) wedge.typed(at);
        EXPECT_EQ(wedge.enter(c.enterAt), c.scanned);
    }
}

TEST(KeyboardWedgeTest, EachEnterStartsTheRunAgainAndAnEditBreaksIt) {
    KeyboardWedge wedge;
    for (int at = 0; at < 50; at += 10) wedge.typed(at);
    EXPECT_EQ(wedge.enter(55), 5);
    // Only 20 ms after the last character, but the Enter before it already used up the run.
    EXPECT_EQ(wedge.enter(60), std::nullopt);
    for (int at = 100; at < 150; at += 10) wedge.typed(at);
    // Drops the five characters just counted, so the key at 155 starts a run of 1 although it
    // follows the last one by 15 ms.
    wedge.reset();
    wedge.typed(155);
    EXPECT_EQ(wedge.enter(160), std::nullopt);
}

}  // namespace
}  // namespace morvane
