// How shops reach the product's support desk; printed under every receipt.
#pragma once

#include <QString>

namespace morvane {

inline QString supportPhoneNumber() {
    return QStringLiteral("1800-000-0000");
}

}  // namespace morvane
