// The stock writer over temporary storage.
#include "tests/support/stock_test_shop.h"

#include <stdexcept>

#include "core/sync/stock_stamps.h"
#include "features/inventory/data/stock_lot_model_adapter.h"
#include "features/inventory/data/stock_movement_model_adapter.h"
#include "features/product/data/product_model_adapter.h"
#include "features/purchase/data/purchase_invoice_model_adapter.h"

namespace morvane::test {

namespace {

// The adapters are registered before any box is opened, because stored records can only be read
// through them. The boxes are returned in the order of the fields of StockBoxes, so the two lists
// must change together.
StockBoxes openStockBoxes(TempStowbox& stowbox, MovementBox::IndexAtOpen movementIndex) {
    stowbox::StowboxImpl& engine = stowbox.engine();
    engine.registerAdapter<ProductModel>(std::make_shared<ProductModelAdapter>());
    engine.registerAdapter<StockMovementModel>(std::make_shared<StockMovementModelAdapter>());
    engine.registerAdapter<StockLotModel>(std::make_shared<StockLotModelAdapter>());
    engine.registerAdapter<PurchaseInvoiceModel>(std::make_shared<PurchaseInvoiceModelAdapter>());
    return {stowbox.box<ProductModel>("products"),
            MovementBox::open(engine, movementIndex),
            stowbox.box<StockLotModel>("stock_lots"),
            stowbox.box<PurchaseInvoiceModel>("purchase_invoices"),
            stowbox.box("settings"),
            stowbox.box("sync_queue"),
            stowbox.lazyBox(StockStamps::kBoxName)};
}

}  // namespace

// The index setting is declared before the boxes and so already holds its default when they are
// first opened here. A test that wants another setting assigns it and calls restart().
StockTestShop::StockTestShop(OpenMore openMore, const QString& folder)
    : m_openMore(std::move(openMore)), m_stowbox(folder), m_boxes(openStockBoxes(m_stowbox, movementIndexAtOpen)) {
    // The first start takes the same path as later ones, which is also where the caller's hook
    // runs and the services are made.
    restart();
}

// Services go down in the reverse of the order they are built in, since the later ones use the
// earlier. References taken before from repository(), syncMeta() or activityLog() are dangling
// afterwards. The clock, the notices, the sync count and the switches belong to the shop and carry
// over: a count of 2 goes on to 3.
void StockTestShop::restart(std::shared_ptr<stowbox::FileSystem> disk) {
    m_repository.reset();
    m_activityLog.reset();
    m_syncMeta.reset();
    m_queue.reset();
    m_stowbox.restart(std::move(disk));
    // The new engine knows no adapters yet and the old handles belong to the previous one, so both
    // are renewed.
    m_boxes = openStockBoxes(m_stowbox, movementIndexAtOpen);
    // The hook may set the recipe pointers, which are dereferenced further down; setting them
    // later has no effect until the next restart.
    if (m_openMore) m_openMore(m_stowbox, *this);
    m_queue = std::make_unique<SyncQueue>(m_boxes.syncQueue, clock);
    m_syncMeta = std::make_unique<SyncMeta>(m_boxes.settings, m_stowbox.lazyBox("bill_stamps"),
                                            m_boxes.stockStamps, *m_queue, clock);
    m_activityLog = std::make_unique<ActivityLog>(m_stowbox.lazyBox(ActivityLog::kBoxName), clock);
    // Stock tracking is asked through a callback, so a test can switch it without a restart.
    // Notices and sync requests are only recorded.
    m_repository = std::make_unique<InventoryRepositoryImpl>(
        m_boxes, InventoryRepositoryImpl::Services{.syncMeta = *m_syncMeta,
                                                   .clock = clock,
                                                   .activityLog = *m_activityLog,
                                                   .tracksStock = [this] { return tracksStock; },
                                                   .addNotice = [this](const InboxNotice& notice) { notices.append(notice); },
                                                   .scheduleSync = [this] { ++syncRequests; },
                                                   .recipes = *recipeLookup,
                                                   .recipePoster = *recipePoster});
}

// The selling price is 100 whatever the purchase price.
Product StockTestShop::productOf(const QString& id, double stock, double purchasePrice) {
    Product product;
    product.id = id;
    product.name = id;
    product.price = 100;
    product.stock = stock;
    product.purchasePrice = purchasePrice;
    return product;
}

StockLot StockTestShop::lotOf(const QString& id, const QString& productId, double qty, const QString& batchNo,
                             std::optional<QDateTime> expiry) {
    StockLot lot;
    lot.id = id;
    lot.productId = productId;
    lot.batchNo = batchNo;
    lot.expiry = std::move(expiry);
    lot.qty = qty;
    // Either mark makes a batch: a lot with no batch number but an expiry is "PURCHASE", one with
    // neither is "OPEN". The lot's expiry is tested because the parameter has been moved from.
    lot.source = batchNo.isEmpty() && !lot.expiry ? QStringLiteral("OPEN") : QStringLiteral("PURCHASE");
    // The same for each lot made here, so creation time alone cannot put two of them in order.
    lot.createdAtMs = 1;
    lot.ownPrices = true;  // as this version's stock writer makes every lot
    return lot;
}

QDateTime StockTestShop::inDays(int days) const {
    // The 64-bit type matters: 25 days are 2,160,000,000 ms, more than a 32-bit int holds. Days
    // are a flat 24 hours, so the local hour can shift across a clock change.
    constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs() + days * kDayMs);
}

// Goes straight into the box, past the repository, so the stock set here has no movement behind
// it.
void StockTestShop::store(const Product& product) {
    m_boxes.products.put(recordKey(product.id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
}

void StockTestShop::store(const StockLot& lot) {
    m_boxes.lots.put(recordKey(lot.id), std::make_shared<StockLotModel>(StockLotModel::fromEntity(lot)));
}

// Reads the box, so it shows what was stored rather than anything the repository holds.
Product StockTestShop::product(const QString& id) const {
    const std::shared_ptr<ProductModel> stored = m_boxes.products.get(recordKey(id));
    if (!stored) throw std::runtime_error("no product " + id.toStdString());
    return stored->toEntity();
}

QList<StockLot> StockTestShop::lots(const QString& productId) const {
    return storedLotsOf(m_boxes.lots, productId);
}

// Unlike products and lots, movements are read through the current repository.
QList<StockMovement> StockTestShop::movements() const {
    return m_repository->getMovements().value();
}

}  // namespace morvane::test
