/*
 * Converts between scheme values and their stored names. Both directions use one table indexed by
 * enum value, so fromId reads back whatever id returns; the alias table serves reading only, and
 * id never gives an old name.
 */
#include "core/theme/app_color_scheme_id.h"

#include <array>
#include <utility>

namespace morvane {
namespace {

constexpr std::array<const char*, AppColorSchemeId::kCount> kIds = {
    "saffron", "navy", "teal", "azure", "graphite", "wine", "copper", "forest",
};

// Names that earlier versions stored for schemes that were renamed since.
constexpr std::array<std::pair<const char*, AppColorSchemeId::Value>, 4> kAliases = {{
    {"blue", AppColorSchemeId::azure},
    {"slate", AppColorSchemeId::graphite},
    {"charcoal", AppColorSchemeId::graphite},
    {"burgundy", AppColorSchemeId::wine},
}};

}  // namespace

AppColorSchemeId AppColorSchemeId::fromId(const QString& text) {
    const QString id = text.trimmed().toLower();
    for (int i = 0; i < kCount; ++i) {
        if (id == QLatin1String(kIds[i])) return static_cast<Value>(i);
    }
    // "slate" matches no current name, so it is found here and becomes graphite, whose id is
    // "graphite".
    for (const auto& [alias, value] : kAliases) {
        if (id == QLatin1String(alias)) return value;
    }
    return navy;
}

QString AppColorSchemeId::id() const {
    return QString::fromLatin1(kIds[m_value]);
}

}  // namespace morvane
