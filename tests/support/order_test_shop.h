// The bill store over a real engine in a temporary folder, on top of the stock writer of
// StockTestShop, with the services around it faked: what a test of saving, numbering, voiding,
// returning and exchanging bills stands on. `restart` reopens the folder as a new start does.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/network/http_client.h"
#include "features/order/data/order_repository_impl.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/stock_test_shop.h"

namespace morvane::test {

class OrderTestShop final {
public:
    // `http` reaches the back office; it is asked only while `token` is not empty.
    // `folder`: as TempStowbox takes it; `disk`: as `restart` takes it, from the start;
    // `openMore`: further boxes opened at every start, after the bill store's.
    explicit OrderTestShop(HttpClient http = HttpClient(), const QString& folder = {},
                           std::shared_ptr<stowbox::FileSystem> disk = nullptr,
                           StockTestShop::OpenMore openMore = {});

    // A new engine over the same folder (through `disk` when given), a new stock writer and a new
    // bill store; no journal is replayed until the test asks for it.
    void restart(std::shared_ptr<stowbox::FileSystem> disk = nullptr);

    OrderRepositoryImpl& repository() { return *m_repository; }
    StockTestShop& stock() { return m_stock; }
    BillBox bills() const { return *m_bills; }
    stowbox::Box<ShopModel> shopBox() const { return *m_shop; }

    // Stored as it is, without stamps: a bill that was already there.
    void store(const Bill& bill);
    Bill bill(const QString& id) const;  // the stored one; a test failure when absent
    // Every stored bill, newest first, through the index by day.
    QList<Bill> allBills();
    std::optional<Bill> findBill(const QString& id) const;
    void setInvoicePrefix(const QString& prefix);

    // A paid cash sale of the given lines, priced at their price and quantity, stored.
    Bill sale(const QString& id, const QString& billNo, const QList<BillLineItem>& lines);

    QString token;  // the session's; empty: signed out
    QString deviceId = QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001");
    bool allowOversell = true;
    SalePricing pricing{};
    int orderSyncs = 0;
    int billReads = 0;  // bills the engine decoded, for tests of what a list reads
    // The mobiles of the customers whose name holds a text, for the store's search by name.
    std::function<QStringList(const QString& text)> customerMobilesNamed{};

private:
    void openOrderBoxes(TempStowbox& stowbox, StockTestShop& stock);

    HttpClient m_http;
    StockTestShop::OpenMore m_openMore;
    std::optional<BillBox> m_bills;  // set while m_stock opens the engine
    std::optional<stowbox::Box<ShopModel>> m_shop;
    StockTestShop m_stock;
    std::unique_ptr<OrderRepositoryImpl> m_repository;
};

struct WriteFault {
    stowbox::FaultInjectingFileSystem::Persistence persistence = stowbox::FaultInjectingFileSystem::Persistence::Persistent;
    std::size_t tornBytes = 0;  // of the failing write, left in the file
};

// Runs `attempt` on a new shop made ready by `seed`, whose nth write from then on fails, for
// n = 1, 2, … until a run in which no fault fired: every write of the attempt fails once.
void forEachFailingWrite(const std::function<void(OrderTestShop&)>& seed,
                         const std::function<void(OrderTestShop&)>& attempt, WriteFault fault = {});

}  // namespace morvane::test
