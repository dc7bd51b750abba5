/*
 * Decides from a cell's column title and text whether it is an amount to group, and returns other
 * cells untouched.
 */
#include "features/order/domain/reports/report_cell_text.h"

#include <QRegularExpression>
#include <QSet>

#include "core/utils/money_text.h"

namespace morvane {

bool isCodeColumn(const QString& column) {
    // Titles match whole and by case: "Invoice" is a code, while "Invoices" is not listed.
    static const QSet<QString> kCodes = {
        "Invoice", "Mobile",   "HSN/SAC",    "GSTIN",   "Ref",    "Ref No",   "Bill",
        "Barcode", "Batch",    "Table",      "Order",   "KOT",    "Estimate", "Token",
        "Party",   "Customer", "Supplier",   "Product", "Item",   "Title",    "Detail",
        "Note",    "Notes",    "Particular", "Section", "Source", "Person",   "Waiter"};
    return kCodes.contains(column);
}

bool isAmountCell(QStringView cell) {
    static const QRegularExpression kAmount(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    return kAmount.match(cell).hasMatch();
}

QString shownReportCell(const QString& column, const QString& cell) {
    // The column is asked first, because a bill number such as "1234567.89" also has an amount's
    // form.
    if (isCodeColumn(column) || !isAmountCell(cell)) return cell;
    return groupedDecimalText(cell);
}

}  // namespace morvane
