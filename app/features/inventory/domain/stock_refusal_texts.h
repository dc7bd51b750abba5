// The sentences a sale's stock refusal reads in, in the screens' language: one wording whether
// the counter, the store or a stock alert says it.
#pragma once

#include <QString>

#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"

namespace morvane {

// "Only 2 left for Basmati rice".
inline QString onlyLeftText(double stock, const QString& name) {
    return t("Only %1 left for %2").arg(shortestNumberText(stock), name);
}

// "Basmati rice is out of stock".
inline QString outOfStockText(const QString& name) {
    return t(QStringLiteral("{name} is out of stock"), {{QStringLiteral("name"), name}});
}

}  // namespace morvane
