// What kind of shop runs the app and which modules it uses.
#pragma once

#include "core/business/business_flags.h"
#include "core/business/business_type.h"

namespace morvane {

struct BusinessProfile {
    BusinessType type = BusinessType::general;
    BusinessFlags flags{};

    friend bool operator==(const BusinessProfile&, const BusinessProfile&) = default;
};

}  // namespace morvane
