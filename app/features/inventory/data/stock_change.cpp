/*
 * Stages the products, lots, movements and invoices of one change and writes nothing to a box
 * itself. Products and lots are looked up among the staged records, then among what was already
 * read, and last in the box. That first reading is kept for the life of the change, which is how
 * the journal can compare old with new and note what an undo needs.
 */
#include "features/inventory/data/stock_change.h"

#include <algorithm>
#include <memory>

#include "features/inventory/data/lots_by_product.h"

namespace morvane {

namespace {

// Quantities are doubles, so a tiny remainder after a deduction counts as empty, and so does a
// negative one.
bool isEmptyLot(const StockLot& lot) {
    return lot.qty <= kLotEmptyQty;
}

QList<StockLot> onHand(const QList<StockLot>& lots) {
    // A list without an empty lot, as a posting leaves it, is shared rather than copied.
    if (std::none_of(lots.begin(), lots.end(), isEmptyLot)) return lots;
    QList<StockLot> kept;
    kept.reserve(lots.size());
    for (const StockLot& lot : lots)
        if (!isEmptyLot(lot)) kept.append(lot);
    return kept;
}

// Tests the quantity before converting, so empty lots cost no conversion. The pointers are
// followed unchecked and must not be null.
QList<StockLot> onHand(const std::vector<std::shared_ptr<StockLotModel>>& models) {
    QList<StockLot> kept;
    kept.reserve(qsizetype(models.size()));
    for (const std::shared_ptr<StockLotModel>& model : models)
        if (model->qty > kLotEmptyQty) kept.append(model->toEntity());
    return kept;
}

}  // namespace

// Walks the whole box, unlike the index the change uses.
QList<StockLot> storedLotsOf(const stowbox::Box<StockLotModel>& lots, const QString& productId) {
    QList<StockLot> found;
    for (const std::shared_ptr<StockLotModel>& model : lots.values())
        if (model && model->productId == productId) found.append(model->toEntity());
    return found;
}

StockChange::StockChange(const StockBoxes& boxes, LotsByProduct& storedLots, std::int64_t atMs)
    : m_boxes(boxes), m_storedLotIndex(storedLots), m_atMs(atMs), m_at(QDateTime::fromMSecsSinceEpoch(atMs)) {}

// Reading alone leaves a change empty; only staged records count.
bool StockChange::isEmpty() const {
    return m_products.empty() && m_lots.empty() && m_movements.empty() && m_invoices.empty();
}

std::optional<Product> StockChange::product(const QString& id) const {
    const Product* found = findProduct(id);
    return found ? std::optional<Product>(*found) : std::nullopt;
}

const Product* StockChange::findProduct(const QString& id) const {
    if (const auto staged = m_products.find(id); staged != m_products.end()) return &staged->second;
    return storedProduct(id);
}

// A missing product is not remembered, so the box is asked again each time.
const Product* StockChange::storedProduct(const QString& id) const {
    if (const auto read = m_readProducts.find(id); read != m_readProducts.end()) return &read->second;
    if (const std::shared_ptr<ProductModel> stored = m_boxes.products.get(recordKey(id)))
        return &m_readProducts.emplace(id, stored->toEntity()).first->second;
    return nullptr;
}

void StockChange::putProduct(Product product) {
    // Copied first, because the product that holds the id is moved in the next call.
    QString id = product.id;
    m_products.insert_or_assign(std::move(id), std::move(product));
}

QList<StockLot> StockChange::lotsFor(const QString& productId) const {
    if (const auto staged = m_lots.find(productId); staged != m_lots.end()) return staged->second;
    if (const auto read = m_readLots.constFind(productId); read != m_readLots.cend()) return *read;
    return m_readLots[productId] = onHand(storedLotsFor(productId));
}

const std::vector<std::shared_ptr<StockLotModel>>& StockChange::storedLotsFor(const QString& productId) const {
    if (const auto read = m_storedLots.find(productId); read != m_storedLots.end()) return read->second;
    return m_storedLots.emplace(productId, m_storedLotIndex.of(productId)).first->second;
}

// An empty list is still staged, and it means that all stored lots of the product leave the box.
void StockChange::putLots(const QString& productId, const QList<StockLot>& lots) {
    m_lots.insert_or_assign(productId, onHand(lots));
}

void StockChange::addMovement(StockMovement movement) {
    m_movements.push_back(std::move(movement));
}

std::vector<StoredInvoice> StockChange::purchaseInvoices() const {
    std::vector<StoredInvoice> invoices;
    // Walks the stored invoices only, so a staged invoice whose id is not in the box is not
    // returned.
    for (const auto& [key, stored] : m_boxes.purchaseInvoices.toMap()) {
        if (!stored) continue;
        const auto staged = m_invoices.find(stored->id);
        invoices.push_back(staged == m_invoices.end() ? StoredInvoice{key, *stored} : staged->second);
    }
    return invoices;
}

void StockChange::putPurchaseInvoice(const StoredInvoice& invoice) {
    m_invoices.insert_or_assign(invoice.invoice.id, invoice);
}

}  // namespace morvane
