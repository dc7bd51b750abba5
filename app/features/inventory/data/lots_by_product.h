// One product's stored lots without walking the whole box, which, keyed by lot id, cannot find
// them any other way; every stock change reads the lots of each product it touches.
#pragma once

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "features/inventory/data/stock_lot_model.h"
#include "stowbox/box/box.h"

namespace morvane {

// Built at the first look-up and kept in step with every write to the box after it; a value it
// cannot read drops it, to be built anew at the next look-up.
class LotsByProduct final {
public:
    explicit LotsByProduct(stowbox::Box<StockLotModel> lots);

    // Every stored lot of the product, empty ones too, in the box's key order.
    std::vector<std::shared_ptr<StockLotModel>> of(const QString& productId);

private:
    struct Index {
        QHash<QString, std::map<QString, std::shared_ptr<StockLotModel>>> byProduct;  // product id to lots by key
        QHash<QString, QString> productOfKey;                                         // lot key to product id
    };
    struct Held {
        std::optional<Index> index;  // none until first needed, or after a value it could not read
    };
    static void put(Index& index, const QString& key, std::shared_ptr<StockLotModel> lot);
    static void remove(Index& index, const QString& key);

    stowbox::Box<StockLotModel> m_lots;
    std::shared_ptr<Held> m_held;  // shared with the box's listener, which may outlive this object
};

}  // namespace morvane
