// Stored names of the discount types.
#include "features/order/domain/discount_type.h"

#include <array>

namespace morvane {

namespace {

// In the order of the enumeration.
constexpr std::array<const char*, 3> kNames{"none", "flat", "percent"};

}  // namespace

QString discountTypeName(DiscountType type) {
    return QString::fromLatin1(kNames[static_cast<std::size_t>(type)]);
}

DiscountType discountTypeFromName(QStringView name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i])) return static_cast<DiscountType>(i);
    return DiscountType::none;
}

}  // namespace morvane
