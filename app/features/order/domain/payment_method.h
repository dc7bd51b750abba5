// How a bill was paid, stored and sent by name.
#pragma once

#include <QString>
#include <QStringView>

namespace morvane {

enum class PaymentMethod { cash, upi, card, due, split };

QString paymentMethodName(PaymentMethod method);  // "cash", "upi", ...
// The method of that exact name; `cash` for any other text.
PaymentMethod paymentMethodFromName(QStringView name);

}  // namespace morvane
