// The sale engine over the real bill store and stock writer of OrderTestShop, with the printer
// and the open table faked: what a test of adding, saving and quick printing a sale stands on.
// `holdBillNumbers` keeps every bill number back until `releaseBillNumbers`, as a slow back office
// would, to catch a save in flight.
#pragma once

#include <QList>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/printer/outbox/pending_receipts.h"
#include "features/billing/data/sale_boxes.h"
#include "features/billing/domain/sale_printer.h"
#include "features/billing/domain/sale_table_bridge.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/domain/usecases/get_product_by_barcode_use_case.h"
#include "tests/support/order_test_shop.h"

namespace morvane::test {

class FakeSalePrinter final : public SalePrinter {
public:
    QCoro::Task<> ensureUsbPrinter() override {
        ++ensured;
        co_return;
    }
    bool sendsToCounterPrinter() const override { return relay; }
    bool hasSavedPrinter() const override { return savedPrinter; }
    QCoro::Task<SalePrintResult> printReceipt(Bill bill, Shop shop, QString copyType) override {
        receipts.append({bill, shop, copyType});
        if (onReceipt) onReceipt(bill);
        co_return result;
    }
    bool printsTokenSlipSeparately() const override { return separateTokenSlips; }
    QCoro::Task<> printTokenSlip(Bill bill, Shop) override {
        tokenSlips.append(bill.tokenNo);
        co_return;
    }

    struct Receipt {
        Bill bill;
        Shop shop;
        QString copyType;
    };
    bool relay = false;
    bool savedPrinter = true;
    bool separateTokenSlips = false;
    SalePrintResult result{SalePrintResult::Status::printed, QStringLiteral("Printed")};
    int ensured = 0;
    QList<Receipt> receipts;
    std::function<void(const Bill&)> onReceipt;  // told as each receipt reaches the printer
    QList<QString> tokenSlips;
};

class FakeTableBridge final : public SaleTableBridge {
public:
    std::optional<SaleTableDetails> activeSession() const override { return session; }
    QCoro::Task<QString> ensureTokenNo() override {
        if (drawsTokenNo() && whileDrawing) std::exchange(whileDrawing, nullptr)();
        co_return session ? session->tokenNo : nextToken;
    }
    bool drawsTokenNo() const override { return !session && !nextToken.isEmpty(); }
    bool onBillCompleted(const Bill& bill) override {
        handedOver.append(bill.id);
        session.reset();
        return closes;
    }
    bool canBill(const QString& sessionId) override { return !billed.contains(sessionId); }

    std::optional<SaleTableDetails> session;
    bool closes = true;  // false: the floor never showed the session closed, as after a stop
    QList<QString> billed;  // sessions the floor shows billed
    QString nextToken;
    std::function<void()> whileDrawing;  // runs once as a new token is drawn: the wait on the back office
    QList<QString> handedOver;
};

class SaleTestShop final {
public:
    // `folder`, `disk` and `openMore`: as OrderTestShop takes them.
    explicit SaleTestShop(const QString& folder = {}, std::shared_ptr<stowbox::FileSystem> disk = nullptr,
                          StockTestShop::OpenMore openMore = {});

    BillingBloc& bloc() { return *m_bloc; }
    PendingReceipts& pendingReceipts() { return *m_pending; }
    OrderTestShop& orders() { return m_orders; }
    StockTestShop& stock() { return m_orders.stock(); }
    const BillingState& state() const { return m_bloc->state(); }

    // A product named after its id, stored with that stock and price.
    Product stored(const QString& id, double stock, double price = 10);
    void add(const Product& product, double quantity = 1);
    // Sends the event and runs the event loop until the save or quick print has ended.
    void complete(const CompleteBillEvent& event = {});
    void quickPrint(const QuickPrintEvent& event = {});
    // Prints the receipt of a saved bill and runs the event loop until the print has ended.
    void printReceipt(const Bill& bill);
    void waitUntilIdle();
    // The bills stored, each once.
    QList<Bill> bills() const;

    FakeSalePrinter printer;
    FakeTableBridge tables;
    SaleSwitches switches{};
    std::optional<Shop> shop;
    void holdBillNumbers();
    void releaseBillNumbers();
    std::optional<QFuture<void>> heldBillNumbers() const;
    std::optional<QString> creditRefusal;  // what the credit check answers
    std::optional<QString> billingRefusal;  // what the login's right to bill answers
    QList<bool> billingAskedForTable;       // each question of that right: for a table's sale
    // What a save waits for before it reads the stock and the recipes; none: nothing.
    std::function<QCoro::Task<>()> untilSaleReadsStand;
    std::function<void()> onFlush;  // told when the engine makes its boxes durable, before they are flushed
    int flushes = 0;

    // The boxes the save writes and flushes together.
    SaleBoxes saleBoxes();

private:
    std::optional<QPromise<void>> m_billNumberHold;
    OrderTestShop m_orders;
    std::unique_ptr<OrderRepository> m_gatedOrders;
    ProductRepositoryImpl m_products;
    GetProductByBarcodeUseCase m_barcodes;
    StockLotStore m_lots;
    std::unique_ptr<PendingReceipts> m_pending;
    std::unique_ptr<BillingBloc> m_bloc;
};

}  // namespace morvane::test
