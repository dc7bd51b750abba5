/*
 * Stands a BillingBloc on the real bill, stock and recipe boxes, with the printer and the table
 * bridge faked. A test stores products, sends events to the bloc and has the Qt event loop run
 * until the bloc's state shows the work ended. The settings a test may change, such as the
 * switches, the shop and the refusals, are read through callbacks at the moment the bloc asks, so
 * they can be changed between events. Bill numbers pass a wrapper that can hold them back; the
 * other calls go straight to the store.
 */
#include "tests/support/sale_test_shop.h"

#include <QtTest/QTest>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include "core/data/walks_wait.h"
#include "features/billing/data/sale_boxes.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/recipe/data/recipe_doc_index.h"

namespace morvane::test {

namespace {

// The bill store, with bill numbers held back while the shop asks for it.
class GatedOrders final : public OrderRepository {
public:
    // Made while the shop is still being built, so it only keeps the references and asks nothing
    // of the shop yet.
    GatedOrders(OrderRepository& inner, SaleTestShop& shop) : m_inner(inner), m_shop(shop) {}

    std::expected<QList<Bill>, Failure> getBills(const BillPeriod& period) override { return m_inner.getBills(period); }
    std::expected<std::optional<QDateTime>, Failure> latestBillBefore(const QDateTime& before) override {
        return m_inner.latestBillBefore(before);
    }
    std::expected<Bill, Failure> getBillById(const QString& id) override { return m_inner.getBillById(id); }
    std::expected<QList<Bill>, Failure> findBills(const QString& text, int limit) override {
        return m_inner.findBills(text, limit);
    }
    std::expected<CustomerBillDues, Failure> duesOf(const QString& mobile) override { return m_inner.duesOf(mobile); }
    std::expected<QList<TopSellerRow>, Failure> soldItems() override { return m_inner.soldItems(); }
    std::expected<ListPriceSales, Failure> listPriceSales() override { return m_inner.listPriceSales(); }
    void watchBills(std::function<void(const QString& billId)> changed) override { m_inner.watchBills(std::move(changed)); }
    std::expected<Bill, Failure> saveBill(const Bill& bill) override { return m_inner.saveBill(bill); }
    QCoro::Task<std::expected<QString, Failure>> nextBillNo() override {
        // The hold is looked up once, as the number is asked for. The awaited future is this
        // coroutine's own copy, so it stays good when the release drops the promise. A hold begun
        // later does not stop a request that is past this line.
        if (const std::optional<QFuture<void>> held = m_shop.heldBillNumbers()) co_await *held;
        co_return co_await m_inner.nextBillNo();
    }
    void commitBillNo(const QString& billNo) override { m_inner.commitBillNo(billNo); }
    QCoro::Task<> releaseBillNo(QString billNo) override { return m_inner.releaseBillNo(billNo); }
    std::expected<void, Failure> voidBill(const QString& id) override { return m_inner.voidBill(id); }
    std::expected<Bill, Failure> returnItems(const QString& billId, const ReturnRequest& requested, const QString& mode,
                                             const ReturnOptions& options) override {
        return m_inner.returnItems(billId, requested, mode, options);
    }
    QCoro::Task<std::expected<Bill, Failure>> exchangeItems(QString billId, QString pay, ReturnRequest requested,
                                                            QString mode, std::vector<ExchangeItem> items,
                                                            QString returnId) override {
        return m_inner.exchangeItems(billId, pay, requested, mode, items, returnId);
    }

private:
    OrderRepository& m_inner;
    SaleTestShop& m_shop;
};

}  // namespace

// Members are built in the order the class declares them: m_orders first, since stock() goes
// through it, then the wrapper over its repository, and the products before the barcode lookup
// that reads them.
SaleTestShop::SaleTestShop(const QString& folder, std::shared_ptr<stowbox::FileSystem> disk,
                           StockTestShop::OpenMore openMore)
    : m_orders(HttpClient(), folder, std::move(disk), std::move(openMore)),
      m_gatedOrders(std::make_unique<GatedOrders>(m_orders.repository(), *this)),
      m_products(stock().boxes().products, stock().syncMeta(), [] {},
                 [](const QString&, const QString&, const QString&, const ActivityDetails&) {}),
      m_barcodes(m_products),
      m_lots(stock().boxes().lots, stock().clock) {
    // The bloc gets a plain pointer to this, so it is made first; being declared before the bloc,
    // it is also destroyed after it.
    m_pending = std::make_unique<PendingReceipts>(stock().boxes().settings, m_orders.bills());
    m_bloc = std::make_unique<BillingBloc>(BillingBloc::Services{
        .barcodeLookup = m_barcodes,
        .inventory = stock().repository(),
        .orders = *m_gatedOrders,
        .journal = m_orders.repository().checkoutJournal(),
        .printer = printer,
        .tables = tables,
        .recipes = *stock().recipeLookup,
        .lots = m_lots,
        .clock = stock().clock,
        .storedProduct = [this](const QString& id) -> std::optional<Product> {
            // Read from the box at each question, so a stock or price changed since the product
            // went into the cart is seen. An unknown id answers nothing.
            const std::shared_ptr<ProductModel> model = stock().boxes().products.get(recordKey(id));
            if (!model) return std::nullopt;
            return model->toEntity();
        },
        .storedShop = [this] { return shop; },
        .tracksStock = [this] { return stock().tracksStock; },
        .allowOversell = [this] { return m_orders.allowOversell; },
        .switches = [this] { return switches; },
        .creditLimitError = [this](const QString&, double, const QString&) { return creditRefusal; },
        .billingRefusal =
            [this](bool tableSession) {
                // Noted before the answer, so refused attempts are in the list too.
                billingAskedForTable.append(tableSession);
                return billingRefusal;
            },
        .flushSaleBoxes =
            [this] {
                // The count and the hook come before the flush, so the hook sees the boxes as the
                // save left them, not yet flushed.
                ++flushes;
                if (onFlush) onFlush();
                saleBoxes().flush();
            },
        .saleKeepsWriteOrder = [this] { return saleBoxes().keepWriteOrderUntilFlushed(); },
        .newBillId = {},
        .untilSaleReadsStand = [this] { return untilSaleReadsStand ? untilSaleReadsStand() : afterWalks({}); },
        .pendingReceipts = m_pending.get()});
}

// A fresh set of handles at each call. The flush and the write order check both use it, so they
// speak of the same boxes.
SaleBoxes SaleTestShop::saleBoxes() {
    return {.bills = m_orders.bills(),
            .billStamps = stock().syncMeta().billStampsBox(),
            .stock = stock().boxes(),
            .recipes = {stock().stowbox().lazyBox("recipe_docs"), stock().stowbox().lazyBox(RecipeDocIndex::kBoxName)},
            .activityLog = stock().activityLog().box()};
}

void SaleTestShop::holdBillNumbers() {
    // Holding again without a release replaces the promise; Qt cancels and finishes the old one,
    // which lets its waiters go on.
    m_billNumberHold.emplace();
    m_billNumberHold->start();
}

void SaleTestShop::releaseBillNumbers() {
    // Finishing wakes whoever waits on the future; the reset lets later requests through at once.
    // Call it only while a hold is on.
    m_billNumberHold->finish();
    m_billNumberHold.reset();
}

std::optional<QFuture<void>> SaleTestShop::heldBillNumbers() const {
    if (!m_billNumberHold) return std::nullopt;
    return m_billNumberHold->future();
}

Product SaleTestShop::stored(const QString& id, double stockQty, double price) {
    Product product = StockTestShop::productOf(id, stockQty);
    product.price = price;
    // Stored with the price already set, so the copy handed back equals the stored product.
    stock().store(product);
    return product;
}

void SaleTestShop::add(const Product& product, double quantity) {
    // Does not run the event loop, unlike the calls below.
    m_bloc->add(AddProductToCartEvent{.product = product, .quantity = quantity});
}

void SaleTestShop::complete(const CompleteBillEvent& event) {
    m_bloc->add(event);
    // A save waiting on a held bill number cannot end in here: send its event through bloc() and
    // release the numbers first.
    waitUntilIdle();
}

void SaleTestShop::quickPrint(const QuickPrintEvent& event) {
    m_bloc->add(event);
    waitUntilIdle();
}

void SaleTestShop::printReceipt(const Bill& bill) {
    m_bloc->add(PrintReceiptEvent{.bill = bill});
    const auto ended = [this] {
        // Not printing is also true before a print has begun, so an outcome is asked for as well.
        return !m_bloc->state().isPrinting && (m_bloc->state().printSuccess || m_bloc->state().error);
    };
    EXPECT_TRUE(QTest::qWaitFor(ended, 30'000)) << "the print did not end";
}

void SaleTestShop::waitUntilIdle() {
    // Returns at once if nothing is being saved. Running out of time fails the test without
    // leaving it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_bloc->isSaving(); }, 30'000)) << "the save did not end";
}

QList<Bill> SaleTestShop::bills() const {
    QList<Bill> stored;
    for (const std::shared_ptr<BillModel>& model : m_orders.bills().values())
        if (model) stored.append(model->toEntity());
    return stored;
}

}  // namespace morvane::test
