// The stock movements' change stamps, kept in the box "stock_stamps". A busy counter makes about
// two million movements a year, each stamped once when it is made or pulled and seldom again. So
// many buckets that ten years of them (twenty million stamps) are about five to a bucket: a stamp
// reads and rewrites a bucket of about 220 bytes then, and one of a single stamp at a new shop.
// The buckets are integer keys, which the box's key index keeps on disk.
#pragma once

#include <cstdint>

#include "core/sync/stamp_buckets.h"

namespace morvane {

class StockStamps final : public StampBuckets {
public:
    static constexpr Layout kLayout{.boxName = "stock_stamps",
                                    .buckets = std::uint32_t{1} << 22,
                                    .settingsPrefix = "sync_updated_stock_",
                                    .otherKindPrefix = "sync_updated_stock_lot_"};  // the lots' stamps
    static constexpr const char* kBoxName = kLayout.boxName;
    static constexpr std::uint32_t kBuckets = kLayout.buckets;

    // `box` is the box "stock_stamps", opened lazily.
    explicit StockStamps(stowbox::LazyBox<stowbox::Value> box) : StampBuckets(std::move(box), kLayout) {}
};

}  // namespace morvane
