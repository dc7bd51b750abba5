/*
 * Checks one requested stock movement and stages its effects in a StockChange: the ledger entry,
 * the product, its lots and, for a purchase return, the supplier's invoices. post() first settles
 * quantity, cost and new stock in retail units, and its own refusals are thrown before it stages
 * anything. It then lowers the dues, adds the movement, puts the product and hands over to
 * moveLots, which picks the lot store operation by kind. The lot step works from the stock and
 * purchase price as they were before the movement. The class keeps nothing between calls except
 * its reference to the lot store.
 */
#include "features/inventory/data/stock_posting.h"

#include <algorithm>
#include <cmath>

#include "core/billing/qty_tolerance.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"
#include "core/utils/record_id.h"
#include "features/inventory/data/stock_lot_store.h"

namespace morvane {

namespace {

// Amounts up to this count as zero, so what float arithmetic leaves behind is not taken for a due
// or a price. It lies just under 0.01, which still counts as money.
constexpr double kNoMoney = 0.009;

// A NaN would fail the comparison anyway; the finite check is what keeps out infinity.
bool isPositive(double qty) {
    return std::isfinite(qty) && qty > 0;
}

// For these kinds the quantity and unit cost may be given per purchase pack. For the others they
// are taken as retail units even if the product has a pack.
bool convertsPacks(StockMovementType type) {
    return type == StockMovementType::purchase || type == StockMovementType::purchaseReturn;
}

// Opening stock is left out, so its cost goes to the lot and the movement while the product keeps
// its purchase price.
bool averagesCost(StockMovementType type) {
    return type == StockMovementType::purchase || type == StockMovementType::stockIn;
}

QString trimmedLower(const QString& text) {
    return text.trimmed().toLower();
}

}  // namespace

StockPosting::StockPosting(const StockLotStore& lots) : m_lots(lots) {}

PostedMovement StockPosting::post(StockChange& change, const CreateStockMovementParams& params,
                                  bool allowOversell) const {
    const Product* found = change.findProduct(params.productId);
    if (!found) throw StockRefusal(t("Product not found"));
    // The one copy the posting makes becomes the product's new version; until its stock, price
    // and supplier change below, it is the product as it was.
    Product after = *found;
    // This is a second name for the same object, not a snapshot. Old values needed after the
    // product is changed or moved away must be copied out first, as stock and purchasePrice are
    // here.
    const Product& before = after;

    const double stock = before.stock;
    const double purchasePrice = before.purchasePrice;
    double qty = params.quantity;
    double cost = params.unitCost;
    if (convertsPacks(params.type) && before.hasPurchasePack()) {
        // Two boxes of 12 at 240 a box become 24 pieces at 20. Both figures must be converted
        // together, or quantity times cost would no longer give the amount paid.
        qty = before.toRetailQty(params.quantity);
        if (params.unitCost > 0 && before.unitsPerPurchase > 0) cost = params.unitCost / before.unitsPerPurchase;
    }

    double newStock = stock;
    switch (stockDirection(params.type)) {
        case StockDirection::down:
            if (!isPositive(qty)) throw StockRefusal(t("Quantity must be greater than 0"));
            // The tolerance lets the last of a stock go: 0.7 + 0.1 is stored a hair below 0.8, and
            // 0.8 can still be taken. With allowOversell the check is skipped and the stock may
            // become negative.
            if (!allowOversell && qty > stock + kQtyTolerance)
                throw StockRefusal(t("Not enough stock. Available: %1").arg(shortestNumberText(stock)),
                                   FailureKind::lowStock);
            newStock = stock - qty;
            break;
        case StockDirection::set:
            // A count needs its target in newStock, and zero is valid. The requested quantity is
            // ignored: counting 7 down to 4 records 3, and a count that changes nothing records 0.
            if (!params.newStock || !std::isfinite(*params.newStock) || *params.newStock < 0)
                throw StockRefusal(t("Enter a valid stock value"));
            newStock = *params.newStock;
            qty = std::abs(newStock - stock);
            break;
        case StockDirection::up:
            if (!isPositive(qty)) throw StockRefusal(t("Quantity must be greater than 0"));
            newStock = stock + qty;
            break;
        case StockDirection::none:
            throw StockRefusal(t("Unknown kind of stock movement"));
    }

    // A return first clears what the shop owes the supplier; the supplier pays back the rest.
    const double supplierRefund =
        params.type == StockMovementType::purchaseReturn
            ? reduceSupplierDue(change, params.supplier, qty * (cost > kNoMoney ? cost : purchasePrice))
            : 0;
    // unitCost keeps the cost as converted, even where it is zero and a return was valued at the
    // purchase price instead.
    StockMovement movement{.id = newRecordId(),
                           .productId = before.id,
                           .productName = before.name,
                           .type = params.type,
                           .quantity = qty,
                           .previousStock = stock,
                           .newStock = newStock,
                           .unitCost = cost,
                           .supplier = params.supplier.trimmed(),
                           .referenceNo = params.referenceNo.trimmed(),
                           .billId = params.billId,
                           .supplierRefund = supplierRefund,
                           .note = params.note.trimmed(),
                           .createdAt = change.at()};
    const bool hasThreshold = before.minStock >= 1 || before.reorderLevel > 0;
    // Copies the movement, because the original is moved into the change a few lines below. The
    // consumption stays empty until the lots have been moved.
    PostedMovement posted{movement, std::nullopt,
                          stockAlertFor(before.name, before.id, hasThreshold, newStock, stock,
                                        static_cast<double>(before.effectiveReorderLevel()))};
    // The product is moved into the change before the lots are handled, so its id and figures are
    // copied while they can still be read.
    const QString productId = before.id;
    const ItemFigures figures{.price = before.price, .mrp = before.mrp};
    change.addMovement(std::move(movement));

    after.stock = newStock;
    if (averagesCost(params.type) && params.unitCost > kNoMoney) {
        // 5 at 9 and 10 at 12 average to 165 / 15 = 11. A weighted average needs stock on both
        // sides: -2 at 9 and 3 at 12 would give 18, above either cost, so such stock simply takes
        // the incoming cost.
        const bool blends = stock + qty > kLotEmptyQty && stock > kLotEmptyQty && purchasePrice > kNoMoney;
        after.purchasePrice = blends ? (purchasePrice * stock + qty * cost) / (stock + qty) : cost;
        if (!posted.movement.supplier.isEmpty()) after.supplierName = posted.movement.supplier;
    }
    change.putProduct(std::move(after));

    posted.consumption = moveLots(change, params, productId, figures, stock, qty, cost, purchasePrice);

    return posted;
}

std::optional<LotConsumption> StockPosting::moveLots(StockChange& change,
                                                     const CreateStockMovementParams& params,
                                                     const QString& productId, ItemFigures item,
                                                     double stockBefore, double qty, double cost,
                                                     double purchasePrice) const {
    // A batch keeps a price or MRP only where it is its own. The forms hand the item's figures on
    // to the lot they fill (an opening stock always, a purchase line until its price is typed
    // over), and a lot holding a copy went on charging it after the item's price was edited.
    // Unbatched stock is the item's open lot, which sells at the item's figures.
    const bool batch = !params.batchNo.trimmed().isEmpty() || params.expiry.has_value();
    // Zero means the lot has no figure of its own. For a batch of an item priced 100, a given 100
    // becomes 0 and a given 90 stays 90; without a batch or expiry even 90 becomes 0.
    const auto own = [batch](double given, double items) {
        return batch && given > kNoMoney && std::abs(given - items) > kNoMoney ? given : 0;
    };
    const IncomingLot incoming{.batchNo = params.batchNo,
                               .expiry = params.expiry,
                               .manufactured = params.manufactured,
                               .mrp = own(params.mrp, item.mrp),
                               .sellingPrice = own(params.sellingPrice, item.price),
                               .source = params.type == StockMovementType::purchase ? QStringLiteral("PURCHASE")
                                                                                    : QStringLiteral("IN"),
                               .supplierName = params.supplier};
    switch (params.type) {
        case StockMovementType::stockOut:
        case StockMovementType::sale:
        case StockMovementType::purchaseReturn:
            return m_lots.consume(change, productId, stockBefore, qty, cost, LotConsumeMode::fefoSale,
                                  params.lotId);
        case StockMovementType::damage:
        case StockMovementType::wastage:
            return m_lots.consume(change, productId, stockBefore, qty, cost, LotConsumeMode::expiredFirst,
                                  params.lotId);
        case StockMovementType::adjustment: {
            // The count is compared with what the lots hold, not with the product's stock, so lots
            // that had drifted from it end up at the counted figure. Lots of 3 and 4 counted as 4
            // give -3, which is consumed.
            double held = 0;
            for (const StockLot& lot : change.lotsFor(productId)) held += lot.qty;
            const double difference = params.newStock.value_or(stockBefore) - held;
            // A difference within kLotEmptyQty either way leaves the lots alone.
            if (difference > kLotEmptyQty)
                m_lots.addIncoming(change, productId, difference, cost, {});
            else if (difference < -kLotEmptyQty)
                m_lots.consume(change, productId, stockBefore, -difference, cost);
            return std::nullopt;
        }
        case StockMovementType::saleVoid:
        case StockMovementType::saleReturn:
            // Stock put back is worth what the product costs, not nothing, when no cost came with it.
            m_lots.restore(change, productId, qty, cost > kNoMoney ? cost : purchasePrice, incoming);
            return std::nullopt;
        case StockMovementType::stockIn:
        case StockMovementType::purchase:
        case StockMovementType::opening:
            m_lots.addIncoming(change, productId, qty, cost, incoming);
            return std::nullopt;
        case StockMovementType::unknown:
            // post() has already refused this kind, as it has no stock direction.
            break;
    }
    return std::nullopt;
}

// Returns the part of the amount that no open invoice absorbed. The caller records it as the
// refund, so the result must be zero where nobody is there to pay.
double StockPosting::reduceSupplierDue(StockChange& change, const QString& supplier, double amount) const {
    const QString name = trimmedLower(supplier);
    if (amount <= kNoMoney || name.isEmpty()) return 0;

    std::vector<StoredInvoice> open;
    // Names match regardless of case and outer spaces: " ASHA traders" and "asha traders " are one
    // supplier. Settled invoices are passed over.
    for (StoredInvoice& stored : change.purchaseInvoices())
        if (stored.invoice.dueAmount > kNoMoney && trimmedLower(stored.invoice.supplierName) == name)
            open.push_back(std::move(stored));
    // Invoices of the same date keep the order in which they came.
    std::stable_sort(open.begin(), open.end(), [](const StoredInvoice& a, const StoredInvoice& b) {
        return a.invoice.dateMs < b.invoice.dateMs;
    });

    double left = amount;
    // With 500 to take from dues of 300 and 400, the first goes to 0 and the second to 200. What
    // leaves the due is added to the paid amount, so their sum stays the same, and invoices not
    // reached are not staged.
    for (StoredInvoice& stored : open) {
        if (left <= kNoMoney) break;
        const double take = std::min(left, stored.invoice.dueAmount);
        stored.invoice.dueAmount = std::max(0.0, stored.invoice.dueAmount - take);
        stored.invoice.paidAmount += take;
        change.putPurchaseInvoice(stored);
        left -= take;
    }
    return left > kNoMoney ? left : 0;
}

}  // namespace morvane
