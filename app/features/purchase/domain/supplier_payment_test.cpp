// Two counters paying in the same millisecond once shared a payment id and overwrote each other.
#include "features/purchase/domain/supplier_payment.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QUuid>

namespace morvane {
namespace {

TEST(SupplierPayment, NewIdsAreDistinctVersion4UuidsWithoutBraces) {
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString id = SupplierPayment::newId();
        const QUuid uuid(id);
        EXPECT_FALSE(id.startsWith('{'));
        EXPECT_EQ(uuid.version(), QUuid::Random) << id.toStdString();
        EXPECT_EQ(uuid.variant(), QUuid::DCE) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100);
}

}  // namespace
}  // namespace morvane
