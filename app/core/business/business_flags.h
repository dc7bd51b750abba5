// The module switches of a shop: which features its screens offer and which rules its bills follow.
#pragma once

#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

#include "core/business/business_type.h"

namespace morvane {

// The default switches of a group of business types.
enum class BusinessPreset { dining, bakery, variant, variantBatch, batch, basic };

BusinessPreset presetOf(BusinessType type);

// Switches to replace in a copy; absent ones stay as they are. Loyalty and several printers have
// no entry: no screen changes them, they only travel with the server's profile.
struct BusinessFlagChanges {
    std::optional<bool> tables{};
    std::optional<bool> kot{};
    std::optional<bool> modifiers{};
    std::optional<bool> inventory{};
    std::optional<bool> purchases{};
    std::optional<bool> customers{};
    std::optional<bool> expenses{};
    std::optional<bool> suppliers{};
    std::optional<bool> gst{};
    std::optional<bool> reports{};
    std::optional<bool> variants{};
    std::optional<bool> barcodeFocus{};
    std::optional<bool> restaurantReports{};
    std::optional<bool> batches{};
    std::optional<bool> token{};
    std::optional<bool> negativeStockLock{};
    std::optional<bool> hideOutOfStock{};
    std::optional<bool> showStockOnBill{};
};

// The field order is the order of the JSON form, of equality and of the hash. The defaults are
// those of a document that holds none of the keys.
struct BusinessFlags {
    bool tables = false;     // table service; with kot it makes a dining shop
    bool kot = false;        // kitchen order tickets
    bool modifiers = false;  // item modifiers on products and at the counter
    bool inventory = true;   // stock tracking
    bool purchases = true;
    bool customers = true;
    bool expenses = true;
    bool suppliers = true;
    bool gst = false;  // GST on bills and the GST fields of products and the shop
    bool reports = true;
    bool variants = false;
    bool barcodeFocus = true;
    bool restaurantReports = false;
    bool loyalty = false;           // kept and stored only
    bool multiPrinters = false;     // kept and stored only
    bool batches = false;           // batch and expiry lots
    bool token = false;             // token numbers on bills
    bool negativeStockLock = true;  // refuses selling beyond stock
    bool hideOutOfStock = false;
    bool showStockOnBill = true;

    friend bool operator==(const BusinessFlags&, const BusinessFlags&) = default;

    static BusinessFlags preset(BusinessPreset preset);
    static BusinessFlags presetFor(BusinessType type) { return preset(presetOf(type)); }

    // Reads each key as a boolean; a missing key or one of another kind ("true", 1) takes the
    // default. A missing negative-stock lock is off for a shop with tables or KOT, else on.
    static BusinessFlags fromJson(const nlohmann::ordered_json& json);
    // The twenty keys, always all of them, in the field order.
    nlohmann::ordered_json toJson() const;

    BusinessFlags copyWith(const BusinessFlagChanges& changes) const;
    // A clothing shop has no tables, kitchen tickets, modifiers, restaurant reports or tokens,
    // whatever a stored or server document says.
    BusinessFlags forShop(BusinessType type) const;

    // The categories a new shop of the type starts with, in the current language.
    static QStringList suggestedCategories(BusinessType type);
};

std::size_t qHash(const BusinessFlags& flags, std::size_t seed = 0) noexcept;

}  // namespace morvane
