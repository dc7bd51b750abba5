/*
 * Runs the program's sync exchange against the demo server's accounts, bill numbers and sync
 * routes, all served on one fake server. The fixture signs in once and keeps the token; a restart
 * rebuilds the three server objects from their files in a temporary folder, while the counter's
 * own boxes and stamps stay as they were. Tests store records on the counter, push, usually
 * restart, and then check what a pull or a new bill number brings back.
 */
#include "tests/support/demo_back_office/demo_sync.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/order/data/bill_model.h"
#include "features/order/data/invoice_number_api.h"
#include "features/product/data/product_model.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

using test::finish;

// The program's own sync exchange against the demo server's routes.
class DemoSyncTest : public ::testing::Test {
protected:
    // The routes have to be served before the login, which goes through them. The session is also
    // saved for the whole program, so that a refused call has something to sign out.
    DemoSyncTest() {
        restart();
        const LoginResult session =
            finish(AuthApi(HttpClient()).login(m_accounts->credentials().username, m_accounts->credentials().password));
        AuthSession::instance().save(session.token, session.user);
        m_token = session.token;
    }

    // A new server process over the same files.
    void restart() {
        // Torn down in reverse order of building, since the sync was built with the numbers and
        // accounts, and the numbers with the accounts. All three are gone before new ones are
        // made, so what those know comes from the files.
        m_sync.reset();
        m_numbers.reset();
        m_accounts.reset();
        const auto quiet = [](const QString&) {};
        const QString stateFile = m_folder.filePath(QStringLiteral("state.json"));
        m_accounts = std::make_unique<demo::DemoShop>(stateFile, quiet);
        m_numbers = std::make_unique<demo::DemoInvoiceNumbers>(stateFile, *m_accounts, [this] { return m_today; });
        m_sync = std::make_unique<demo::DemoSync>(m_folder.filePath(QStringLiteral("sync.json")), *m_accounts,
                                                  *m_numbers, quiet, [this] { return m_serverMs; });
        m_accounts->serveOn(shop.server);
        m_numbers->serveOn(shop.server);
        m_sync->serveOn(shop.server);
    }

    // Declared first and so destroyed last, after the server objects that serve on it.
    test::SyncTestShop shop;
    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> m_accounts;
    std::unique_ptr<demo::DemoInvoiceNumbers> m_numbers;
    std::unique_ptr<demo::DemoSync> m_sync;
    QDate m_today{2026, 12, 16};
    // Far from the 1'000 or 2'000 the tests set on the counter's clock, so a time taken from the
    // wrong clock is noticed.
    std::int64_t m_serverMs = 50'000;
    QString m_token;
};

