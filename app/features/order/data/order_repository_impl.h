// The bill store over the boxes: the one writer of bills for every sale, void, return and
// exchange made on this device.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "features/billing/data/checkout_journal.h"
#include "features/order/data/bill_box.h"
#include "features/order/data/bill_numbers.h"
#include "features/order/data/bill_writer.h"
#include "features/order/data/return_journal.h"
#include "features/order/domain/order_repository.h"
#include "features/product/data/product_model.h"

namespace morvane {

class ActivityLog;
class Clock;
class InventoryRepository;
class SyncMeta;

struct OrderBoxes {
    BillBox bills;
    stowbox::Box<stowbox::Value> settings;
    stowbox::Box<ProductModel> products;
    stowbox::Box<ShopModel> shop;
    stowbox::Box<stowbox::Value> syncQueue;  // where the bills' changes are queued

    // The boxes of the open app database.
    static OrderBoxes ofDatabase();
};

class OrderRepositoryImpl final : public OrderRepository {
public:
    // Everything outlives the repository.
    struct Services {
        SyncMeta& syncMeta;
        const Clock& clock;
        ActivityLog& activityLog;
        InventoryRepository& inventory;
        std::function<void()> scheduleOrderSync;
        std::function<bool()> tracksStock;
        std::function<bool()> allowOversell;
        std::function<SalePricing()> salePricing;  // the shop's pricing switches as they are now
        std::function<QString()> deviceId;
        std::function<QString()> sessionToken;
        InvoiceNumberApi invoiceNumbers{};
        // The mobiles of the customers whose name holds the text, for a search by name; none
        // without customers.
        std::function<QStringList(const QString& text)> customerMobilesNamed{};
    };

    OrderRepositoryImpl(OrderBoxes boxes, Services services);

    std::expected<QList<Bill>, Failure> getBills(const BillPeriod& period) override;
    std::expected<std::optional<QDateTime>, Failure> latestBillBefore(const QDateTime& before) override;
    std::expected<Bill, Failure> getBillById(const QString& id) override;
    std::expected<QList<Bill>, Failure> findBills(const QString& text, int limit) override;
    std::expected<CustomerBillDues, Failure> duesOf(const QString& mobile) override;
    std::expected<QList<TopSellerRow>, Failure> soldItems() override;
    std::expected<ListPriceSales, Failure> listPriceSales() override;
    void watchBills(std::function<void(const QString& billId)> changed) override;
    std::expected<Bill, Failure> saveBill(const Bill& bill) override;
    QCoro::Task<std::expected<QString, Failure>> nextBillNo() override;
    void commitBillNo(const QString& billNo) override;
    QCoro::Task<> releaseBillNo(QString billNo) override;
    std::expected<void, Failure> voidBill(const QString& id) override;
    std::expected<Bill, Failure> returnItems(const QString& billId, const ReturnRequest& requested,
                                             const QString& mode, const ReturnOptions& options = {}) override;
    QCoro::Task<std::expected<Bill, Failure>> exchangeItems(QString billId, QString pay, ReturnRequest requested,
                                                            QString mode, std::vector<ExchangeItem> items,
                                                            QString returnId = {}) override;

    // The journals start-up replays, after the sale engine's own.
    CheckoutJournal& checkoutJournal() { return m_checkoutJournal; }
    ReturnJournal& returnJournal() { return m_returnJournal; }
    // The counter that a restore of bills numbered on this device moves on.
    BillNumbers& billNumbers() { return m_numbers; }

private:
    std::expected<Bill, Failure> returnWith(const QString& billId, const ReturnRequest& requested,
                                            const QString& mode, const ReturnOptions& options, bool moveStock);
    ReturnPlan planReturn(const Bill& sale, const std::vector<ReturnedLine>& quoted, const QString& mode,
                          const ReturnOptions& options, const QString& creditId, bool moveStock);
    // The sale's first credit-note number that no bill carries yet.
    QString nextCreditNoteNo(const Bill& sale);

    OrderBoxes m_boxes;
    Services m_services;
    BillWriter m_writer;
    BillNumbers m_numbers;
    CheckoutJournal m_checkoutJournal;
    ReturnJournal m_returnJournal;
};

}  // namespace morvane
