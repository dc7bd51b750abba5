/*
 * Picks a card's colour by exact id: the two scheme colours are read afresh at each call, so they
 * stay out of the static table, which is built only once.
 */
#include "core/business/business_type_color.h"

#include <QHash>

#include "core/theme/app_color_theme_settings.h"

namespace morvane {

QColor businessTypeColor(const QString& id) {
    if (id == QStringLiteral("bakery")) return AppColorThemeSettings::accent().primaryDark;
    if (id == QStringLiteral("retail")) return AppColorThemeSettings::accent().primary;
    static const QHash<QString, QRgb> fixed = {
        {QStringLiteral("grocery"), 0x00897B},     {QStringLiteral("clothing"), 0x6A1B9A},
        {QStringLiteral("restaurant"), 0x7B1FA2},  {QStringLiteral("cafe"), 0x5D4037},
        {QStringLiteral("hotel"), 0x0F4C5C},       {QStringLiteral("electronics"), 0x1565C0},
        {QStringLiteral("cosmetics"), 0xC2185B},   {QStringLiteral("hardware"), 0x455A64},
        {QStringLiteral("pharmacy"), 0x1976D2},    {QStringLiteral("custom"), 0x37474F},
    };
    // "general" has no entry and lands here too. QColor ignores the alpha byte of a QRgb, so these
    // six-digit values come out opaque.
    return QColor(fixed.value(id, 0x546E7A));
}

}  // namespace morvane
