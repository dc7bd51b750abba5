// The catalogue and its stock: stock on hand and its value, the stock ledger, low stock, expiring
// lots, the item master and the barcode list.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/inventory/domain/stock_lot.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

ReportResult stockReport(const QList<Product>& products, const QList<StockLot>& lots, const ReportFilters& filters);
ReportResult stockMovementReport(const QList<StockMovement>& movements, const ReportFilters& filters,
                                 const QDateTime& now);
ReportResult lowStockReport(const QList<Product>& products, const ReportFilters& filters);
ReportResult expiryReport(const QList<Product>& products, const QList<StockLot>& lots, const QDateTime& now);
ReportResult itemDetailsReport(const QList<Product>& products, const ReportFilters& filters);
ReportResult barcodeFileReport(const QList<Product>& products, const ReportFilters& filters);

}  // namespace morvane::reports
