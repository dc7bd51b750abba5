/*
 * Gives the support number fixed at build time, bare or behind "+91 ".
 */
#include "core/config/support_contact.h"

namespace morvane {

QString supportPhoneDigits() {
    return QStringLiteral(MORVANE_SUPPORT_PHONE);
}

QString supportPhoneNumber() {
    return QStringLiteral("+91 ") + supportPhoneDigits();
}

}  // namespace morvane
