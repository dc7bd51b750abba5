#include "features/order/domain/bill_code.h"

namespace morvane {

QString normalizeBillCode(const QString& code) {
    QString kept;
    for (const QChar c : code)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) kept.append(c.toUpper());
    return kept;
}

}  // namespace morvane
