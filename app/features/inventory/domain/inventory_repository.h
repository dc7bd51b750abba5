// The stock writer as its callers see it: every change of a product's stock made on this device
// goes through here as movements of the ledger. Results or failures, never exceptions.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/error/failure.h"
#include "features/inventory/domain/consumed_lot_snap.h"
#include "features/inventory/domain/create_stock_movement_params.h"
#include "features/inventory/domain/preparation_ingredient.h"
#include "features/inventory/domain/sale_stock_line.h"
#include "features/inventory/domain/stock_ledger.h"
#include "features/inventory/domain/stock_movement.h"
#include "features/inventory/domain/stock_movement_notes.h"

namespace morvane {

// Told of each line once its stock change is on disk, in line order (a crash journal records it).
using SaleLineCallback = std::function<void(const SaleStockLine& line)>;

struct ValidateSaleOptions {
    // The lines of the saved bill being edited: stock the caller puts back before the new sale.
    QList<SaleStockLine> restoring{};
    // The caller works the sale out with prepareSale before anything can write stock, and that
    // refuses what the products' and ingredients' stock cannot take: only the recipes' is checked.
    bool productsCheckedByPreparation = false;
};

struct ApplySaleOptions {
    // The bill the sale is for, which its movements carry besides its number.
    QString billId{};
    SaleLineCallback onLineApplied{};
    // The caller makes the sale's stock records durable with its own flush of every box they are
    // in, before it reports the sale as saved, and then calls endSaleAfterCallersFlush; it has a
    // journal of its own that finishes the sale's stock if a power cut takes the change back.
    bool recordsFlushedByCaller = false;
    // The bill's number was never used before this sale (a new bill, not an edit), so that every
    // movement under it is one this sale writes: its recipe posting need not read the others.
    bool newBill = false;
};

struct RestoreSaleOptions {
    QString note = movement_notes::kVoidRestored.toString();
    QString billId{};  // as for ApplySaleOptions
    SaleLineCallback onLineRestored{};
};

// A sale's stock change worked out ahead of its bill, by `prepareSale`: its undo record is written
// to the box "settings" and waits for the caller's next flush of that box; nothing else is
// written. Given up (destroyed unapplied), it takes its undo record back.
class PreparedSaleStock {
public:
    virtual ~PreparedSaleStock() = default;
};

class InventoryRepository {
public:
    virtual ~InventoryRepository() = default;

    // One movement, never beyond the stock on hand. Refusals come back as failures with their
    // message ("Product not found", "Not enough stock. Available: 2.0", ...) and write nothing.
    virtual std::expected<StockMovement, Failure> createMovement(const CreateStockMovementParams& params) = 0;
    // The whole ledger, or only the movements of `productId` when it is given; newest first.
    virtual std::expected<QList<StockMovement>, Failure> getMovements(const QString& productId = {}) = 0;
    // The movements whose reference is `referenceNo` (a bill's, an invoice's or a batch's number),
    // found through the ledger's index, in no set order.
    virtual std::expected<QList<StockMovement>, Failure> movementsOfReference(const QString& referenceNo) = 0;
    // The whole ledger as the stock screens list it, newest first, without making every movement.
    virtual std::expected<StockLedger, Failure> ledger() = 0;
    // The movements from `from` to `to`, both included, newest first: what a report reads.
    virtual std::expected<QList<StockMovement>, Failure> movementsBetween(const QDateTime& from, const QDateTime& to) = 0;

    // Whether the stock allows the sale; the first shortage is the failure's message.
    virtual std::expected<void, Failure> validateSale(bool allowOversell, const QList<SaleStockLine>& lines,
                                                      const ValidateSaleOptions& options = {}) = 0;
    // Deducts every line, lots earliest expiry first, as one change: a failure leaves the stock of
    // every line as it was. The value is what each product's sale took from its lots.
    virtual std::expected<std::map<QString, ConsumedLotSnap>, Failure> applySale(
        bool allowOversell, const QString& billNo, const QList<SaleStockLine>& lines,
        const ApplySaleOptions& options = {}) = 0;
    // `applySale` in two steps, for a caller that flushes "settings" between them, before it writes
    // anything of its own that the sale's stock must not outlive (a bill): the change is worked
    // out and its undo record written, then applied after that flush without one of its own.
    // Nothing may write stock between the two; `prepared` comes from this repository. `billId` is
    // the one ApplySaleOptions names for `applySale`; the prepared sale keeps it.
    virtual std::expected<std::unique_ptr<PreparedSaleStock>, Failure> prepareSale(
        bool allowOversell, const QString& billNo, const QString& billId,
        const QList<SaleStockLine>& lines) = 0;
    virtual std::expected<std::map<QString, ConsumedLotSnap>, Failure> applyPreparedSale(
        std::unique_ptr<PreparedSaleStock> prepared, const ApplySaleOptions& options = {}) = 0;
    // Puts the lines' stock back, as one change.
    virtual std::expected<void, Failure> restoreSale(const QString& billNo, const QList<SaleStockLine>& lines,
                                                     const RestoreSaleOptions& options = {}) = 0;
    // The point of commit of the sale applied with recordsFlushedByCaller, once the caller's flush
    // made its records durable: left unflushed, for the next flush to take along.
    virtual std::expected<void, Failure> endSaleAfterCallersFlush() = 0;
    // Settles a stock change that a crash or a failing disk cut short, so that the ledger holds
    // whole changes only: what a repair must do before it reads the ledger.
    virtual std::expected<void, Failure> settleInterruptedChange() = 0;
    // Brings the recipe items' ingredient use on the bill in line with its lines.
    virtual std::expected<void, Failure> repairRecipeConsumption(const QString& billNo,
                                                                 const QList<SaleStockLine>& lines) = 0;
    // Takes the ingredients out and puts the prepared quantity in as a lot of its own, as one change.
    virtual std::expected<void, Failure> postPreparationBatch(const QString& batchNo,
                                                              const std::optional<QDateTime>& expiry,
                                                              const QString& preparedItemId,
                                                              const QList<PreparationIngredient>& ingredients,
                                                              double quantity, double unitCost) = 0;
};

}  // namespace morvane
