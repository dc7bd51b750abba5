// The business-type list from the server, the settings and the program.
#include "core/business/business_type_catalog.h"

#include <nlohmann/json.hpp>

#include "core/business/business_type.h"
#include "core/data/stored_fields.h"
#include "core/data/stowbox_database.h"
#include "core/network/http_response.h"
#include "core/sync/setting_reads.h"
#include "core/utils/json_text.h"

namespace morvane {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// Gives the list of shop types to choose from, taken from the first source that has one: the
// server, the list kept in the settings box from an earlier answer, or the list built into the
// program. Server answers and the kept list go through the same parser, which drops entries the
// program cannot use. Failures on the way count as an empty list and lead to the next source, so a
// caller gets a list to show even offline on a first start.
const stowbox::Key kCacheKey("business_types_catalog_v3");

// Compares with each stored name because businessTypeFromStorage() answers general for an unknown
// one. The loop ends at custom, the last type, so a type added after it has to become the new
// bound.
bool namesABusinessType(const QString& id) {
    for (int type = 0; type <= static_cast<int>(BusinessType::custom); ++type)
        if (id == storageName(static_cast<BusinessType>(type))) return true;
    return false;
}

QList<BusinessTypeOption> readCache() {
    try {
        const QString text = settingText(StowboxDatabase::settingsBox().get(kCacheKey));
        if (text.isEmpty()) return {};
        const std::optional<Json> json = readJsonText(text);
        // Parsed with the same checks as a server reply, so a kept entry whose type this program
        // does not know is dropped here too.
        return json ? BusinessTypeCatalog::parseItems(*json) : QList<BusinessTypeOption>();
    } catch (const std::exception&) {
        return {};  // an unreadable cache counts as empty
    }
}

void writeCache(const QList<BusinessTypeOption>& options) {
    Json list = Json::array();
    for (const BusinessTypeOption& option : options) list.push_back(option.toJson());
    try {
        StowboxDatabase::settingsBox().put(kCacheKey, storedText(writeJsonText(list)));
    } catch (const std::exception&) {
        // The list is shown either way; the next start asks the server again.
    }
}

}  // namespace

// Drops unusable entries one by one and keeps the rest in the order given: of a grocery entry, a
// bare 5 and an entry with an unknown id, only the grocery is left. Anything but an array gives an
// empty list, which load() treats like no answer.
QList<BusinessTypeOption> BusinessTypeCatalog::parseItems(const Json& items) {
    QList<BusinessTypeOption> options;
    if (!items.is_array()) return options;
    for (const Json& item : items) {
        if (!item.is_object()) continue;
        BusinessTypeOption option = BusinessTypeOption::fromJson(item);
        // An unknown id would be read back as general once stored, so the shop would get another
        // type than the one it picked.
        if (option.label.isEmpty() || !namesABusinessType(option.id)) continue;
        options.append(std::move(option));
    }
    return options;
}

// The client is taken by value so that the coroutine holds its own copy while it waits; a
// reference could outlive what it points to.
QCoro::Task<QList<BusinessTypeOption>> BusinessTypeCatalog::load(HttpClient http) {
    QList<BusinessTypeOption> options;
    try {
        HttpRequest request{.path = QStringLiteral("/api/business_types"),
                            .timeout = 10s,
                            .headers = {{"Accept", "application/json"}}};
        const HttpResponse response = co_await http.send(std::move(request));
        const std::optional<Json> reply = response.jsonObject();
        // "ok" has to be the JSON value true: a missing one becomes null, and neither null nor 1
        // equals true. The check for "items" stands before at(), which throws on a missing key.
        if (response.status == 200 && reply && reply->value("ok", Json()) == true && reply->contains("items"))
            options = parseItems(reply->at("items"));
    } catch (const std::exception&) {
        options.clear();  // no answer, or none in time: the kept or built-in list serves
    }
    // Also taken when the server answered but no entry was usable. Leaving before writeCache()
    // keeps an earlier good list from being replaced by an empty one.
    if (options.isEmpty()) co_return cachedOrFallback();
    writeCache(options);
    co_return options;
}

QList<BusinessTypeOption> BusinessTypeCatalog::cachedOrFallback() {
    QList<BusinessTypeOption> cached = readCache();
    return cached.isEmpty() ? fallback() : cached;
}

// These entries do not pass parseItems(), so each id has to be spelled as storageName() gives it.
// The order is that of the list and need not follow the enum: hotel is fifth here and eleventh
// there.
QList<BusinessTypeOption> BusinessTypeCatalog::fallback() {
    // Shown as they stand, like the server's texts they stand in for.
    return {
        {QStringLiteral("grocery"), QStringLiteral("Grocery / Kirana"),
         QStringLiteral("Scan, stock, GST bill, WhatsApp bill"), QStringLiteral("🛒")},
        {QStringLiteral("clothing"), QStringLiteral("Clothing / Garments"),
         QStringLiteral("SKU, size/color attributes, stock & discounts"), QStringLiteral("👕")},
        {QStringLiteral("restaurant"), QStringLiteral("Restaurant"),
         QStringLiteral("Tables, KOT, modifiers, kitchen printers"), QStringLiteral("🍽\uFE0F")},
        {QStringLiteral("cafe"), QStringLiteral("Cafe"),
         QStringLiteral("Quick service with tables/KOT & modifiers"), QStringLiteral("☕")},
        {QStringLiteral("hotel"), QStringLiteral("Hotel"),
         QStringLiteral("Rate card, rooms, tables, and kitchen"), QStringLiteral("🏨")},
        {QStringLiteral("bakery"), QStringLiteral("Bakery"),
         QStringLiteral("Units, stock, favourites, fast billing"), QStringLiteral("🥐")},
        {QStringLiteral("retail"), QStringLiteral("Retail shop"),
         QStringLiteral("Products, barcode, GST, stock, discounts"), QStringLiteral("🏪")},
        {QStringLiteral("electronics"), QStringLiteral("Electronics"),
         QStringLiteral("SKU/model attributes, higher-value stock"), QStringLiteral("📱")},
        {QStringLiteral("cosmetics"), QStringLiteral("Cosmetics"),
         QStringLiteral("Brand, variants, stock & GST"), QStringLiteral("💄")},
        {QStringLiteral("hardware"), QStringLiteral("Hardware"),
         QStringLiteral("Units, stock, purchases, suppliers"), QStringLiteral("🔧")},
        {QStringLiteral("pharmacy"), QStringLiteral("Pharmacy / Medical store"),
         QStringLiteral("SKU, stock, GST — no regulated drug workflows"), QStringLiteral("💊")},
        {QStringLiteral("general"), QStringLiteral("General store"),
         QStringLiteral("Balanced defaults for mixed shops"), QStringLiteral("🏬")},
        {QStringLiteral("custom"), QStringLiteral("Custom"), QStringLiteral("Pick modules yourself"),
         QStringLiteral("⚙\uFE0F")},
    };
}

}  // namespace morvane
