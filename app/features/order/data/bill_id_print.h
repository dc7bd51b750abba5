// Which bills a kept index has taken in, told by their count and a fingerprint of their ids: the
// check each index beside the bills box keeps and compares with the box at open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "features/order/data/bill_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// The engine's stable hash of a key's text (FNV-1a of 53 bits), which a box's key print is made of.
std::uint64_t stableIdHash(std::string_view id);

// The text a bill's key stands for in the indexes.
std::string billIdOf(const stowbox::Key& key);

// The count and the XOR of the ids' hashes: one id more or less changes both, and the order of
// writes does not matter.
struct BillIdPrint {
    std::int64_t count = 0;
    std::uint64_t hashes = 0;

    void add(std::string_view id) {
        ++count;
        hashes ^= stableIdHash(id);
    }
    void remove(std::string_view id) {
        --count;
        hashes ^= stableIdHash(id);
    }

    // The print the box keeps of its keys: nothing is read.
    static BillIdPrint of(const stowbox::LazyBox<BillModel>& bills) { return ofKeys(*bills.impl()); }
    // The same over the keys of any box (the recipe documents' index keeps this check too).
    static BillIdPrint ofKeys(const stowbox::LazyBoxImpl& box);

    // The print an index keeps under `key`; a missing or unreadable one agrees with no box.
    static BillIdPrint storedIn(const stowbox::LazyBox<stowbox::Value>& index, const stowbox::Key& key);
    // As an index keeps it.
    stowbox::Value toValue() const { return stowbox::IntList{count, std::int64_t(hashes)}; }

    friend bool operator==(const BillIdPrint&, const BillIdPrint&) = default;
};

}  // namespace morvane
