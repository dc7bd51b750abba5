// The kind of shop that runs the app; screens and rules choose their presets by it.
#pragma once

#include <QString>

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

// The stored name: the identifier as written above.
QString storageName(BusinessType type);
// The type of a stored name, matched exactly; general for an empty name or one of no type, so a
// profile written by a newer version still opens.
BusinessType businessTypeFromStorage(const QString& name);

// Texts for the screens, in the current language.
QString label(BusinessType type);        // "Grocery / Kirana"
QString shortLabel(BusinessType type);   // "Grocery"
QString description(BusinessType type);  // what the type sets up, in one line

}  // namespace morvane
