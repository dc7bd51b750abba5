// The router's rewrite for clothing shops, which have no tables, kitchen, recipes or tokens.
#pragma once

#include <QString>

#include <optional>

#include "core/business/business_type.h"

namespace morvane {

// "/" for a clothing shop's location at or below "/tables", "/kitchen", "/recipes" or
// "/settings/token"; none for every other location and every other type. "/tablesx" is no
// location below "/tables".
std::optional<QString> clothingRedirectFor(BusinessType type, const QString& location);

}  // namespace morvane
