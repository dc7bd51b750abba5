// The reports the shop can read from its own data. The order is the dispatch key: never reorder.
#pragma once

#include <cstddef>

namespace morvane {

enum class ReportType {
    sales,
    itemSales,
    categorySales,
    payment,
    customer,
    stock,
    purchase,
    expense,
    gst,
    profitLoss,
    runningOrders,
    tableOccupancy,
    waiterSales,
    tableUsage,
    avgDiningTime,
    kotHistory,
    hsnSummary,
    stockMovement,
    collections,
    itemProfit,
    supplierDues,
    expiry,
    dayBook,
    saleReturn,
    purchaseReturn,
    expenseCategory,
    partyLedger,
    pendingInvoices,
    lowStock,
    itemDetails,
    barcodeFile,
    dayEnd,
    gstr3b,
    gstr1,
    gstr2,
    moneyIn,
    moneyOut,
    partyBalance,
    salePersonSales,
    salePersonMoneyIn,
    saleWiseProfit,
    estimate,
    orderReport,
    itemOrder,
    cutoffDay,
};

inline constexpr std::size_t kReportTypeCount = static_cast<std::size_t>(ReportType::cutoffDay) + 1;

}  // namespace morvane
