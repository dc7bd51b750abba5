// The purchase history's filter and cards: searches of any case over number, supplier, mode and
// notes, the period bounds at midnight and the month's turn, and the due or paid line.
#include "features/purchase/domain/purchase_history_filter.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The morning of the first of a month, so an invoice from 23:59 the evening before falls outside
// both "today" and "month".
const QDateTime kNow(QDate(2026, 6, 1), QTime(10, 0));

PurchaseInvoice invoiceOf(const char* no, QDateTime date, const char* notes = "", const char* mode = "cash") {
    return {.id = no, .invoiceNo = no, .supplierName = "Metro Traders", .date = date, .paymentMode = mode, .notes = notes};
}

TEST(PurchaseHistoryFilter, QueriesAndPeriodsKeepTheLoadedOrder) {
    PurchaseHistoryFilter filter;
    filter.setInvoices({invoiceOf("P-3", kNow, "", "upi"), invoiceOf("P-2", QDateTime(QDate(2026, 5, 31), QTime(23, 59))),
                        invoiceOf("P-1", QDateTime(QDate(2026, 5, 2), QTime(0, 0)), "damaged cartons")});
    struct Case {
        const char* query;
        const char* period;
        std::vector<int> shown;
    };
    // "p-2" within the month finds nothing because the query and the period must both hold.
    // "traders\ncash" finds nothing because each field is searched by itself, and a match cannot
    // run from the supplier's name into the payment mode.
    const Case cases[] = {
        {"", "all", {0, 1, 2}},       {"   ", "all", {0, 1, 2}}, {"CASH", "all", {1, 2}},
        {"cartons", "all", {2}},      {"metro", "all", {0, 1, 2}}, {"", "today", {0}},
        {"", "month", {0}},           {"p-2", "month", {}},       {"upi", "today", {0}},
        {"traders\ncash", "all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.query << "\" " << c.period);
        EXPECT_EQ(filter.visible(c.query, c.period, kNow), c.shown);
    }
}

TEST(PurchaseHistoryFilter, ACardSaysWhatIsDueInWholeRupeesOrPaid) {
    PurchaseInvoice invoice = invoiceOf("P-9", QDateTime(QDate(2026, 3, 7), QTime(0, 0)), "", "credit");
    invoice.lines = {{.productId = "rice", .qty = 1, .unitCost = 1250}};
    // The subtotal is set by hand because the card shows the stored figure and does not add up the
    // lines.
    invoice.subtotal = 1250;
    // 0.009 is exactly the due threshold and still counts as paid. 0.01 is just above it, so it is
    // due, yet it shows as 0 in whole rupees. 12.5 rounds up to 13.
    const std::pair<double, const char*> cases[] = {{0.009, "Paid"}, {0.01, "Due \u20b90"}, {12.5, "Due \u20b913"}};
    for (const auto& [due, status] : cases) {
        invoice.dueAmount = due;
        const CardRow card = purchaseInvoiceCard(invoice);
        EXPECT_EQ(card.status, QString::fromUtf8(status));
        EXPECT_EQ(card.title, QStringLiteral("P-9"));
        EXPECT_EQ(card.line1, QStringLiteral("Metro Traders \u00b7 07 Mar 2026"));
        EXPECT_EQ(card.line2, QStringLiteral("1 item \u00b7 CREDIT"));
        EXPECT_EQ(card.amount, QStringLiteral("\u20b91,250.00"));
    }
}

}  // namespace
}  // namespace morvane
