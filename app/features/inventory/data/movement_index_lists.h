// Where the stock movements' index lists a movement: the lists (ChunkedIdLists groups from key 0)
// its entries stand in with each entry's tag, and the key of each day's count. Shared by the
// index's own changes and the draft a worker makes of it, so both lay the index out alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/chunked_id_lists.h"

namespace morvane::movement_lists {

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::uint32_t kGroupKeys = ChunkedIdLists::kChunksPerGroup;

// Where each list lies among the index's integer keys: a list's group × kGroupKeys + n from its
// base. Days come first (to the year 2100 and past it), then the references' buckets, the
// wastage's months, each day's count, and the products' buckets by month.
constexpr std::uint32_t kReferenceBase = 1u << 26;
constexpr std::uint32_t kReferenceBuckets = 1u << 16;
constexpr std::uint32_t kWastageBase = 1u << 27;
constexpr std::uint32_t kCountBase = kWastageBase + (1u << 24);
constexpr std::uint32_t kProductBase = 1u << 28;
constexpr std::uint32_t kProductBuckets = 2048;
constexpr std::uint32_t kMonths = 1200;  // from January 2000
constexpr std::uint32_t kLastDay = kReferenceBase / kGroupKeys - 1;

// The UTC day number; days before 1970 and after kLastDay share the first and the last.
std::uint32_t dayOf(std::int64_t ms);
std::uint32_t monthOf(std::int64_t ms);
std::uint32_t referenceGroup(const std::string& referenceNo);
std::uint32_t productBucket(const std::string& productId);
std::uint32_t productGroup(const std::string& productId, std::int64_t ms);
bool isWastage(const StockMovementModel& movement);
int detailLinesOf(const StockMovementModel& movement);

// One entry a movement makes: the list (a group from key 0) and its tag, empty in an untagged list.
struct Listing {
    std::uint32_t list;
    std::string tag;
};
// Its day's, tagged with its detail lines (a digit); every movement stands in one.
Listing dayListing(const StockMovementModel& movement);
// Its reference's bucket, untagged: the bucket's reader checks each movement's reference, and a
// tag would be written again with every chunk the bucket's next movement rewrites. None without one.
std::optional<Listing> referenceListing(const StockMovementModel& movement);
// Its product's bucket and month, untagged as the references' are; none without one.
std::optional<Listing> productListing(const StockMovementModel& movement);
// The wastage of its month, untagged; none unless it is wastage.
std::optional<Listing> wastageListing(const StockMovementModel& movement);

inline std::uint32_t countKeyOf(std::uint32_t day) { return kCountBase + day; }

// How a list's entries are cut into chunks: a product's month, which takes one entry with each of
// the product's sales, in small chunks first; the others, whose groups take many entries at once
// (a bill's, a day's) or are read whole (a day's), evenly.
inline ChunkedIdLists::ChunkSizes chunkSizesOf(std::uint32_t list) {
    return list >= kProductBase / kGroupKeys ? ChunkedIdLists::ChunkSizes::smallFirst
                                             : ChunkedIdLists::ChunkSizes::even;
}

}  // namespace morvane::movement_lists
