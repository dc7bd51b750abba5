/*
 * Keeps two maps in memory: the lots of each product, and the product each lot key is filed under.
 * The first call of `of` walks the box once to fill them. After that the box's listener passes
 * each write to `put` or `remove`, which change both maps together.
 */
#include "features/inventory/data/lots_by_product.h"

namespace morvane {

namespace {

QString keyText(const stowbox::Key& key) {
    return key.isText() ? QString::fromStdString(key.asText()) : QString::number(key.asInt());
}

}  // namespace

LotsByProduct::LotsByProduct(stowbox::Box<StockLotModel> lots)
    : m_lots(std::move(lots)), m_held(std::make_shared<Held>()) {
    // Captures no `this`, so an event that comes after the object is gone finds the index expired
    // and does nothing.
    m_lots.impl()->notifier().listen([held = std::weak_ptr<Held>(m_held)](const stowbox::BoxEvent& event) {
        const std::shared_ptr<Held> holder = held.lock();
        // With no index built, the write needs no noting: the walk that builds one will read it.
        if (!holder || !holder->index) return;
        const QString key = keyText(event.key);
        if (event.deleted()) {
            remove(*holder->index, key);
            return;
        }
        std::shared_ptr<StockLotModel> lot = event.value->asRecord<StockLotModel>();
        if (lot)
            put(*holder->index, key, std::move(lot));
        else
            holder->index.reset();
    });
}

void LotsByProduct::put(Index& index, const QString& key, std::shared_ptr<StockLotModel> lot) {
    // A lot stored again under another product leaves the old one's list.
    if (const auto held = index.productOfKey.constFind(key); held != index.productOfKey.cend() && *held != lot->productId)
        remove(index, key);
    index.productOfKey.insert(key, lot->productId);
    index.byProduct[lot->productId].insert_or_assign(key, std::move(lot));
}

void LotsByProduct::remove(Index& index, const QString& key) {
    const auto held = index.productOfKey.find(key);
    if (held == index.productOfKey.end()) return;
    // The product is read through `held`, so the key's own entry can only be erased last.
    const auto lots = index.byProduct.find(*held);
    if (lots != index.byProduct.end()) {
        lots->erase(key);
        if (lots->empty()) index.byProduct.erase(lots);
    }
    index.productOfKey.erase(held);
}

std::vector<std::shared_ptr<StockLotModel>> LotsByProduct::of(const QString& productId) {
    if (!m_held->index) {
        // Filled aside first, so a walk that throws leaves no half-filled index behind.
        Index built;
        for (const auto& [key, lot] : m_lots.toMap())
            if (lot) put(built, keyText(key), lot);
        m_held->index = std::move(built);
    }
    std::vector<std::shared_ptr<StockLotModel>> lots;
    const auto found = m_held->index->byProduct.constFind(productId);
    if (found == m_held->index->byProduct.cend()) return lots;
    lots.reserve(found->size());
    for (const auto& [key, lot] : *found) lots.push_back(lot);
    return lots;
}

}  // namespace morvane
