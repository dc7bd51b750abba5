// Icon sizes that follow the size of what they stand in for.
#pragma once

#include <algorithm>

namespace morvane {

struct PosIconScale final {
    PosIconScale() = delete;

    // The placeholder art of a product picture `extent` high: about half of it, larger on big
    // tiles and held within readable bounds.
    static constexpr double productArt(double extent) {
        if (extent >= 56) return std::clamp(extent * 0.52, 40.0, 88.0);
        return std::clamp(extent * 0.5, 18.0, 32.0);
    }
};

}  // namespace morvane
