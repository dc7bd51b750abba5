// The records of one stock change, held in memory until the posting journal writes them as one
// unit. Reads see the change's own writes first, then what the boxes hold.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/domain/stock_lot.h"
#include "features/inventory/domain/stock_movement.h"
#include "features/product/domain/product.h"

namespace morvane {

// A purchase invoice and the key it is stored under, so that it is saved back in its place.
struct StoredInvoice {
    stowbox::Key key;
    PurchaseInvoiceModel invoice;
};

class LotsByProduct;

class StockChange final {
public:
    // The boxes and `storedLots`, the index of the box's lots, outlive the change. Everything the
    // change writes carries the one time `atMs`.
    StockChange(const StockBoxes& boxes, LotsByProduct& storedLots, std::int64_t atMs);

    const StockBoxes& boxes() const { return m_boxes; }
    std::int64_t atMs() const { return m_atMs; }  // epoch milliseconds
    const QDateTime& at() const { return m_at; }   // the same, in local time
    bool isEmpty() const;

    std::optional<Product> product(const QString& id) const;
    // The same without a copy: the change's own version, else the stored one as first read;
    // nullptr when neither exists. Valid until the change next puts this product.
    const Product* findProduct(const QString& id) const;
    // The product as the box held it when the change first read it, read now if it was not;
    // nullptr when the box holds none. What an undo of the change puts back.
    const Product* storedProduct(const QString& id) const;
    void putProduct(Product product);

    // The product's lots holding more than kLotEmptyQty, in the box's key order for stored ones.
    QList<StockLot> lotsFor(const QString& productId) const;
    // Every lot of the product is replaced by `lots`; empty ones are left out.
    void putLots(const QString& productId, const QList<StockLot>& lots);

    void addMovement(StockMovement movement);

    // Every invoice, the change's own version where it has one, in the box's key order.
    std::vector<StoredInvoice> purchaseInvoices() const;
    void putPurchaseInvoice(const StoredInvoice& invoice);

    // What the journal writes.
    const std::map<QString, Product>& products() const { return m_products; }
    const std::map<QString, QList<StockLot>>& lots() const { return m_lots; }
    const std::vector<StockMovement>& movements() const { return m_movements; }
    const std::map<QString, StoredInvoice>& invoices() const { return m_invoices; }

    // Every lot the box holds for the product, empty ones too: what the change replaces.
    const std::vector<std::shared_ptr<StockLotModel>>& storedLotsFor(const QString& productId) const;

private:
    StockBoxes m_boxes;
    LotsByProduct& m_storedLotIndex;
    std::int64_t m_atMs;
    QDateTime m_at;  // made once: every local-time conversion asks the system for the zone
    std::map<QString, Product> m_products;          // by id
    std::map<QString, QList<StockLot>> m_lots;       // by product id
    std::vector<StockMovement> m_movements;          // in posting order
    std::map<QString, StoredInvoice> m_invoices;     // by invoice id
    // The box's lots of each product the change touches, as they stood when it first read them;
    // a map, so that what storedLotsFor handed out stays valid.
    mutable std::map<QString, std::vector<std::shared_ptr<StockLotModel>>> m_storedLots;
    mutable QHash<QString, QList<StockLot>> m_readLots;  // stored lots on hand, by product, as read
    // Stored products as read: a sale checks and posts each line's product several times. Nodes,
    // so that what findProduct handed out stays where it is while others are read.
    mutable std::unordered_map<QString, Product> m_readProducts;
};

// The stored lots of one product, read from the box, in key order.
QList<StockLot> storedLotsOf(const stowbox::Box<StockLotModel>& lots, const QString& productId);

}  // namespace morvane
