// What the recipe index's making finds in its first walk of the documents, handed to the screen
// thread long before the index stands: the recipes, preparation batches and counts the store holds
// decoded, where each bill's consumption lies and when each document last changed, so that a sale
// during the making is posted as it would be after it and the recipe home shows today's figures.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/data/block_vector.h"
#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/key_entry.h"

namespace morvane {

// Filled on the worker's threads, joined, then only read on the screen thread.
class RecipeWalkFinds final {
public:
    using Json = nlohmann::ordered_json;

    // One stored document as the walk met it.
    void take(const stowbox::KeyPlace& place, const stowbox::Key& key, const stowbox::Value& value);
    // What another walk of other documents found, joined to this one's: its lists are kept as they
    // are beside this one's, so a join of readers of millions of documents copies none of them.
    void join(RecipeWalkFinds&& other);

    // The held documents by key, as the walk read them.
    const std::map<std::string, Json>& held() const { return m_held; }
    // Where the walk met consumption documents of the bill: listed by a hash of the bill, so a few
    // of another bill may come along, and each as it stood then: the reader checks both.
    std::vector<stowbox::KeyPlace> placesOfBill(const std::string& billId) const;
    // Where the walk met documents whose "updatedAtMs" is at or after `sinceMs`.
    std::vector<stowbox::KeyPlace> placesChangedSince(std::int64_t sinceMs) const;

private:
    struct BillPlace {
        std::uint64_t billHash;
        stowbox::KeyPlace place;
    };
    struct TimedPlace {
        std::int64_t updatedAtMs;
        stowbox::KeyPlace place;
    };
    // What one walk met, in its order: millions of places at ten years, grown a block at a time.
    struct Lists {
        BlockVector<BillPlace> bills;
        BlockVector<TimedPlace> times;
    };

    std::map<std::string, Json> m_held;
    std::vector<Lists> m_lists{1};  // this walk's first, then those joined
};

}  // namespace morvane
