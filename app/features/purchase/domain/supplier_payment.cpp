// Ids of supplier payments.
#include "features/purchase/domain/supplier_payment.h"

#include <QUuid>

namespace morvane {

QString SupplierPayment::newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace morvane
