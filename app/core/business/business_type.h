// The kind of shop that runs the app; screens and rules choose their presets by it.
#pragma once

namespace morvane {

// In this order: presets and labels are chosen by position. Stored by name ("grocery").
enum class BusinessType {
    grocery,
    clothing,
    restaurant,
    cafe,
    bakery,
    retail,
    electronics,
    cosmetics,
    hardware,
    pharmacy,
    hotel,
    general,
    custom,
};

}  // namespace morvane
