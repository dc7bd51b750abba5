/*
 * Turns a table's stored floor and label into the text that screens show. Floor ids are matched
 * case-sensitively, so "Main" is not indoors and is shown by its own name, while labels are left
 * to the table caption functions.
 */
#include "features/restaurant/domain/dining_table.h"

#include "core/i18n/app_language_settings.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

bool DiningTable::isIndoor() const {
    return floorId == QLatin1String("main") || floorId == QLatin1String("indoor") || floorId.isEmpty();
}

bool DiningTable::isOutdoor() const {
    return floorId == QLatin1String("outdoor");
}

QString DiningTable::floorLabel() const {
    if (isIndoor()) return t(QStringLiteral("Indoor"));
    if (isOutdoor()) return t(QStringLiteral("Outdoor"));
    // An empty floor never gets here, as isIndoor takes it; "rooftop" becomes "Rooftop".
    return floorId.left(1).toUpper() + floorId.mid(1);
}

QString DiningTable::displayLabel() const {
    return shownTableCaption(label);
}

QString DiningTable::badgeLabel() const {
    return tableDetail(label);
}

}  // namespace morvane
