// Which QR orders a table's bill covered, as the server must learn of them.
#include "features/restaurant/domain/qr_table_bills.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The defaults make an order that is new and whose visit has no status, which counts as open.
QrOrder guest(std::int64_t id, std::int64_t visit, QString status = QStringLiteral("new"),
              QString visitStatus = QString()) {
    return {.id = id, .status = std::move(status), .sessionId = visit, .sessionStatus = std::move(visitStatus)};
}

TableSession session(TableSessionStatus status, std::optional<QString> billNo, QStringList lineIds) {
    TableSession s{.status = status, .billNo = std::move(billNo)};
    for (const QString& id : lineIds) s.lines.append({.lineId = id});
    return s;
}

// Every case bills one session against the same seven orders. Orders 28, 27 and 25 must never be
// reported: one is done, one belongs to a closed visit and one is rejected.
TEST(QrTableBillsTest, ABillReportsItsOpenOrdersByVisit) {
    const QList<QrOrder> orders = {guest(31, 7),           guest(30, 7, "accepted"), guest(29, 0),
                                   guest(28, 7, "done"),   guest(27, 8, "new", "closed"), guest(26, 9),
                                   guest(25, 9, "rejected")};
    struct Case {
        const char* what;
        TableSession session;
        QList<QrTableBill> expected;
    };
    // In the first case visit 7 gets orders 30 and 31 sorted, with 31 named once despite its two
    // lines, visit 9 gets 26, and 29, which has no visit, comes last on its own. The bill number
    // loses its blanks. In the last case "qr-x-0" has no order number and "q-31-0" lacks the "qr-"
    // prefix, so neither leads to an order.
    const Case cases[] = {
        {"a billed table",
         session(TableSessionStatus::billed, " INV-5 ", {"qr-31-0", "qr-31-1", "qr-30-0", "qr-29-0", "qr-26-2", "tea"}),
         {{.visitId = 7, .billNo = "INV-5", .orderIds = {30, 31}},
          {.visitId = 9, .billNo = "INV-5", .orderIds = {26}},
          {.billNo = "INV-5", .orderIds = {29}}}},
        {"a closed table", session(TableSessionStatus::closed, "INV-6", {"qr-29-0"}),
         {{.billNo = "INV-6", .orderIds = {29}}}},
        {"orders the server closed already", session(TableSessionStatus::billed, "INV-7", {"qr-28-0", "qr-27-0", "qr-25-0"}),
         {}},
        {"an open table", session(TableSessionStatus::open, "INV-8", {"qr-31-0"}), {}},
        {"a cancelled table", session(TableSessionStatus::cancelled, "INV-8", {"qr-31-0"}), {}},
        {"no bill number", session(TableSessionStatus::billed, std::nullopt, {"qr-31-0"}), {}},
        {"no QR line", session(TableSessionStatus::billed, "INV-9", {"qr-x-0", "q-31-0"}), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(qrOrdersBilledAtTables({c.session}, orders), c.expected) << c.what;
}

}  // namespace
}  // namespace morvane
