/*
 * Compares a stored name exactly with the two English placeholders and translates only those;
 * other names pass through.
 */
#include "features/order/domain/walk_in_customer.h"

#include "core/i18n/app_language_settings.h"

namespace morvane {

QString shownCustomerName(const QString& stored) {
    if (stored == kWalkInCustomer) return t(QStringLiteral("Walk-in Customer"));
    if (stored == kDineInGuest) return t(QStringLiteral("Dine-in Guest"));
    return stored;
}

}  // namespace morvane
