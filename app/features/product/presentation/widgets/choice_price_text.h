// How the group editors show and read a choice's price.
#pragma once

#include <QString>

namespace morvane {

// "" for 0, "50" for a whole price, "12.50" otherwise.
QString choicePriceText(double price);
// A typed price; 0 for text that is no number ("1.2.3", a lone ".").
double typedChoicePrice(const QString& text);

}  // namespace morvane
