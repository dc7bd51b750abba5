// An index's draft handed over as the screen thread takes it: a slice of at most `slice` entries
// at a time until none is left, each slice checked against its bound.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"

namespace morvane::test {

template <class Draft>
std::vector<std::pair<stowbox::Key, stowbox::Value>> entriesTakenInSlices(Draft& draft, std::size_t slice) {
    std::vector<std::pair<stowbox::Key, stowbox::Value>> taken;
    for (auto part = draft.takeEntries(slice); !part.empty(); part = draft.takeEntries(slice)) {
        EXPECT_LE(part.size(), slice);
        std::ranges::move(part, std::back_inserter(taken));
    }
    return taken;
}

}  // namespace morvane::test
