#include "features/order/domain/walk_in_customer.h"

#include "core/i18n/app_language_settings.h"

namespace morvane {

QString shownCustomerName(const QString& stored) {
    return stored == kWalkInCustomer ? t(QStringLiteral("Walk-in Customer")) : stored;
}

}  // namespace morvane
