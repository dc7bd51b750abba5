// The module switches: presets, their JSON form and the clothing rule.
#include "core/business/business_flags.h"

#include <QHashFunctions>
#include <QtGlobal>

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;
using Switch = bool BusinessFlags::*;

// Ties a JSON key to a pointer to the switch it stands for, so that reading, writing and hashing
// can loop over one table instead of naming every switch three times.
struct Field {
    const char* key;
    Switch member;
};

// The row order is the key order of toJson and the bit order of qHash. A switch without a row here
// would still be compared by equality but never be read, stored or hashed. The array size must
// equal the number of rows: a larger one compiles and leaves entries with a null key and a null
// member pointer, which the loops would then use.
constexpr std::array<Field, 20> kFields = {{
    {"tables", &BusinessFlags::tables},
    {"kot", &BusinessFlags::kot},
    {"modifiers", &BusinessFlags::modifiers},
    {"inventory", &BusinessFlags::inventory},
    {"purchases", &BusinessFlags::purchases},
    {"customers", &BusinessFlags::customers},
    {"expenses", &BusinessFlags::expenses},
    {"suppliers", &BusinessFlags::suppliers},
    {"gst", &BusinessFlags::gst},
    {"reports", &BusinessFlags::reports},
    {"variants", &BusinessFlags::variants},
    {"barcode_focus", &BusinessFlags::barcodeFocus},
    {"restaurant_reports", &BusinessFlags::restaurantReports},
    {"loyalty", &BusinessFlags::loyalty},
    {"multi_printers", &BusinessFlags::multiPrinters},
    {"batches", &BusinessFlags::batches},
    {"token", &BusinessFlags::token},
    {"negative_stock_lock", &BusinessFlags::negativeStockLock},
    {"hide_out_of_stock", &BusinessFlags::hideOutOfStock},
    {"show_stock_on_bill", &BusinessFlags::showStockOnBill},
}};

using Change = std::optional<bool> BusinessFlagChanges::*;

// Used by copyWith alone, and in any order. A field added to BusinessFlagChanges has no effect
// until it gets a row here.
constexpr std::array<std::pair<Change, Switch>, 18> kChanges = {{
    {&BusinessFlagChanges::tables, &BusinessFlags::tables},
    {&BusinessFlagChanges::kot, &BusinessFlags::kot},
    {&BusinessFlagChanges::modifiers, &BusinessFlags::modifiers},
    {&BusinessFlagChanges::inventory, &BusinessFlags::inventory},
    {&BusinessFlagChanges::purchases, &BusinessFlags::purchases},
    {&BusinessFlagChanges::customers, &BusinessFlags::customers},
    {&BusinessFlagChanges::expenses, &BusinessFlags::expenses},
    {&BusinessFlagChanges::suppliers, &BusinessFlags::suppliers},
    {&BusinessFlagChanges::gst, &BusinessFlags::gst},
    {&BusinessFlagChanges::reports, &BusinessFlags::reports},
    {&BusinessFlagChanges::variants, &BusinessFlags::variants},
    {&BusinessFlagChanges::barcodeFocus, &BusinessFlags::barcodeFocus},
    {&BusinessFlagChanges::restaurantReports, &BusinessFlags::restaurantReports},
    {&BusinessFlagChanges::batches, &BusinessFlags::batches},
    {&BusinessFlagChanges::token, &BusinessFlags::token},
    {&BusinessFlagChanges::negativeStockLock, &BusinessFlags::negativeStockLock},
    {&BusinessFlagChanges::hideOutOfStock, &BusinessFlags::hideOutOfStock},
    {&BusinessFlagChanges::showStockOnBill, &BusinessFlags::showStockOnBill},
}};

