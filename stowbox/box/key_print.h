// A box's live keys told by their count and the XOR of a hash of each: what an index kept beside
// a box compares with the box to know whether it has taken in every key. The box keeps it as
// keys come and go, so the check costs nothing at open however many keys there are.
#pragma once

#include <cstdint>
#include <string_view>

#include "stowbox/box/key_entry.h"

namespace stowbox {

// FNV-1a, the same on every device and build (unlike std::hash), kept to 53 bits: as many as a
// stored integer list holds exactly.
std::uint64_t stableTextHash(std::string_view text);
// An integer key is hashed as its decimal digits, as the indexes name it.
std::uint64_t stableKeyHash(const KeyView& key);

struct KeyPrint {
    std::int64_t count = 0;
    std::uint64_t hashes = 0;

    void add(const KeyView& key) {
        ++count;
        hashes ^= stableKeyHash(key);
    }
    void remove(const KeyView& key) {
        --count;
        hashes ^= stableKeyHash(key);
    }

    friend bool operator==(const KeyPrint&, const KeyPrint&) = default;
};

}  // namespace stowbox
