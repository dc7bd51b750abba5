/*
 * Converts a choice's price to field text and back, so that 0 shows as an empty field and an
 * unreadable entry counts as 0.
 */
#include "features/product/presentation/widgets/choice_price_text.h"

#include <cmath>

#include "core/utils/number_text.h"

namespace morvane {

QString choicePriceText(double price) {
    if (price == 0) return {};
    return fixedNumberText(price, price == std::floor(price) ? 0 : 2);
}

double typedChoicePrice(const QString& text) {
    return parseFiniteNumber(text.trimmed()).value_or(0);
}

}  // namespace morvane
