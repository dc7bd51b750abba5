// The demo server's bill numbers, asked for the way the program asks: the next of the shop's
// series, a number given back handed out again first, each shop its own series, kept across
// restarts.
#include "tests/support/demo_back_office/demo_invoice_numbers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_api.h"
#include "features/order/data/invoice_number_api.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane {
namespace {

using test::finish;

// Runs the real client calls against a demo shop and its bill numbers, both kept in a temporary
// folder. The folder is declared before the objects that use it, so it is destroyed after them.
class DemoInvoiceNumbersTest : public test::AccountCallTest {
protected:
    // The shop must be serving before the login; every later call, also after a restart, uses this
    // one token.
    DemoInvoiceNumbersTest() {
        restart();
        token = finish(AuthApi(http).login(shop->credentials().username, shop->credentials().password)).token;
    }

    // A new server process over the same files.
    void restart() {
        // The numbers go first because they hold a reference to the shop. Both new objects then
        // register their routes, since the earlier handler for the numbers captured the object
        // destroyed here.
        numbers.reset();
        shop.reset();
        shop = std::make_unique<demo::DemoShop>(stateFile(), [](const QString&) {});
        // Reads the member at each call, so a test changes the day without a restart.
        numbers = std::make_unique<demo::DemoInvoiceNumbers>(stateFile(), *shop, [this] { return today; });
        shop->serveOn(server);
        numbers->serveOn(server);
    }
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    QString next(const QString& as) { return finish(api.next(as)).value_or(QStringLiteral("(none)")); }

    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> shop;
    std::unique_ptr<demo::DemoInvoiceNumbers> numbers;
    InvoiceNumberApi api{http};
    QDate today{2025, 12, 16};
    QString token;
};

TEST_F(DemoInvoiceNumbersTest, HandsOutTheSeriesOfTheFinancialYearAndReusesAGivenBackNumberFirst) {
    EXPECT_EQ(next(token), "INV/25-26/0001");
    EXPECT_EQ(next(token), "INV/25-26/0002");
    EXPECT_EQ(next(token), "INV/25-26/0003");
    finish(api.release(token, QStringLiteral("INV/25-26/0002")));
    // The last sequence stays at 3 while 0002 is reused, so the call after it gives 0004.
    EXPECT_EQ(next(token), "INV/25-26/0002");
    EXPECT_EQ(next(token), "INV/25-26/0004");

    restart();
    EXPECT_EQ(next(token), "INV/25-26/0005") << "the series survives a restart";
    today = QDate(2026, 4, 1);
    EXPECT_EQ(next(token), "INV/26-27/0001");
}

TEST_F(DemoInvoiceNumbersTest, OnlyNumbersItIssuedComeBackAndOnlyToASignedInShop) {
    EXPECT_EQ(next(token), "INV/25-26/0001");
    // In turn: beyond the last issued, not padded, without slashes, and the only one really
    // issued.
    for (const char* billNo : {"INV/25-26/0009", "INV/25-26/1", "INV-A1B2-0001", "INV/25-26/0001"}) {
        SCOPED_TRACE(billNo);
        finish(api.release(token, QString::fromLatin1(billNo)));
        EXPECT_EQ(server.requests().back().path, "/api/invoice_number");
        EXPECT_EQ(server.requests().back().json().value("bill_no", ""), billNo);
    }
    // Just 0001 was taken back, so it comes first; then the series goes on to 0002, not past 0009.
    EXPECT_EQ(next(token), "INV/25-26/0001");
    EXPECT_EQ(next(token), "INV/25-26/0002") << "a number it never issued was not taken into the series";
    EXPECT_EQ(next(QStringLiteral("not-a-session")), "(none)");
}

}  // namespace
}  // namespace morvane
