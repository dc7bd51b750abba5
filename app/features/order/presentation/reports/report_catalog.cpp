/*
 * Answers what the Reports screen shows for a category or a report from one constant table, built
 * on first use. Lookups by category index the table directly, so its order must match the
 * ReportCategory enum; lookups by report type walk the groups and their cards until one matches.
 * Accent colours are kept apart in a switch, so a new report type needs both a card in the table
 * and a colour there. Labels and titles come back in English as written here, not translated.
 */
#include "features/order/presentation/reports/report_catalog.h"

#include <array>

#include "core/theme/app_palette.h"

namespace morvane {

namespace {

using T = ReportType;

// The place of a Group in the table, not its category field, decides which category groupOf()
// finds it for, so the two must agree.
struct Group {
    ReportCategory category;
    QString label;
    QList<ReportCard> cards;
};

// The table is a function-local static: it is built once, at the first call, and stays in place
// until the program ends, which lets cardsOf() hand out references into it.
const std::array<Group, 8>& groups() {
    // Groups stand in the order of the enum's values: gst is 6, so it is the seventh entry. The
    // size is fixed at 8, so a ninth group does not compile until it is raised, while a missing
    // one would leave an empty group at the end that counts as sales, the enum's zero value.
    static const std::array<Group, 8> all = {{
        {ReportCategory::sales,
         QStringLiteral("Sales"),
         {{T::sales, "Sales", "Sales Report"},
          {T::dayBook, "Day book", "Day Book"},
          {T::dayEnd, "Day end", "Day End Report"},
          {T::itemSales, "Items", "Item Sales Report"},
          {T::categorySales, "Category", "Category Sales Report"},
          {T::saleReturn, "Returns", "Sale Return Report"},
          {T::customer, "Customer", "Customer Report"},
          {T::pendingInvoices, "Pending", "Pending Invoices"},
          {T::waiterSales, "Staff", "Staff-wise Sales Report"},
          {T::salePersonSales, "Sale person", "Sale Person Wise Sale"},
          {T::estimate, "Estimate", "Estimate Report"},
          {T::orderReport, "Orders", "Order Report"},
          {T::itemOrder, "Item order", "Item Order Report"},
          {T::cutoffDay, "Cut-off", "Cut Off Day"}}},
        {ReportCategory::profit,
         QStringLiteral("Profit"),
         {{T::profitLoss, "P&L", "Profit & Loss Summary"},
          {T::itemProfit, "Item P&L", "Item Profit Report"},
          {T::saleWiseProfit, "Bill profit", "Sale Wise Profit and Loss"}}},
        {ReportCategory::inventory,
         QStringLiteral("Inventory"),
         {{T::stock, "Stock", "Stock Report"},
          {T::lowStock, "Low stock", "Low Stock Report"},
          {T::itemDetails, "Item list", "Item Details"},
          {T::barcodeFile, "Barcodes", "Barcode File"},
          {T::stockMovement, "Movement", "Stock Movement Report"},
          {T::expiry, "Expiry", "Expiry Report"}}},
        {ReportCategory::purchase,
         QStringLiteral("Purchase"),
         {{T::purchase, "Purchase", "Purchase Report"},
          {T::purchaseReturn, "Buy return", "Purchase Return Report"},
          {T::supplierDues, "Supplier dues", "Supplier Dues"}}},
        {ReportCategory::payments,
         QStringLiteral("Payments"),
         {{T::payment, "Payment", "Payment Report"},
          {T::collections, "Collections", "Collections Report"},
          {T::partyLedger, "Ledger", "Party Ledger"},
          {T::moneyIn, "Money in", "Money In"},
          {T::moneyOut, "Money out", "Money Out"},
          {T::partyBalance, "Receivable", "Party Receivable Payable"},
          {T::salePersonMoneyIn, "Person cash", "Sale Person Wise Money In"}}},
        {ReportCategory::expenses,
         QStringLiteral("Expenses"),
         {{T::expense, "Expense", "Expense Report"}, {T::expenseCategory, "By category", "Expense by Category"}}},
        {ReportCategory::gst,
         QStringLiteral("GST"),
         {{T::gst, "GST", "Tax (GST) Report"},
          {T::hsnSummary, "HSN", "HSN Summary Report"},
          {T::gstr1, "GSTR-1", "GSTR-1"},
          {T::gstr2, "GSTR-2", "GSTR-2"},
          {T::gstr3b, "GSTR-3B", "GSTR-3B"}}},
        {ReportCategory::restaurant,
         QStringLiteral("Restaurant"),
         {{T::runningOrders, "Running", "Running Orders Report"},
          {T::tableOccupancy, "Occupancy", "Table Occupancy Report"},
          {T::tableUsage, "Tables", "Table Usage Report"},
          {T::avgDiningTime, "Dine time", "Average Dining Time"},
          {T::kotHistory, "KOT", "KOT History Report"}}},
    }};
    return all;
}

// Takes the value as an index with no range check, so only the named categories may be passed;
// purchase, value 3, gives the fourth group.
const Group& groupOf(ReportCategory category) { return groups()[std::size_t(category)]; }

}  // namespace

// Follows the order of the table, which is that of the enum too.
QList<ReportCategory> ReportCatalog::allCategories() {
    QList<ReportCategory> all;
    for (const Group& group : groups()) all.append(group.category);
    return all;
}

QString ReportCatalog::categoryLabel(ReportCategory category) { return groupOf(category).label; }

const QList<ReportCard>& ReportCatalog::cardsOf(ReportCategory category) { return groupOf(category).cards; }

// Takes the first card of that type: expiry is looked for in sales and profit and then found in
// inventory. A type should have one card, since a second in a later group would never be reached
// here.
ReportCategory ReportCatalog::categoryOf(ReportType type) {
    for (const Group& group : groups())
        for (const ReportCard& card : group.cards)
            if (card.type == type) return group.category;
    // A type with no card counts as sales.
    return ReportCategory::sales;
}

QString ReportCatalog::title(ReportType type) {
    for (const Group& group : groups())
        for (const ReportCard& card : group.cards)
            if (card.type == type) return card.title;
    // A type with no card has an empty title.
    return {};
}

// The switch has no default, so a compiler that checks enum switches can point out a type left
// without a colour.
QColor ReportCatalog::accentColor(ReportType type) {
    switch (type) {
    case T::sales: return AppPalette::primary();
    case T::runningOrders: return AppPalette::primaryDark();
    case T::purchase:
    case T::supplierDues: return QColor(0xEF, 0x6C, 0x00);
    case T::tableOccupancy:
    case T::partyBalance: return QColor(0x5E, 0x35, 0xB1);
    case T::waiterSales:
    case T::salePersonSales: return QColor(0x00, 0x83, 0x8F);
    case T::tableUsage:
    case T::collections:
    case T::itemDetails:
    // The one-number constructor reads 0xRRGGBB and gives an opaque colour, so this is red 0x39,
    // green 0x49, blue 0xAB.
    case T::salePersonMoneyIn: return QColor(0x3949AB);
    case T::purchaseReturn:
    case T::moneyOut: return QColor(0xC6, 0x28, 0x28);
    case T::barcodeFile:
    case T::gstr2: return QColor(0x45, 0x5A, 0x64);
    case T::moneyIn:
    case T::saleWiseProfit: return QColor(0x2E, 0x7D, 0x32);
    case T::dayEnd:
    case T::cutoffDay: return QColor(0x28, 0x35, 0x93);
    case T::itemSales: return QColor(0x00, 0x79, 0x6B);
    case T::categorySales: return QColor(0x6A, 0x1B, 0x9A);
    case T::payment: return QColor(0x15, 0x65, 0xC0);
    case T::customer: return QColor(0xAD, 0x14, 0x57);
    case T::stock: return QColor(0x4E, 0x34, 0x2E);
    case T::expense: return QColor(0xD8, 0x43, 0x15);
    case T::gst: return QColor(0x02, 0x77, 0xBD);
    case T::profitLoss: return QColor(0x1B, 0x5E, 0x20);
    case T::avgDiningTime: return QColor(0x6D, 0x4C, 0x41);
    case T::kotHistory: return QColor(0x79, 0x55, 0x48);
    case T::hsnSummary: return QColor(0x01, 0x57, 0x9B);
    case T::stockMovement: return QColor(0x00, 0x69, 0x5C);
    case T::itemProfit: return QColor(0x33, 0x69, 0x1E);
    case T::expiry: return QColor(0xBF, 0x36, 0x0C);
    case T::dayBook: return QColor(0x37, 0x47, 0x4F);
    case T::saleReturn: return QColor(0xB7, 0x1C, 0x1C);
    case T::expenseCategory: return QColor(0xE6, 0x51, 0x00);
    case T::partyLedger: return QColor(0x0D, 0x47, 0xA1);
    case T::pendingInvoices: return QColor(0xF5, 0x7F, 0x17);
    case T::lowStock: return QColor(0xFF, 0x8F, 0x00);
    case T::gstr3b: return QColor(0x00, 0x60, 0x64);
    case T::gstr1: return QColor(0x1A, 0x23, 0x7E);
    case T::estimate: return QColor(0x8E, 0x24, 0xAA);
    case T::orderReport: return QColor(0x30, 0x3F, 0x9F);
    case T::itemOrder: return QColor(0x51, 0x2D, 0xA8);
    }
    // Reached by a value no case names; without it the function would end with nothing returned.
    return AppPalette::primary();
}

}  // namespace morvane
