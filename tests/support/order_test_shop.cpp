/*
 * Builds a bill store over a stock shop whose engine it shares: the stock shop calls back into
 * openOrderBoxes whenever it opens the engine, and restart then wires a new repository over the
 * boxes opened there. The repository's services are mostly callbacks into this fixture's public
 * fields, so a test steers it by setting a field. Helpers such as store and findBill use the bill
 * box directly, while allBills goes through the repository. At the end, forEachFailingWrite runs
 * one scenario on fresh shops, moving the failed write along by one each time.
 */
#include "tests/support/order_test_shop.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "features/order/data/bill_line_item_model_adapter.h"
#include "tests/support/counting_bill_adapter.h"
#include "features/shop/data/shop_model_adapter.h"
#include "features/shop/data/shop_repository_impl.h"

namespace morvane::test {

OrderTestShop::OrderTestShop(HttpClient http, const QString& folder, std::shared_ptr<stowbox::FileSystem> disk,
                             StockTestShop::OpenMore openMore)
    : m_http(std::move(http)), m_openMore(std::move(openMore)), m_stock([this](TempStowbox& stowbox, StockTestShop& stock) { openOrderBoxes(stowbox, stock); }, folder) {
    restart(std::move(disk));
}

void OrderTestShop::openOrderBoxes(TempStowbox& stowbox, StockTestShop& stock) {
    stowbox.engine().registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
    stowbox.engine().registerAdapter<BillModel>(std::make_shared<CountingBillAdapter>(billReads));
    stowbox.engine().registerAdapter<ShopModel>(std::make_shared<ShopModelAdapter>());
    m_bills = BillBox::open(stowbox.engine(), nullptr);
    m_shop = stowbox.box<ShopModel>("shop");
    if (m_openMore) m_openMore(stowbox, stock);
}

// The old repository goes first, because it was built on the boxes and services that the stock
// restart replaces. By the time m_stock.restart returns, openOrderBoxes has set m_bills and m_shop
// again, and only then can they be dereferenced.
void OrderTestShop::restart(std::shared_ptr<stowbox::FileSystem> disk) {
    m_repository.reset();
    m_stock.restart(std::move(disk));
    const StockBoxes boxes = m_stock.boxes();
    // The callbacks read the fields when called, so a test can change token, pricing or deviceId
    // without a restart. An unset customerMobilesNamed answers with an empty list, since calling
    // an empty std::function would throw.
    m_repository = std::make_unique<OrderRepositoryImpl>(
        OrderBoxes{*m_bills, boxes.settings, boxes.products, *m_shop, boxes.syncQueue},
        OrderRepositoryImpl::Services{.syncMeta = m_stock.syncMeta(),
                                      .clock = m_stock.clock,
                                      .activityLog = m_stock.activityLog(),
                                      .inventory = m_stock.repository(),
                                      .scheduleOrderSync = [this] { ++orderSyncs; },
                                      .tracksStock = [this] { return m_stock.tracksStock; },
                                      .allowOversell = [this] { return allowOversell; },
                                      .salePricing = [this] { return pricing; },
                                      .deviceId = [this] { return deviceId; },
                                      .sessionToken = [this] { return token; },
                                      .invoiceNumbers = InvoiceNumberApi(m_http),
                                      .customerMobilesNamed = [this](const QString& text) {
                                          return customerMobilesNamed ? customerMobilesNamed(text) : QStringList();
                                      }});
}

void OrderTestShop::store(const Bill& bill) {
    m_bills->put(billKey(bill.id), std::make_shared<BillModel>(BillModel::fromEntity(bill)));
}

std::optional<Bill> OrderTestShop::findBill(const QString& id) const {
    const std::shared_ptr<BillModel> stored = m_bills->get(billKey(id));
    return stored ? std::optional(stored->toEntity()) : std::nullopt;
}

Bill OrderTestShop::bill(const QString& id) const {
    std::optional<Bill> found = findBill(id);
    if (!found) throw std::runtime_error("no bill " + id.toStdString());
    return *std::move(found);
}

QList<Bill> OrderTestShop::allBills() {
    const BillPeriod allTime{QDateTime::fromMSecsSinceEpoch(0), QDateTime::fromMSecsSinceEpoch(253'402'300'799'000)};
    return m_repository->getBills(allTime).value();
}

// Puts a whole new ShopModel under the shop's key, so any other shop fields stored earlier go back
// to their defaults.
void OrderTestShop::setInvoicePrefix(const QString& prefix) {
    auto shop = std::make_shared<ShopModel>();
    shop->invoicePrefix = prefix;
    m_shop->put(stowbox::Key(std::string(ShopRepositoryImpl::kShopKey)), shop);
}

Bill OrderTestShop::sale(const QString& id, const QString& billNo, const QList<BillLineItem>& lines) {
    Bill bill{.id = id, .billNo = billNo, .createdAt = QDateTime::fromMSecsSinceEpoch(m_stock.clock.nowMs()), .items = lines};
    // Lines of 100 net × 2 and 50 net × 1 give a subtotal of 250, which is also the total and the
    // cash paid.
    for (const BillLineItem& line : lines) bill.subtotal += line.unitNet() * line.quantity;
    bill.total = bill.subtotal;
    bill.cashAmount = bill.total;
    store(bill);
    return bill;
}

void forEachFailingWrite(const std::function<void(OrderTestShop&)>& seed,
                         const std::function<void(OrderTestShop&)>& attempt, WriteFault fault) {
    using Disk = stowbox::FaultInjectingFileSystem;
    bool fired = true;
    // An attempt of three writes runs four times: the fault fires for nth 1, 2 and 3, and the
    // fourth run completes untouched and ends the loop. So `attempt` must cope with success as
    // well as failure.
    for (std::size_t nth = 1; fired; ++nth) {
        SCOPED_TRACE(testing::Message() << "failing write " << nth);
        OrderTestShop shop;
        seed(shop);
        auto disk = std::make_shared<Disk>();
        // The fault is armed after seeding and reopening, so neither uses up the count.
        shop.restart(disk);
        disk->failNth(Disk::Operation::Write, nth, fault.persistence, fault.tornBytes);
        attempt(shop);
        fired = disk->faultsFired() > 0;
    }
}

}  // namespace morvane::test
