// The order of two text keys behind a prefix they are known to share, for a search that keeps
// track of it; kept out of the key order's header, which every user of a box includes.
#pragma once

#include <cstddef>
#include <string_view>

namespace stowbox {

struct TextOrder {
    int order;           // as compareTextKeys gives it
    std::size_t shared;  // bytes the two texts share from their start
};

// compareTextKeys of two texts known to share their first `from` bytes, which it reads no more,
// and how many bytes they share. Defined beside compareTextKeys, which it serves.
TextOrder compareTextKeysFrom(std::string_view a, std::string_view b, std::size_t from);

}  // namespace stowbox
