// The product store over the box "products": lists the catalogue, finds a product by any of its
// scan codes, and adds, changes and removes products. Every write refuses a scan code another
// product carries, stamps the product for sync, asks for a sync run and leaves an activity line.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "core/activity/activity_log.h"
#include "features/product/data/product_model.h"
#include "features/product/domain/product_repository.h"
#include "stowbox/box/box.h"

namespace morvane {

class ScanCodeIndex;
class SyncMeta;

// The scan-code index is built at the first look-up or guard that needs it and is then kept in
// step with every write into the box, this repository's and every other writer's (stock postings,
// catalogue groups, the sync pull), so it is never rebuilt and a code nobody carries is answered
// without walking the catalogue.
//
// An error of the box or the stamps becomes a CacheFailure with the error's text; steps done
// before it stay done.
class ProductRepositoryImpl final : public ProductRepository {
public:
    // Both return at once and never fail: the sync service's request for a run, and the activity
    // log's record, which nobody waits for.
    using ScheduleSync = std::function<void()>;
    using RecordActivity = std::function<void(const QString& action, const QString& module,
                                              const QString& summary, const ActivityDetails& details)>;

    // `syncMeta` outlives the repository.
    ProductRepositoryImpl(stowbox::Box<ProductModel> products, SyncMeta& syncMeta, ScheduleSync scheduleSync,
                          RecordActivity recordActivity);
    ProductRepositoryImpl(const ProductRepositoryImpl&) = delete;
    ProductRepositoryImpl& operator=(const ProductRepositoryImpl&) = delete;

    std::expected<std::vector<Product>, Failure> getProducts() override;
    std::expected<Product, Failure> getProductByBarcode(const QString& code) override;
    std::expected<void, Failure> addProduct(const Product& product) override;
    std::expected<void, Failure> updateProduct(const Product& product) override;
    std::expected<void, Failure> deleteProduct(const QString& id) override;

private:
    struct IndexHolder;

    ScanCodeIndex& index();
    // The refusal of a product whose scan code another stored product carries; none when free.
    std::optional<QString> duplicateMessage(const Product& product);
    std::expected<void, Failure> guarded(const Product& product, const std::function<void()>& write);
    void store(const Product& product);

    stowbox::Box<ProductModel> m_products;
    SyncMeta& m_syncMeta;
    ScheduleSync m_scheduleSync;
    RecordActivity m_recordActivity;
    // Shared with the box's change listener, which finds it gone once the repository is.
    std::shared_ptr<IndexHolder> m_index;
};

}  // namespace morvane
