/*
 * Works out which lists a movement belongs to, from its time, reference, product and type. Times
 * become day and month numbers held within fixed ranges, and texts become buckets by a hash, so
 * each list number stays inside its own stretch of keys. Different references or products can
 * share a bucket, so a reader has to check the movements it finds.
 */
#include "features/inventory/data/movement_index_lists.h"

#include <algorithm>
#include <chrono>

#include "core/utils/utf8_text.h"
#include "features/inventory/domain/stock_ledger.h"
#include "features/inventory/domain/stock_movement_type.h"
#include "features/order/data/bill_id_print.h"

namespace morvane::movement_lists {

std::uint32_t dayOf(std::int64_t ms) {
    if (ms < 0) return 0;
    return std::uint32_t(std::min<std::int64_t>(ms / kDayMs, kLastDay));
}

// Months count from January 2000: 1'780'000'000'000 ms is day 20601, in May 2026, so 26 * 12 + 5 -
// 1 = 316. Earlier times give 0 and those after 2099 give 1199.
std::uint32_t monthOf(std::int64_t ms) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{dayOf(ms)}}};
    const int month = (int(date.year()) - 2000) * 12 + int(unsigned(date.month())) - 1;
    return std::uint32_t(std::clamp(month, 0, int(kMonths) - 1));
}

std::uint32_t referenceGroup(const std::string& referenceNo) {
    return std::uint32_t(stableIdHash(referenceNo) % kReferenceBuckets);
}

std::uint32_t productBucket(const std::string& productId) {
    return std::uint32_t(stableIdHash(productId) % kProductBuckets);
}

// A bucket's months lie side by side: bucket 3 in month 316 is group 3916. The clamp in monthOf
// keeps a month from running into the next bucket.
std::uint32_t productGroup(const std::string& productId, std::int64_t ms) {
    return productBucket(productId) * kMonths + monthOf(ms);
}

bool isWastage(const StockMovementModel& movement) {
    // Named once: every movement of every write asks.
    static const QString wastage = stockMovementTypeName(StockMovementType::wastage);
    return movement.type == wastage;
}

int detailLinesOf(const StockMovementModel& movement) {
    return StockLedger::detailLinesOf(movement.rowTexts());
}

Listing dayListing(const StockMovementModel& movement) {
    return {dayOf(movement.createdAt), std::string(1, char('0' + detailLinesOf(movement)))};
}

// The base is a key, so dividing it by kGroupKeys turns it into a list number.
std::optional<Listing> referenceListing(const StockMovementModel& movement) {
    if (movement.referenceNo.isEmpty()) return std::nullopt;
    return Listing{kReferenceBase / kGroupKeys + referenceGroup(utf8Of(movement.referenceNo)), {}};
}

std::optional<Listing> productListing(const StockMovementModel& movement) {
    if (movement.productId.isEmpty()) return std::nullopt;
    return Listing{
        kProductBase / kGroupKeys + productGroup(utf8Of(movement.productId), movement.createdAt), {}};
}

std::optional<Listing> wastageListing(const StockMovementModel& movement) {
    if (!isWastage(movement)) return std::nullopt;
    return Listing{kWastageBase / kGroupKeys + monthOf(movement.createdAt), {}};
}

}  // namespace morvane::movement_lists
