// A bench shop as the first start after an update finds it: the version before kept nothing beside
// the bills and no index of the stock movements, so the start must make the bills' look-ups and
// summaries from every bill and the movements' index from every movement.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "bench/bench_shop.h"

namespace morvane::bench {

// A copy of `shop` beside it, without the boxes kept beside the bills and the movements' index,
// removed when this goes. Every file is copied, none linked: a start appends to box files in place,
// the bills' log among them, and the shop itself is left as it was.
class ShopAfterUpdate final {
public:
    // Throws std::runtime_error when the copy cannot be made.
    explicit ShopAfterUpdate(const BenchShop& shop);

    const BenchShop& shop() const { return m_copy; }

private:
    QTemporaryDir m_folder;
    BenchShop m_copy;
};

}  // namespace morvane::bench
