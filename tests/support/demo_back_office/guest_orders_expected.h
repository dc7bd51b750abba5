// What a shop's list of QR orders holds after the guests' four orders that the demo's and the
// back-office server's tests both place: three at table 5 in Asha's visit, newest first, the
// third from Ravi's mobile, and one at table 7 in a visit of its own.
#pragma once

#include <gtest/gtest.h>

#include <QList>

#include "features/restaurant/domain/qr_order.h"

namespace morvane::test {

inline void expectTheGuestsFourOrders(const QList<QrOrder>& orders) {
    ASSERT_EQ(orders.size(), 4);
    const QrOrder& first = orders[3];
    EXPECT_EQ(first.customerMobile, "9876543210");
    EXPECT_EQ(first.total, 40);
    ASSERT_EQ(first.items.size(), 1);
    EXPECT_EQ(first.items[0].id, "tea");
    EXPECT_EQ(first.items[0].qty, 2);
    EXPECT_EQ(orders[2].total, 90.5);
    for (const QrOrder& atFive : {orders[1], orders[2], orders[3]}) {
        EXPECT_EQ(atFive.sessionId, first.sessionId);
        EXPECT_EQ(atFive.sessionCustomerName, "Asha");
        EXPECT_TRUE(atFive.guestMismatch) << "Ravi's mobile joined the visit";
    }
    EXPECT_NE(orders[0].sessionId, first.sessionId);
    EXPECT_FALSE(orders[0].guestMismatch);
}

}  // namespace morvane::test