// True only for a stored boolean true: a text "true" or a 1 is no switch.
bool holdsTrue(const Json& json, const char* key) {
    // On a value that is not an object, find gives end(), so the answer is false. The kind is
    // checked before get<bool>(), which throws on anything but a boolean.
    const auto found = json.find(key);
    return found != json.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

// Every type is named and there is no default label, so a compiler that warns about unhandled enum
// values can point here when a type is added. Types that only break share the basic preset below
// the switch.
BusinessPreset presetOf(BusinessType type) {
    switch (type) {
        case BusinessType::restaurant:
        case BusinessType::cafe:
        case BusinessType::hotel:
            return BusinessPreset::dining;
        case BusinessType::bakery:
            return BusinessPreset::bakery;
        case BusinessType::clothing:
        case BusinessType::electronics:
            return BusinessPreset::variant;
        case BusinessType::cosmetics:
            return BusinessPreset::variantBatch;
        case BusinessType::grocery:
        case BusinessType::pharmacy:
            return BusinessPreset::batch;
        case BusinessType::retail:
        case BusinessType::hardware:
        case BusinessType::general:
        case BusinessType::custom:
            break;
    }
    return BusinessPreset::basic;
}

BusinessFlags BusinessFlags::preset(BusinessPreset preset) {
    // The defaults are the basic preset; the others differ from it only in these switches.
    BusinessFlags flags;
    // Each case changes only what differs from the defaults. Most only turn switches on; dining is
    // the one that also turns some off.
    switch (preset) {
        case BusinessPreset::dining:
            flags.tables = flags.kot = flags.modifiers = true;
            flags.restaurantReports = flags.multiPrinters = flags.token = true;
            // These two are on by default, so dining has to clear them. The cleared lock agrees
            // with fromJson, which also leaves it off for a document with tables or KOT and no
            // lock of its own.
            flags.barcodeFocus = flags.negativeStockLock = false;
            break;
        // Bakery shares modifiers and tokens with dining but has neither tables nor KOT, so the
        // stock lock stays on.
        case BusinessPreset::bakery:
            flags.modifiers = flags.variants = flags.batches = flags.token = true;
            break;
        case BusinessPreset::variant:
            flags.variants = true;
            break;
        case BusinessPreset::variantBatch:
            flags.variants = flags.batches = true;
            break;
        case BusinessPreset::batch:
            flags.batches = true;
            break;
        case BusinessPreset::basic:
            break;
    }
    return flags;
}

BusinessFlags BusinessFlags::fromJson(const Json& json) {
    BusinessFlags flags;
    // An array, a text or null gives the plain defaults, with the lock on.
    if (!json.is_object()) return flags;
    // Dining shops sell before stock is counted in, so the lock is off by default for them.
    flags.negativeStockLock = !(holdsTrue(json, "tables") || holdsTrue(json, "kot"));
    // Runs after the lock has been derived, so a boolean in the document wins over the derived
    // value: {"tables":true} gives lock off, while {"tables":true,"negative_stock_lock":true}
    // gives lock on.
    for (const Field& field : kFields) {
        const auto found = json.find(field.key);
        // A value of another kind leaves the switch as it stands. For the lock that is the derived
        // value, so {"kot":true,"negative_stock_lock":"yes"} ends with the lock off.
        if (found != json.end() && found->is_boolean()) flags.*field.member = found->get<bool>();
    }
    return flags;
}

Json BusinessFlags::toJson() const {
    Json json = Json::object();
    // An ordered_json object keeps its keys in the order they are inserted, here that of kFields;
    // a plain nlohmann::json would sort them by name.
    for (const Field& field : kFields) json[field.key] = this->*field.member;
    return json;
}

BusinessFlags BusinessFlags::copyWith(const BusinessFlagChanges& changes) const {
    BusinessFlags copy = *this;
    // Presence decides, not the value: a change holding false turns its switch off, while an empty
    // one leaves it alone. Loyalty and multiPrinters come through in the copy made above.
    for (const auto& [change, member] : kChanges)
        if (const std::optional<bool>& value = changes.*change) copy.*member = *value;
    return copy;
}

// Only clothing is altered. The other switches stay as given and the stock lock is not derived
// again, so dining flags passed through here lose tables and KOT but keep the lock off.
BusinessFlags BusinessFlags::forShop(BusinessType type) const {
    if (type != BusinessType::clothing) return *this;
    BusinessFlags copy = *this;
    copy.tables = copy.kot = copy.modifiers = copy.restaurantReports = copy.token = false;
    return copy;
}

// The names are translated on each call, so the list follows the language in use at that moment.
QStringList BusinessFlags::suggestedCategories(BusinessType type) {
    switch (type) {
        case BusinessType::clothing:
            return {t("Men"), t("Women"), t("Kids"), t("Accessories")};
        case BusinessType::restaurant:
        case BusinessType::cafe:
            return {t("Starters"), t("Mains"), t("Drinks"), t("Desserts")};
        case BusinessType::bakery:
            return {t("Bread"), t("Cakes"), t("Cookies"), t("Drinks")};
        case BusinessType::electronics:
            return {t("Mobiles"), t("Accessories"), t("Appliances")};
        case BusinessType::cosmetics:
            return {t("Skin"), t("Hair"), t("Makeup"), t("Fragrance")};
        case BusinessType::hardware:
            return {t("Tools"), t("Electrical"), t("Plumbing"), t("Paint")};
        case BusinessType::pharmacy:
            return {t("OTC"), t("Personal care"), t("Devices")};
        case BusinessType::hotel:
            return {t("Rooms"), t("Food"), t("Drinks"), t("Services")};
        case BusinessType::grocery:
            // A kirana's new item is most often a staple, so that is the category a new item starts in.
            return {t("Grocery"), t("Snacks"), t("Drinks")};
        case BusinessType::retail:
        case BusinessType::general:
        case BusinessType::custom:
            break;
    }
    // The same three names as for a grocery, but with Snacks first.
    return {t("Snacks"), t("Drinks"), t("Grocery")};
}

// Equal flags give equal hashes because both sides set the same bits. The defaults, for example,
// set bits 3 to 7, 9, 11, 17 and 19, which makes 658168.
std::size_t qHash(const BusinessFlags& flags, std::size_t seed) noexcept {
    // One bit per switch, the first switch in the lowest bit.
    quint32 bits = 0;
    // The twenty switches fit in 32 bits. A table of more than 32 rows would need a wider type,
    // since shifting by the full width is undefined.
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (flags.*kFields[i].member) bits |= quint32{1} << i;
    // The leading `::` is needed: inside this namespace the plain name finds only this overload,
    // which does not take an integer.
    return ::qHash(bits, seed);
}

}  // namespace morvane
