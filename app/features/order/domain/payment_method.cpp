// Stored names of the payment methods.
#include "features/order/domain/payment_method.h"

#include <array>

namespace morvane {

namespace {

// In the order of the enumeration.
constexpr std::array<const char*, 5> kNames{"cash", "upi", "card", "due", "split"};

}  // namespace

QString paymentMethodName(PaymentMethod method) {
    return QString::fromLatin1(kNames[static_cast<std::size_t>(method)]);
}

PaymentMethod paymentMethodFromName(QStringView name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i])) return static_cast<PaymentMethod>(i);
    return PaymentMethod::cash;
}

}  // namespace morvane
