// The bills' change stamps, kept in the box "bill_stamps": five years of bills are a few thousand
// buckets, each a few dozen stamps at ten years of a busy counter.
#pragma once

#include <cstdint>

#include "core/sync/stamp_buckets.h"

namespace morvane {

class BillStamps final : public StampBuckets {
public:
    static constexpr Layout kLayout{
        .boxName = "bill_stamps", .buckets = 16384, .settingsPrefix = "sync_updated_bill_"};
    static constexpr const char* kBoxName = kLayout.boxName;
    static constexpr std::uint32_t kBuckets = kLayout.buckets;

    // `box` is the box "bill_stamps", opened lazily.
    explicit BillStamps(stowbox::LazyBox<stowbox::Value> box) : StampBuckets(std::move(box), kLayout) {}
};

}  // namespace morvane
