#include "features/restaurant/domain/dining_table.h"

#include "features/restaurant/domain/table_caption.h"

namespace morvane {

bool DiningTable::isIndoor() const {
    return floorId == QLatin1String("main") || floorId == QLatin1String("indoor") || floorId.isEmpty();
}

bool DiningTable::isOutdoor() const {
    return floorId == QLatin1String("outdoor");
}

QString DiningTable::floorLabel() const {
    if (isIndoor()) return QStringLiteral("Indoor");
    if (isOutdoor()) return QStringLiteral("Outdoor");
    return floorId.left(1).toUpper() + floorId.mid(1);
}

QString DiningTable::displayLabel() const {
    return tableCaption(label);
}

QString DiningTable::badgeLabel() const {
    return tableDetail(label);
}

}  // namespace morvane
