// The lock a push takes on its shop's changes, on PostgreSQL, where several server processes
// write one shop at once: pushes take turns on it, and nothing else of the shop waits for it.
#include <gtest/gtest.h>

#include "server/numbers/bill_numbers.h"
#include "server/storage/postgres_connection.h"
#include "server/sync/sync_push.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using testing::Backend;
using testing::ServerRig;

class ShopChangesLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.signUp("9876543210");
        holder.beginWrite();
        shopId = holder.exec("SELECT id FROM shops").at(0).integer(0);
        const SqlStatement lock = lockShopChangesQuery(SqlDialect::postgres, shopId);
        holder.exec(lock.sql, lock.params);
        // A wait for the holder's commit, which never comes while the test runs, fails at once.
        other.execScript("SET lock_timeout = '200ms'");
        other.beginWrite();
    }
    void TearDown() override {
        other.rollback();
        holder.rollback();
    }

    ServerRig rig{Backend::postgres};
    PostgresConnection holder{rig.database().url().target};  // a push, between its lock and its commit
    PostgresConnection other{rig.database().url().target};   // another server process's call
    std::int64_t shopId = 0;
};

TEST_F(ShopChangesLockTest, ABillNumberOfTheShopIsNotHeldUpByAPushUnderWay) {
    // The number's row names the shop, whose key PostgreSQL checks under a share lock of it.
    EXPECT_EQ(takeBillNumber(other, shopId, "25-26", rig.nowMs()), "INV/25-26/0001");
}

TEST_F(ShopChangesLockTest, AnotherPushOfTheShopWaitsForIt) {
    const SqlStatement lock = lockShopChangesQuery(SqlDialect::postgres, shopId);
    try {
        other.exec(lock.sql, lock.params);
        FAIL() << "two pushes of one shop held its lock at once";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.kind(), SqlError::Kind::retry) << error.what();
    }
}

}  // namespace
}  // namespace morvane::server
