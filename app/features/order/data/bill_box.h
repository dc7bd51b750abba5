// The program's bills: the box "bills", opened lazily so a start reads no bill, and beside it the
// kept index "bills_by_day_v2" that tells which bills a stretch of time holds without reading the
// others, and the look-ups and summaries of BillSummaries (bills by number and mobile, customers'
// dues, items sold). Every write of bills goes through here, so all of them follow each one.
#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "features/order/data/bill_model.h"
#include "features/order/data/bill_summaries.h"
#include "features/order/domain/customer_bill_dues.h"
#include "features/order/domain/list_price_sales.h"
#include "features/order/domain/top_seller_row.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace stowbox {
class StowboxCipher;
class StowboxImpl;
}  // namespace stowbox

namespace morvane {

// The index holds, in short chunks under each UTC day number (epoch milliseconds ÷ 86,400,000),
// the ids of that day's bills with their times, and under "ids" the count and a fingerprint of
// every id it holds. That record is checked at open against the bills box's keys, which a lazy box keeps in memory:
// a crash between a bill's write and its index's, or a device from before the index, shows as a
// disagreement, and `reconcile` mends the index from the bills it lacks or no longer has.
//
// A new bill is written before its index entry and a deleted one removed before its entry goes,
// so a stop in between leaves only a disagreement of ids, which the check sees. A bill that moves
// to another time (rare: its time is kept on edits) first gets its new entry, flushed, and loses
// the old one only after the bill is written, so no stop can leave it where the index does not
// look; a stale entry is harmless, since readers check each bill's own time.
//
// Copies name the same boxes. Box errors (stowbox::StowboxError) reach the caller.
class BillBox final {
public:
    using Entries = std::vector<std::pair<stowbox::Key, std::shared_ptr<BillModel>>>;

    BillBox(stowbox::LazyBox<BillModel> bills, stowbox::LazyBox<stowbox::Value> byDay, BillSummaries summaries);

    // When summaries that disagree with the bills at open are made again.
    enum class SummariesAtOpen { madeNow, madeAfterWindow };
    // Opens the boxes under `cipher`, reconciles the index and makes the summaries again when
    // their check disagrees with the bills: now, or left marked for BillSummariesRebuild, unless
    // there is no bill to read.
    static BillBox open(stowbox::StowboxImpl& engine, const std::shared_ptr<stowbox::StowboxCipher>& cipher,
                        SummariesAtOpen when = SummariesAtOpen::madeNow);
    // The boxes as `open` left them in the engine.
    static BillBox of(const stowbox::StowboxImpl& engine);

    // Read from the file; nullptr when absent or not a bill.
    std::shared_ptr<BillModel> get(const stowbox::Key& key) const;
    bool containsKey(const stowbox::Key& key) const { return m_bills.containsKey(key); }
    std::vector<stowbox::Key> keys() const { return m_bills.keys(); }
    std::size_t length() const { return m_bills.length(); }
    bool isEmpty() const { return m_bills.isEmpty(); }
    bool isNotEmpty() const { return m_bills.isNotEmpty(); }
    // Every bill in key order, each read from the file in turn, all held at once: for tests and
    // the demo's state, never for the program's lists.
    std::vector<std::shared_ptr<BillModel>> values() const;

    void put(const stowbox::Key& key, std::shared_ptr<BillModel> bill);
    void putAll(Entries entries);
    void deleteKey(const stowbox::Key& key) { deleteAll({key}); }
    void deleteAll(const std::vector<stowbox::Key>& keys);
    // Empties both boxes; the number of bills removed.
    std::size_t clear();
    // Makes the bills durable. The index is not synced with them: what a crash takes back of it
    // shows at the next open as a disagreement of ids, and `reconcile` makes it again from the
    // bills, so syncing it would only cost each sale another wait for the disk.
    void flush();

    // The stored bills made from `fromMs` to `toMs`, both included, newest first; only those days'
    // bills are read.
    std::vector<std::shared_ptr<BillModel>> between(std::int64_t fromMs, std::int64_t toMs);

    // The time of the newest bill made before `beforeMs`, from the index alone; none when there
    // is no earlier bill.
    std::optional<std::int64_t> latestBefore(std::int64_t beforeMs);

    // The look-ups and summaries below raise BillLookupsPending while they are being made again.
    bool lookupsReady() const { return !m_summaries.making(); }

    // The bills whose number is `billNo` but for letter case and separators.
    std::vector<std::shared_ptr<BillModel>> numbered(const QString& billNo);
    // The same among bills made at `fromMs` or later, which while the look-ups are being made
    // are read from the index by day: for a number that cannot be older.
    std::vector<std::shared_ptr<BillModel>> numberedSince(const QString& billNo, std::int64_t fromMs);
    // The newest `limit` bills whose mobile matches `mobile`'s key, newest first.
    std::vector<std::shared_ptr<BillModel>> ofMobile(const QString& mobile, std::size_t limit);
    // What the bills of `mobile`'s key come to, without reading them.
    CustomerBillDues duesOf(const QString& mobile);
    // Every item sold over all the bills, unranked, without reading them.
    QList<TopSellerRow> soldItems();
    ListPriceSales listPriceSales();

    // Mends the index when its record of ids disagrees with the bills box; true when it had to.
    // Bills that cannot be read are dropped from the box on the way, as a start drops them.
    bool reconcile();
    // The same when `print` is the bills box's print, already taken.
    bool reconcile(const BillIdPrint& print);

    const stowbox::LazyBox<BillModel>& bills() const { return m_bills; }
    const stowbox::LazyBox<stowbox::Value>& byDay() const { return m_byDay; }
    const BillSummaries& summaries() const { return m_summaries; }

    static constexpr const char* kBillsName = "bills";
    static constexpr const char* kIndexName = "bills_by_day_v2";
    // The index as it stood before it was cut into chunks, deleted at open.
    static constexpr const char* kDayListsName = "bills_by_day";

private:
    void mendIndexIfBehind();
    // Made again first when a failed write left them behind the bills.
    const BillSummaries& checkedSummaries();

    stowbox::LazyBox<BillModel> m_bills;
    stowbox::LazyBox<stowbox::Value> m_byDay;
    BillSummaries m_summaries;
};

}  // namespace morvane
