/*
 * Turns a flat array of change events into one object with a list per record kind and the last
 * payload of each section. groupEvents first sorts the payloads into a map by lower-case event
 * type, putting id and deletion mark into the payload on the way, then fills the result by looking
 * up the types of kLists and kSections in that map. Types in neither table stay behind in the map
 * and go with it. syncListKeyOf reads the same two tables, so one new row in kLists makes a record
 * kind known to both.
 */
#include "core/sync/pull_events.h"

#include <map>
#include <string>

#include "core/utils/bounded_json.h"
#include "core/utils/json_text.h"

namespace morvane {

namespace {

// The pull list each event type fills; a second type fills it only when the first is absent.
struct ListOfTypes {
    const char* key;
    const char* type;
    const char* otherType;
};

constexpr ListOfTypes kLists[] = {
    {"products", "product", nullptr},
    {"bills", "bill", nullptr},
    {"stock_movements", "stock_movement", "stock"},
    {"customers", "customer", nullptr},
    {"customer_payments", "customer_payment", nullptr},
    {"expenses", "expense", nullptr},
    {"suppliers", "supplier", nullptr},
    {"purchase_invoices", "purchase", "purchase_invoice"},
    {"supplier_payments", "supplier_payment", nullptr},
    {"stock_lots", "stock_lot", nullptr},
    {"shop_categories", "category", "shop_category"},
    {"recipe_docs", "recipe_doc", "recipe"},
};

// The shop, its settings and the floor are one section each, not records: the last payload stands.
constexpr const char* kSections[] = {"shop", "business_profile", "restaurant"};

// Goes through QString because its toLower also covers letters outside ASCII, which a byte-wise
// tolower on UTF-8 would not.
std::string lower(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

// Returns a new object each time, so groupEvents can add an id or a deletion mark without touching
// the caller's event.
SyncJson payloadOf(const SyncJson& event) {
    const auto found = event.find("payload");
    if (found == event.end()) return SyncJson::object();
    if (found->is_object()) return *found;
    if (found->is_string() && !found->get_ref<const std::string&>().empty()) {
        std::expected<SyncJson, JsonReadFault> decoded = readBoundedJson(found->get_ref<const std::string&>());
        if (decoded && decoded->is_object()) return std::move(*decoded);
    }
    return SyncJson::object();
}

bool isSection(const std::string& type) {
    for (const char* section : kSections)
        if (type == section) return true;
    return false;
}

}  // namespace

const char* syncListKeyOf(const std::string& type) {
    for (const char* section : kSections)
        if (type == section) return section;
    for (const ListOfTypes& list : kLists)
        if (type == list.type || (list.otherType && type == list.otherType)) return list.key;
    return nullptr;
}

GroupedEvents groupEvents(const SyncJson& events) {
    std::map<std::string, SyncJson> groups;
    GroupedEvents grouped;
    if (events.is_array()) {
        for (const SyncJson& event : events) {
            if (!event.is_object()) continue;
            const std::string type = lower(jsonValueText(event.value("entity_type", SyncJson())).toStdString());
            const std::string operation = [&] {
                const std::string given = lower(jsonValueText(event.value("operation", SyncJson())).toStdString());
                return given.empty() ? std::string("update") : given;
            }();
            SyncJson payload = payloadOf(event);
            QString id = pulledAnyText(event, "entity_id");
            if (id.isEmpty()) id = pulledAnyText(payload, "id");
            // A payload's own id stands even where the event's differs; a missing or empty one is
            // filled in.
            if (!id.isEmpty() && pulledAnyText(payload, "id").isEmpty()) payload["id"] = id.toStdString();

            if (type == "product" && operation == "stock_apply") {
                grouped.stockApplies.emplace_back(id, std::move(payload));
                // Without this the booking would land in "products" and be merged as a product
                // record.
                continue;
            }
            // A section event keeps its payload unmarked even on "delete", and can still be the
            // last one that stands.
            if (operation == "delete" && !isSection(type)) payload["is_deleted"] = true;
            SyncJson& group = groups[type];
            if (group.is_null()) group = SyncJson::array();
            group.push_back(std::move(payload));
        }
    }

    SyncJson& pull = grouped.pull = SyncJson::object();
    for (const char* section : kSections) {
        const auto found = groups.find(section);
        if (found != groups.end() && !found->second.empty()) pull[section] = found->second.back();
    }
    for (const ListOfTypes& list : kLists) {
        auto found = groups.find(list.type);
        // With one "stock" and one "stock_movement" event the first look-up succeeds, so "stock"
        // is not looked for; the two are not joined.
        if (found == groups.end() && list.otherType) found = groups.find(list.otherType);
        // The list can be moved out because no type stands in two rows of kLists; a repeated type
        // would leave the later row without its records.
        pull[list.key] = found == groups.end() ? SyncJson::array() : std::move(found->second);
    }
    return grouped;
}

}  // namespace morvane