TEST_F(DemoSyncTest, WhatACounterPushedComesBackAfterARestartPictureAndAll) {
    const QString photo = shop.pictures.write("product_images/tea.png", test::pictureBytes({12, 12}, "png"));
    shop.storeProduct({.id = "p1", .name = "Tea", .price = 10, .stock = 4, .imagePath = photo}, 500);
    shop.clock.setNowMs(1'000);
    const SyncResult pushed = finish(shop.exchange.push(m_token, true));
    ASSERT_TRUE(pushed.ok) << pushed.message.toStdString();
    EXPECT_EQ(shop.meta.docVersion("product", "p1"), 2);  // the record, then its photo

    restart();
    // Emptied so that the product found below can only have come from the server.
    StowboxDatabase::productBox().clear();
    const SyncResult pulled = finish(shop.exchange.pull(m_token, {.sinceMsOverride = 0}));
    ASSERT_TRUE(pulled.ok) << pulled.message.toStdString();
    const std::optional<Product> back = shop.product("p1");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Tea");
    EXPECT_EQ(back->stock, 4);
    ASSERT_TRUE(back->imagePath);
    EXPECT_NE(*back->imagePath, photo);  // fetched anew from the server
    EXPECT_TRUE(QFileInfo::exists(*back->imagePath));
    // The last sync is noted in the server's time, 50'000, not the counter's 1'000.
    EXPECT_EQ(shop.meta.lastSyncMs(), m_serverMs);
}

TEST_F(DemoSyncTest, ALotsTombstoneOutlivesARestartAndRemovesTheLotFromACounterThatHoldsIt) {
    stowbox::Box<StockLotModel> lots = StowboxDatabase::stockLotBox();
    auto lot = std::make_shared<StockLotModel>();
    lot->id = "l1";
    lot->productId = "p1";
    lot->qty = 3;
    lots.put(stowbox::Key("l1"), lot);
    shop.meta.touch("stock_lot", "l1", {.atMs = 500});
    shop.clock.setNowMs(1'000);
    ASSERT_TRUE(finish(shop.exchange.push(m_token, true)).ok);
    lots.deleteKey(stowbox::Key("l1"));
    // Later than the lot's stamp of 500, so the deletion is the newer change, and before the
    // counter's clock of 2'000.
    shop.meta.markDeleted("stock_lot", "l1", 1'500);
    shop.clock.setNowMs(2'000);
    ASSERT_TRUE(finish(shop.exchange.push(m_token, true)).ok);

    restart();
    // A counter that still holds the lot as it was first sent.
    lots.put(stowbox::Key("l1"), lot);
    // Puts the stamp back from the deletion's 1'500 to 500; otherwise this counter would look as
    // if it already knew of the deletion.
    shop.meta.putStamps("stock_lot", {{"l1", 500}});
    const SyncResult pulled = finish(shop.exchange.pull(m_token, {.sinceMsOverride = 0}));
    ASSERT_TRUE(pulled.ok) << pulled.message.toStdString();
    EXPECT_FALSE(lots.containsKey(stowbox::Key("l1")));
    // The counter takes over the time of the deletion itself, not that of the pull.
    EXPECT_EQ(shop.meta.updatedAt("stock_lot", "l1"), 1'500);
}

TEST_F(DemoSyncTest, ABillNumberedOfflineTakesTheNextNumberOfTheSeriesCountersDrawFrom) {
    const InvoiceNumberApi numbers;
    // Drawn online first, so the offline bill below must get 0002; a series of its own would give
    // it 0001 again.
    EXPECT_EQ(finish(numbers.next(m_token)), "INV/26-27/0001");
    auto bill = std::make_shared<BillModel>();
    bill->id = "b1";
    bill->billNo = "INV-A1B2-0007";
    // Made from the server's own day, so the bill belongs to the same series, "26-27", as the
    // number drawn above.
    bill->createdAtMs = QDateTime(m_today, QTime(11, 30)).toMSecsSinceEpoch();
    StowboxDatabase::billBox().put(stowbox::Key("b1"), bill);
    shop.meta.touchBill("b1", {.atMs = 500});
    shop.clock.setNowMs(1'000);

    ASSERT_TRUE(finish(shop.exchange.push(m_token, false)).ok);
    // Read from the counter's box: the push itself applied the rename there, with no pull needed.
    EXPECT_EQ(StowboxDatabase::billBox().get(stowbox::Key("b1"))->billNo, "INV/26-27/0002");
    restart();
    EXPECT_EQ(finish(numbers.next(m_token)), "INV/26-27/0003") << "one series, kept across a restart";
}

TEST_F(DemoSyncTest, ACallWithoutItsSessionIsRefusedAndSignsOut) {
    // Gives the push something to send.
    shop.storeProduct({.id = "p1", .name = "Tea"}, 500);
    const SyncResult refused = finish(shop.exchange.push(QStringLiteral("not-a-session"), true));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Unauthorized");
    // The fixture had signed in, so it is the refusal that ended the session.
    EXPECT_FALSE(AuthSession::instance().isLoggedIn());
}

}  // namespace
}  // namespace morvane
