#include "features/product/data/product_repository_impl.h"

#include <utility>

#include "core/error/store_guard.h"
#include "core/sync/sync_meta.h"
#include "core/utils/number_text.h"
#include "features/product/data/scan_code_index.h"

namespace morvane {

namespace {

const QString kModule = QStringLiteral("items");

stowbox::Key boxKey(const QString& id) {
    return stowbox::Key(id.toStdString());
}

QString imageOf(const std::optional<QString>& path) {
    return path.value_or(QString()).trimmed();
}

// "₹120.0 · stock 5.0": the figures an activity line shows before and after a change.
QString priceAndStock(const Product& product) {
    return QStringLiteral("₹") + shortestNumberText(product.price) + QStringLiteral(" · stock ") +
           shortestNumberText(product.stock);
}

CacheFailure notFound() {
    return CacheFailure(QStringLiteral("Product not found"));
}

}  // namespace

struct ProductRepositoryImpl::IndexHolder {
    std::optional<ScanCodeIndex> index;  // none until first needed
};

ProductRepositoryImpl::ProductRepositoryImpl(stowbox::Box<ProductModel> products, SyncMeta& syncMeta,
                                             ScheduleSync scheduleSync, RecordActivity recordActivity)
    : m_products(std::move(products)),
      m_syncMeta(syncMeta),
      m_scheduleSync(std::move(scheduleSync)),
      m_recordActivity(std::move(recordActivity)),
      m_index(std::make_shared<IndexHolder>()) {
    // Every change of the box passes here once the box holds it, rolled-back writes included.
    m_products.impl()->notifier().listen(
        [held = std::weak_ptr<IndexHolder>(m_index)](const stowbox::BoxEvent& event) {
            const std::shared_ptr<IndexHolder> holder = held.lock();
            if (!holder || !holder->index) return;
            const std::shared_ptr<ProductModel> product =
                event.value ? event.value->asRecord<ProductModel>() : nullptr;
            holder->index->put(event.key, product.get());
        });
}

ScanCodeIndex& ProductRepositoryImpl::index() {
    if (!m_index->index) {
        ScanCodeIndex built;
        for (const auto& [key, product] : m_products.toMap()) built.put(key, product.get());
        m_index->index = std::move(built);
    }
    return *m_index->index;
}

std::expected<std::vector<Product>, Failure> ProductRepositoryImpl::getProducts() {
    return guardStoreCall([this] {
        std::vector<Product> products;
        const std::vector<std::shared_ptr<ProductModel>> stored = m_products.values();
        products.reserve(stored.size());
        for (const std::shared_ptr<ProductModel>& product : stored)
            if (product) products.push_back(product->toEntity());
        return products;
    });
}

std::expected<Product, Failure> ProductRepositoryImpl::getProductByBarcode(const QString& code) {
    const QString wanted = code.trimmed();
    if (wanted.isEmpty()) return std::unexpected(notFound());
    auto found = guardStoreCall([&]() -> std::optional<Product> {
        for (const stowbox::Key& key : index().carriers(wanted.toLower())) {
            const std::shared_ptr<ProductModel> product = m_products.get(key);
            if (product && product->isActive) return product->toEntity();
        }
        return std::nullopt;
    });
    if (!found) return std::unexpected(found.error());
    if (!*found) return std::unexpected(notFound());
    return std::move(**found);
}

std::optional<QString> ProductRepositoryImpl::duplicateMessage(const Product& product) {
    const std::string ownKey = product.id.toStdString();
    for (const QString& code : product.scanCodes()) {
        const QString lower = code.toLower();
        for (const stowbox::Key& key : index().carriers(lower)) {
            if (key.isText() && key.asText() == ownKey) continue;
            // The message names the field of the product being saved, not of the other one.
            return lower == product.sku.trimmed().toLower()
                       ? QStringLiteral("A product with this SKU already exists.")
                       : QStringLiteral("A product with this barcode already exists.");
        }
    }
    return std::nullopt;
}

std::expected<void, Failure> ProductRepositoryImpl::guarded(const Product& product,
                                                            const std::function<void()>& write) {
    const auto clash = guardStoreCall([&] { return duplicateMessage(product); });
    if (!clash) return std::unexpected(clash.error());
    if (*clash) return std::unexpected(CacheFailure(**clash));
    return guardStoreCall(write);
}

void ProductRepositoryImpl::store(const Product& product) {
    m_products.put(boxKey(product.id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
}

std::expected<void, Failure> ProductRepositoryImpl::addProduct(const Product& product) {
    return guarded(product, [&] {
        store(product);
        if (!imageOf(product.imagePath).isEmpty()) m_syncMeta.setImageCleared(product.id, false);
        m_syncMeta.touchProduct(product.id);
        m_scheduleSync();
        m_recordActivity(QStringLiteral("created"), kModule, QStringLiteral("Added ") + product.name,
                         {.entityId = product.id, .after = priceAndStock(product)});
    });
}

std::expected<void, Failure> ProductRepositoryImpl::updateProduct(const Product& product) {
    return guarded(product, [&] {
        const std::shared_ptr<ProductModel> before = m_products.get(boxKey(product.id));
        store(product);
        // Only a photo taken away on this device is marked, so that a pull does not bring it back.
        const QString oldImage = before ? imageOf(before->imagePath) : QString();
        const QString newImage = imageOf(product.imagePath);
        if (!oldImage.isEmpty() && newImage.isEmpty())
            m_syncMeta.setImageCleared(product.id, true);
        else if (!newImage.isEmpty())
            m_syncMeta.setImageCleared(product.id, false);
        m_syncMeta.touchProduct(product.id);
        m_scheduleSync();
        m_recordActivity(QStringLiteral("updated"), kModule, QStringLiteral("Updated ") + product.name,
                         {.entityId = product.id,
                          .before = before ? priceAndStock(*before) : QString(),
                          .after = priceAndStock(product)});
    });
}

std::expected<void, Failure> ProductRepositoryImpl::deleteProduct(const QString& id) {
    return guardStoreCall([&] {
        const std::shared_ptr<ProductModel> before = m_products.get(boxKey(id));
        m_products.deleteKey(boxKey(id));
        m_syncMeta.markDeleted(QStringLiteral("product"), id, m_syncMeta.nowMs());
        m_scheduleSync();
        m_recordActivity(
            QStringLiteral("deleted"), kModule,
            QStringLiteral("Removed ") + (before ? before->name : QStringLiteral("item")),
            {.entityId = id,
             .before = before ? QStringLiteral("stock ") + shortestNumberText(before->stock) : QString()});
    });
}

}  // namespace morvane
