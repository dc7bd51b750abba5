// What is kept beside the bills so that no screen, search or check reads every bill: bill numbers
// and mobiles to their bills and each customer's dues by bill (box "bills_kept_v1"), every item's
// sales (box "bills_sold_v1") and every product's sales at list price (box "bills_list_sales_v1").
// The bills' one writer, BillBox, brings them up to date after every write of bills.
//
// The check, the record "check" of the kept box, holds the count and the fingerprint of the bills
// taken in, as the index by day does, and whether a write of stored bills is under way. A new or
// deleted bill that a stop or a failed write left out shows as a disagreement of ids; a stored bill
// written again cannot, so before such a write the check is marked as in doubt, on disk, and the
// summaries' own write after it clears the mark. When the check disagrees with the bills or stands
// in doubt, everything here is made again from the bills: at open, or at the next read; or, in the
// program, after its window shows (BillSummariesRebuild), readers waiting meanwhile.
#pragma once

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/order/data/bill_id_print.h"
#include "features/order/data/bill_lookup_index.h"
#include "features/order/data/bill_model.h"
#include "features/order/domain/customer_bill_dues.h"
#include "features/order/domain/list_price_sales.h"
#include "features/order/domain/top_seller_row.h"
#include "stowbox/box/box.h"

namespace stowbox {
class StowboxCipher;
class StowboxImpl;
}  // namespace stowbox

namespace morvane {

// What a reader of the summaries meets while they are being made again: the text says how far.
class BillLookupsPending final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BillSummaries final {
public:
    // One bill of a write: how it stood and how it stands now (none: absent or unreadable).
    struct Change {
        std::string id;
        bool existed = false;  // the box held the key before the write
        std::optional<Bill> before{};
        std::optional<Bill> after{};
    };

    // A making of them again, shared by every copy that names the same boxes: while it stands, the
    // boxes are not read and writes of bills are only noted, each bill with how it stood first.
    struct Making {
        std::size_t done = 0;   // bills read so far
        std::size_t total = 0;  // bills to read; 0 until the reading starts
        std::map<std::string, Change> noted;
        void note(const std::vector<Change>& changes) {
            for (const Change& change : changes) noted.try_emplace(change.id, change);
        }
        // How far the reading has come, 0 to 100.
        int percent() const { return total == 0 ? 0 : int(100 * done / total); }
        // "Bill look-ups are being prepared (41%)…"
        QString text() const;
    };

    // Copies name the same boxes.
    BillSummaries(stowbox::LazyBox<stowbox::Value> kept, stowbox::Box<stowbox::Value> sold,
                  stowbox::Box<stowbox::Value> listSales);

    // Opens the three boxes under `cipher`; one that cannot be opened is made again, empty.
    static BillSummaries open(stowbox::StowboxImpl& engine, const std::shared_ptr<stowbox::StowboxCipher>& cipher);
    static BillSummaries of(const stowbox::StowboxImpl& engine);

    // Whether they take in exactly the bills of `print`, with no write in doubt.
    bool agreeWith(const BillIdPrint& print) const;
    // The same told by the count alone, what a read checks before it trusts them.
    bool agreeWithCount(std::size_t bills) const;

    // Before stored bills are written again; durable when it returns.
    void markInDoubt();
    // Takes back the mark of a write of bills that failed, which changed no bill.
    void clearDoubt();
    // After the bills were written, in one append per box, the check last.
    void apply(const std::vector<Change>& changes);
    // Made again from every readable bill of `bills`.
    void rebuild(const stowbox::LazyBox<BillModel>& bills);
    // In place of a rebuild at open: marked, on disk, as agreeing with no bills until a making
    // ends, so a stop before then leaves them to be made at the next start.
    void markToBeMade();
    // The making under way; none when they stand as they are.
    std::shared_ptr<Making> making() const;
    // The end of a making whose entries are written: `changes` (bills written since those entries
    // were made) taken in, then the check of `print`, all synced.
    void settleMaking(const std::vector<Change>& changes, const BillIdPrint& print);
    // Drops the making, whose result no longer fits the bills (they were cleared).
    void dropMaking();
    // Empty, agreeing with an empty bills box; a making under way is dropped.
    void clear();

    // The ids of the bills whose number normalises to `normalizedNo` (as normalizeBillCode gives
    // it); a reader checks each bill.
    std::vector<std::string> idsNumbered(const QString& normalizedNo) const;
    // The bills of `mobile`'s match key with their times; a reader checks each bill.
    std::vector<IdAt> idsOfMobile(const QString& mobile) const;
    CustomerBillDues duesOf(const QString& mobile) const;
    // Every item sold, unranked.
    QList<TopSellerRow> soldItems() const;
    ListPriceSales listPriceSales() const;

    const stowbox::LazyBox<stowbox::Value>& kept() const { return m_kept; }
    const stowbox::Box<stowbox::Value>& sold() const { return m_sold; }
    const stowbox::Box<stowbox::Value>& listSales() const { return m_listSales; }

    static constexpr const char* kKeptName = "bills_kept_v1";
    static constexpr const char* kSoldName = "bills_sold_v1";
    static constexpr const char* kListSalesName = "bills_list_sales_v1";

private:
    stowbox::LazyBox<stowbox::Value> m_kept;
    stowbox::Box<stowbox::Value> m_sold;
    stowbox::Box<stowbox::Value> m_listSales;
};

}  // namespace morvane
