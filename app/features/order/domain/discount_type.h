// The kind of bill-level discount, stored and sent by name.
#pragma once

#include <QString>
#include <QStringView>

namespace morvane {

enum class DiscountType { none, flat, percent };

QString discountTypeName(DiscountType type);  // "none", "flat", "percent"
// The type of that exact name; `none` for any other text.
DiscountType discountTypeFromName(QStringView name);

}  // namespace morvane
