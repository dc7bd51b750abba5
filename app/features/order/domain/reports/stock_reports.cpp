// Stock reports.
#include "features/order/domain/reports/stock_reports.h"

#include <QHash>

#include <array>
#include <cmath>

#include "core/billing/qty.h"

namespace morvane::reports {

using namespace report_rules;

// Builds one row per product that passes the category and product filters, lowest stock first.
// Value comes from the product's lots where it has any with quantity, and from stock times
// valuation cost otherwise. The filters' date range plays no part, since this is stock as it
// stands.
ReportResult stockReport(const QList<Product>& products, const QList<StockLot>& lots, const ReportFilters& filters) {
    std::vector<const Product*> picked;
    for (const Product& product : products) {
        if (filters.hasCategory() && product.category != *filters.category) continue;
        if (filters.productId && product.id != *filters.productId) continue;
        picked.push_back(&product);
    }
    // Sorts pointers into the caller's list, so no product is copied and the list must stay
    // unchanged during the call. Negative stock comes before zero; products with equal stock have
    // no guaranteed order among themselves.
    std::sort(picked.begin(), picked.end(), [](const Product* a, const Product* b) { return a->stock < b->stock; });
    // The value of lots bought at different costs is their own, not the average's.
    QHash<QString, double> lotValue;
    // Adds up each product's lots at their own cost: 10 at 5 and 5 at 8 make 90. A product whose
    // lots are all used up gets no entry at all, which is what sends it to the fallback below.
    for (const StockLot& lot : lots)
        if (lot.qty > kQtyPresent) lotValue[lot.productId] += lot.qty * lot.unitCost;

    ReportResult result{.type = ReportType::stock,
                        .columns = {"Product", "Category", "Barcode", "Stock", "Cost", "Value", "Reorder", "Status"}};
    int lowOrOut = 0;
    double total = 0;
    for (const Product* product : picked) {
        // A lookup that does not insert, so a product without lots stays distinct from one whose
        // lots are worth 0.
        const auto filed = lotValue.constFind(product->id);
        const double value = filed != lotValue.cend() ? *filed : product->stock * product->valuationCost();
        // The cost shown is the average that the value implies: 90 over a stock of 15 shows 6.
        // Near zero stock the division would blow up or fail, so the product's own valuation cost
        // is shown instead.
        const double cost = std::fabs(product->stock) > 0.0001 ? value / product->stock : product->valuationCost();
        QString status = QStringLiteral("Out");
        // Zero and negative stock stay "Out"; the low-stock test is asked only when something is
        // on hand.
        if (product->stock > 0) status = product->isLowStock() ? QStringLiteral("Low") : QStringLiteral("OK");
        if (status != QLatin1String("OK")) ++lowOrOut;
        total += value;
        result.rows.append({product->name, product->category, product->barcode,
                            Qty::formatWithUnit(product->unit, product->stock), money(cost), money(value),
                            QString::number(product->reorderLevel), status});
    }
    result.summary.set("Products", count(result.rows.size()));
    result.summary.set("Low / Out", count(lowOrOut));
    result.summary.set("Stock Value", money(total));
    return result;
}

// Lists the period's movements, newest first, with the previous and new stock as each movement
// recorded them; nothing is recomputed from the current stock. `now` serves only to resolve the
// filters' date range.
ReportResult stockMovementReport(const QList<StockMovement>& movements, const ReportFilters& filters,
                                 const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    MovementRefs picked;
    for (const StockMovement& movement : movements) {
        // Dropping `unknown` here also protects the label lookup below: `labels` has exactly as
        // many entries as the value of `unknown`, so that kind would index past its end. A new
        // kind must therefore be numbered before `unknown`.
        if (movement.type == StockMovementType::unknown || !inPeriod(movement.createdAt, period)) continue;
        if (filters.productId && movement.productId != *filters.productId) continue;
        picked.push_back(&movement);
    }
    sortNewestFirst(picked, [](const StockMovement* movement) -> const QDateTime& { return movement->createdAt; });
    ReportResult result{.type = ReportType::stockMovement,
                        .columns = {"Date", "Product", "Type", "Qty", "Prev", "New", "Cost", "Supplier", "Ref",
                                    "Note"}};
    int wastage = 0, damage = 0, adjustment = 0, returns = 0;
    // One text per kind, shared by its rows.
    std::array<QString, std::size_t(StockMovementType::unknown)> labels;
    for (std::size_t kind = 0; kind < labels.size(); ++kind)
        labels[kind] = stockMovementTypeLabel(static_cast<StockMovementType>(kind));
    for (const StockMovement* movement : picked) {
        // Sale returns and purchase returns share one counter. Kinds that reach the default still
        // get a row and count in "Entries", so the four counters need not add up to it.
        switch (movement->type) {
        case StockMovementType::wastage: ++wastage; break;
        case StockMovementType::damage: ++damage; break;
        case StockMovementType::adjustment: ++adjustment; break;
        case StockMovementType::saleReturn:
        case StockMovementType::purchaseReturn: ++returns; break;
        default: break;
        }
        result.rows.append({dt(movement->createdAt), movement->productName, labels[std::size_t(movement->type)],
                            plainNumber(movement->quantity), plainNumber(movement->previousStock),
                            plainNumber(movement->newStock), money(movement->unitCost), orDash(movement->supplier),
                            orDash(movement->referenceNo), orDash(movement->note)});
    }
    result.summary.set("Entries", count(result.rows.size()));
    result.summary.set("Wastage", count(wastage));
    result.summary.set("Damage", count(damage));
    result.summary.set("Adjustment", count(adjustment));
    result.summary.set("Returns", count(returns));
    return result;
}

// Lists the products that are out or low, in the order `catalog` hands them over, after it has
// applied the filters.
ReportResult lowStockReport(const QList<Product>& products, const ReportFilters& filters) {
    ReportResult result{.type = ReportType::lowStock,
                        .columns = {"Product", "Category", "Stock", "Unit", "Reorder", "Status"}};
    int out = 0, low = 0;
    for (const Product* product : catalog(products, filters)) {
        // Stock of zero or below puts a product on the list whatever `isLowStock()` answers, so
        // one that the low-stock test does not report still shows up when it runs out.
        const bool isOut = product->stock <= 0;
        const bool isLow = product->isLowStock();
        if (!isOut && !isLow) continue;
        // A bool adds 1 or 0, so each flag feeds its own counter independently of the status text
        // in the row.
        out += isOut;
        low += isLow;
        result.rows.append({product->name, product->category, Qty::format(product->stock, product->unit),
                            product->unit, QString::number(product->effectiveReorderLevel()),
                            product->stock > 0 ? QStringLiteral("Low") : QStringLiteral("Out")});
    }
    result.summary.set("Items", count(result.rows.size()));
    result.summary.set("Out", count(out));
    result.summary.set("Low", count(low));
    return result;
}

// Lists the lots that have expired or are near expiry, in the order of `StockLot::compareFefo`.
// Products are needed only for their name and unit.
ReportResult expiryReport(const QList<Product>& products, const QList<StockLot>& lots, const QDateTime& now) {
    QHash<QString, const Product*> byId;
    // Indexes products by id so that each lot finds its own without a scan. Should an id occur
    // twice, the later product replaces the earlier.
    for (const Product& product : products) byId.insert(product.id, &product);
    std::vector<const StockLot*> picked;
    // Lots without an expiry are dropped first; the loop below dereferences `expiry` unchecked and
    // relies on it.
    for (const StockLot& lot : lots)
        if (lot.expiry && (lot.isExpired(now) || lot.isNearExpiry(now))) picked.push_back(&lot);
    std::sort(picked.begin(), picked.end(),
              [](const StockLot* a, const StockLot* b) { return StockLot::compareFefo(*a, *b) < 0; });

    ReportResult result{.type = ReportType::expiry, .columns = {"Product", "Batch", "Expiry", "Days", "Qty"}};
    for (const StockLot* lot : picked) {
        // Null when the lot's product is not in the list. The lot is still reported, under its
        // product id and with "pcs" as the unit.
        const Product* product = byId.value(lot->productId, nullptr);
        // Whole days only: 36 hours ahead gives 1 and 36 hours past gives -1, while 12 hours
        // either way both give 0. A 0 therefore does not tell whether the lot has already expired.
        const qint64 days = now.msecsTo(*lot->expiry) / 86'400'000;  // toward zero
        result.rows.append({product ? product->name : lot->productId,
                            lot->batchNo.isEmpty() ? QStringLiteral("OPEN") : lot->batchNo, d(*lot->expiry),
                            QString::number(days),
                            Qty::format(lot->qty, product ? product->unit : QStringLiteral("pcs"))});
    }
    result.summary.set("Lots", count(result.rows.size()));
    // Fixed text, not derived from the selection: the real window is whatever `isNearExpiry`
    // applies, so the two have to be changed together.
    result.summary.set("Window", "Expired + next 30 days");
    return result;
}

// Writes one row per product from `catalog`, without any further selection, so "Items" is the size
// of the filtered catalogue.
ReportResult itemDetailsReport(const QList<Product>& products, const ReportFilters& filters) {
    ReportResult result{.type = ReportType::itemDetails,
                        .columns = {"Product", "SKU", "Barcode", "Category", "Unit", "Price", "MRP", "Purchase",
                                    "Stock"}};
    for (const Product* product : catalog(products, filters))
        result.rows.append({product->name, orDash(product->sku), orDash(product->barcode), product->category,
                            product->unit, money(product->price), money(product->mrp), money(product->purchasePrice),
                            Qty::format(product->stock, product->unit)});
    result.summary.set("Items", count(result.rows.size()));
    return result;
}

ReportResult barcodeFileReport(const QList<Product>& products, const ReportFilters& filters) {
    ReportResult result{.type = ReportType::barcodeFile, .columns = {"Product", "Barcode", "Price", "MRP", "Unit"}};
    for (const Product* product : catalog(products, filters)) {
        // Trimming is only for the test: a barcode made of spaces counts as missing, while a real
        // one is written out exactly as stored. "Barcodes" counts the rows left after this.
        if (product->barcode.trimmed().isEmpty()) continue;
        result.rows.append(
            {product->name, product->barcode, money(product->price), money(product->mrp), product->unit});
    }
    result.summary.set("Barcodes", count(result.rows.size()));
    return result;
}

}  // namespace morvane::reports
