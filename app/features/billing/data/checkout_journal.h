// The sale engine's crash journal, kept in the box "settings". Here its void part: the stock lines
// a void puts back, written before the first of them moves, so a void cut short is finished at
// the next start instead of leaving stock and bill out of step.
#pragma once

#include <QList>
#include <QString>

#include "features/inventory/domain/sale_stock_line.h"
#include "features/order/data/bill_writer.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class InventoryRepository;

class CheckoutJournal final {
public:
    static constexpr const char* kVoidKey = "void_journal_v1";
    static constexpr const char* kVoidRestoredNote = "Voided bill \u2014 stock restored";
    static constexpr const char* kInterruptedVoidNote = "Voided after an interrupted void";

    // `settings` is the box "settings"; `bills` stores the bill a recovered void marks.
    CheckoutJournal(stowbox::Box<stowbox::Value> settings, BillWriter bills);

    // Each write is flushed to disk before it returns; box errors reach the caller.
    void beginVoid(const QString& billId, const QString& billNo, const QList<SaleStockLine>& lines);
    void clearVoid();

    // Finishes a void left behind: puts back what the bill's sales still hold of each product
    // (never more than the journal names), marks the bill voided and clears the journal. False,
    // with the journal kept, when stock could not be put back. A journal whose text is not JSON
    // throws, as no writer of ours makes one.
    bool recoverVoid(InventoryRepository& inventory);

private:
    stowbox::Box<stowbox::Value> m_settings;
    BillWriter m_bills;
};

// What the bill's sales still hold of the product: its sale movements under the bill number less
// its voids, leaving out the ingredient use of recipe items. Store errors throw.
double netDeductedQty(InventoryRepository& inventory, const QString& billNo, const QString& productId);

}  // namespace morvane
