// What one product's sale took from its lots, as the bill line prints it.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "features/inventory/domain/stock_lot.h"

namespace morvane {

struct ConsumedLotSnap {
    QString batchLabel{};  // the distinct batch numbers taken, joined with ", "
    std::optional<QDateTime> expiry{};  // the first expiry among the slices, in the order taken
    double mrp = 0;  // the first MRP above 0.009 among the slices; 0 when none

    static ConsumedLotSnap of(const LotConsumption& consumption);

    friend bool operator==(const ConsumedLotSnap&, const ConsumedLotSnap&) = default;
};

}  // namespace morvane
