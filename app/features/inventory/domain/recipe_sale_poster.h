// The recipe subsystem's posting of ingredient consumption for the recipe items of a bill.
#pragma once

#include <QList>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

#include "core/error/failure.h"
#include "features/inventory/domain/create_stock_movement_params.h"
#include "features/inventory/domain/sale_stock_line.h"
#include "features/inventory/domain/stock_movement.h"

namespace morvane {

// Posts ingredient movements through the stock writer as one change of their own: all of them, or
// none when one is refused or the write fails. Answers the movements it wrote.
using PostStockMovements = std::function<std::expected<QList<StockMovement>, Failure>(
    const QList<CreateStockMovementParams>& movements, bool allowOversell)>;

// The stored movements of one bill (those whose reference number is the bill's), as they are now.
using ReadBillMovements = std::function<QList<StockMovement>(const QString& referenceNo)>;

class RecipeSalePoster {
public:
    virtual ~RecipeSalePoster() = default;

    // Under the shop's "block" shortage policy, the first ingredient a line would run short of
    // ("Paneer: need 2.0 kg, stock 1.5"); none otherwise.
    virtual std::optional<QString> shortageMessage(const QList<SaleStockLine>& lines) const = 0;
    // Posts the difference between what the bill's lines sold of each recipe item and the
    // consumption already posted for it, through `post`; `movements` reads what the bill moved.
    // The first failure of `post` ends it.
    virtual std::expected<void, Failure> align(bool allowOversell, const PostStockMovements& post,
                                               const ReadBillMovements& movements, const QString& billReference,
                                               const QList<SaleStockLine>& lines) = 0;
};

}  // namespace morvane
