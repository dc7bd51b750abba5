// The clothing shop's route rewrite.
#include "core/business/clothing_redirect.h"

#include <QLatin1String>

namespace morvane {

std::optional<QString> clothingRedirectFor(BusinessType type, const QString& location) {
    if (type != BusinessType::clothing) return std::nullopt;
    // What follows the prefix decides: "/tables/3" leaves "/3" and is rewritten, "/tablesx" leaves
    // "x" and is not. "/settings/token" is listed in full so that "/settings" stays reachable.
    for (const char* root : {"/tables", "/kitchen", "/recipes", "/settings/token"}) {
        const QLatin1String prefix(root);
        if (location == prefix ||
            (location.startsWith(prefix) && location.mid(prefix.size()).startsWith('/')))
            return QStringLiteral("/");
    }
    return std::nullopt;
}

}  // namespace morvane
