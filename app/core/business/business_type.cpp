// Stored names and screen texts of the business types.
#include "core/business/business_type.h"

#include <array>

#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Turns business types into stored names and back through one table indexed by the enum's
// position, and gives the screens their translated texts through one switch per kind of text. The
// names are what gets saved, so an entry must not be reworded once shops have stored it. The table
// has to keep the enum's order: entry 3 is "cafe" because cafe has the value 3. A new type needs
// its name at the same place here, a larger array size and a case in each switch.
constexpr std::array<const char*, 13> kNames = {
    "grocery",   "clothing", "restaurant", "cafe",  "bakery",  "retail", "electronics",
    "cosmetics", "hardware", "pharmacy",   "hotel", "general", "custom",
};

}  // namespace

// at() checks the position, so a value cast from outside the enum, such as 13, throws
// std::out_of_range and does not read past the table.
QString storageName(BusinessType type) {
    return QString::fromLatin1(kNames.at(static_cast<std::size_t>(type)));
}

// The position found is cast straight back to the enum: "bakery" is at 4 and gives
// BusinessType::bakery. An unknown name and a stored "general" give the same result, so a caller
// that must tell them apart has to compare names itself.
BusinessType businessTypeFromStorage(const QString& name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i])) return static_cast<BusinessType>(i);
    return BusinessType::general;
}

// Each text is looked up where it is written, so the dictionaries can be checked against the
// sources.
QString label(BusinessType type) {
    // Without a default case a compiler can warn when a new type has no text here. The return
    // after the switch serves only values outside the named types.
    switch (type) {
        case BusinessType::grocery:
            return t("Grocery / Kirana");
        case BusinessType::clothing:
            return t("Clothing / Garments");
        case BusinessType::restaurant:
            return t("Restaurant");
        case BusinessType::cafe:
            return t("Cafe");
        case BusinessType::bakery:
            return t("Bakery");
        case BusinessType::retail:
            return t("Retail shop");
        case BusinessType::electronics:
            return t("Electronics");
        case BusinessType::cosmetics:
            return t("Cosmetics");
        case BusinessType::hardware:
            return t("Hardware");
        case BusinessType::pharmacy:
            return t("Pharmacy / Medical store");
        case BusinessType::hotel:
            return t("Hotel");
        case BusinessType::general:
            return t("General store");
        case BusinessType::custom:
            return t("Custom");
    }
    return t("General store");
}

// Shorter than label() for grocery, clothing, retail, pharmacy and general; the other types have
// the same text in both, so a rewording there has to be made twice.
QString shortLabel(BusinessType type) {
    switch (type) {
        case BusinessType::grocery:
            return t("Grocery");
        case BusinessType::clothing:
            return t("Clothing");
        case BusinessType::restaurant:
            return t("Restaurant");
        case BusinessType::cafe:
            return t("Cafe");
        case BusinessType::bakery:
            return t("Bakery");
        case BusinessType::retail:
            return t("Retail");
        case BusinessType::electronics:
            return t("Electronics");
        case BusinessType::cosmetics:
            return t("Cosmetics");
        case BusinessType::hardware:
            return t("Hardware");
        case BusinessType::pharmacy:
            return t("Pharmacy");
        case BusinessType::hotel:
            return t("Hotel");
        case BusinessType::general:
            return t("General");
        case BusinessType::custom:
            return t("Custom");
    }
    return t("General");
}

// The catalog's built-in list has its own copy of these lines, with other wording for grocery,
// hotel and custom; a change here does not reach it.
QString description(BusinessType type) {
    switch (type) {
        case BusinessType::grocery:
            return t("Barcode, stock, purchases, weight/qty billing");
        case BusinessType::clothing:
            return t("SKU, size/color attributes, stock & discounts");
        case BusinessType::restaurant:
            return t("Tables, KOT, modifiers, kitchen printers");
        case BusinessType::cafe:
            return t("Quick service with tables/KOT & modifiers");
        case BusinessType::bakery:
            return t("Units, stock, favourites, fast billing");
        case BusinessType::retail:
            return t("Products, barcode, GST, stock, discounts");
        case BusinessType::electronics:
            return t("SKU/model attributes, higher-value stock");
        case BusinessType::cosmetics:
            return t("Brand, variants, stock & GST");
        case BusinessType::hardware:
            return t("Units, stock, purchases, suppliers");
        case BusinessType::pharmacy:
            return t("SKU, stock, GST — no regulated drug workflows");
        case BusinessType::hotel:
            return t("Rooms, rate card, tables, and kitchen tickets");
        case BusinessType::general:
            return t("Balanced defaults for mixed shops");
        case BusinessType::custom:
            return t("Pick modules yourself in Business Setup");
    }
    return t("Balanced defaults for mixed shops");
}

}  // namespace morvane
