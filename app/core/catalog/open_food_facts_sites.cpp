// The databases and the contact this build talks to; only this file is rebuilt when they change.
#include "core/catalog/open_food_facts_api.h"

#include "core/utils/app_version.h"

namespace morvane {

// Each address and the contact come from macros the build must define as string literals, since
// QStringLiteral takes nothing else. Options not named here keep their defaults.
OpenFoodFactsApi::Options OpenFoodFactsApi::buildOptions() {
    return {
        .sites = {{QStringLiteral("Open Food Facts"), QUrl(QStringLiteral(MORVANE_OPEN_FOOD_FACTS_URL))},
                  {QStringLiteral("Open Products Facts"),
                   QUrl(QStringLiteral(MORVANE_OPEN_PRODUCTS_FACTS_URL))},
                  {QStringLiteral("Open Beauty Facts"), QUrl(QStringLiteral(MORVANE_OPEN_BEAUTY_FACTS_URL))},
                  {QStringLiteral("Open Pet Food Facts"),
                   QUrl(QStringLiteral(MORVANE_OPEN_PET_FOOD_FACTS_URL))}},
        .userAgent = userAgent(QStringLiteral(MORVANE_OPEN_FOOD_FACTS_CONTACT))};
}

// With version " 2.3 " and contact "help" this gives "Morvane/2.3 (help)".
QByteArray OpenFoodFactsApi::userAgent(const QString& contact) {
    const std::optional<PackageInfo> info = AppVersion::info();
    // Package data that is missing, or whose version is blank, falls back to "1.0", so the product
    // token always has a version.
    const QString version =
        info && !info->version.trimmed().isEmpty() ? info->version.trimmed() : QStringLiteral("1.0");
    return (QStringLiteral("Morvane/") + version + QStringLiteral(" (") + contact + QLatin1Char(')'))
        .toUtf8();
}

}  // namespace morvane
