/*
 * Decides whether one change of stock crosses a line worth a notice, and words that notice twice:
 * stockAlertFor fixes the English text when the alert is made, while shownTitle and shownText
 * translate whenever they are called.
 */
#include "features/inventory/domain/stock_alert.h"

#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"
#include "features/inventory/domain/stock_refusal_texts.h"

namespace morvane {

namespace {

// 3 for a whole stock, 2.50 for one with a fraction.
QString stockText(double stock) {
    if (stock == std::trunc(stock)) return fixedNumberText(stock, 0);
    return fixedNumberText(stock, 2);
}

}  // namespace

QString StockAlert::shownTitle() const {
    return kind == StockAlertKind::out ? t(QStringLiteral("Out of stock")) : t(QStringLiteral("Low stock"));
}

QString StockAlert::action() const {
    return kind == StockAlertKind::out ? QStringLiteral("out_of_stock") : QStringLiteral("low_stock");
}

QString StockAlert::shownText() const {
    if (kind == StockAlertKind::out) return outOfStockText(name);
    return t("%1 is down to %2").arg(name, stockText(newStock));
}

std::optional<StockAlert> stockAlertFor(const QString& name, const QString& productId, bool hasThreshold,
                                        double newStock, double previousStock, double level) {
    // A fall from 6 to 0 past a level of 5 is out of stock alone, as the low case needs some stock
    // left.
    if (previousStock > 0 && newStock <= 0)
        return StockAlert{StockAlertKind::out, productId, name, name + QStringLiteral(" is out of stock"),
                          previousStock, newStock};
    // With a level of 5, going from 6 to 5 raises this; 5 to 4 does not, the level being reached
    // already.
    if (hasThreshold && level > 0 && previousStock > level && newStock > 0 && newStock <= level)
        return StockAlert{StockAlertKind::low, productId, name,
                          name + QStringLiteral(" is down to ") + stockText(newStock), previousStock, newStock};
    return std::nullopt;
}

}  // namespace morvane
