// The server's events regrouped into pull sections: which list each type fills, payloads given as
// text, ids taken from the event, deletions, and the server's own stock bookings set aside.
#include "core/sync/pull_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

// The payload may be an object or JSON text, since both convert to SyncJson.
SyncJson event(const char* type, const char* id, SyncJson payload, const char* operation = "update") {
    return {{"entity_type", type}, {"entity_id", id}, {"operation", operation}, {"payload", std::move(payload)}};
}

// `key` must be present in `pull`, since operator[] on a const JSON object cannot add it, and each
// record needs an id that is text, or get throws.
std::vector<std::string> idsIn(const SyncJson& pull, const char* key) {
    std::vector<std::string> ids;
    for (const SyncJson& record : pull[key]) ids.push_back(record["id"].get<std::string>());
    return ids;
}

TEST(PullEvents, EachTypeFillsItsListAndTheSecondNameOnlyWithoutTheFirst) {
    const struct {
        const char* name;
        std::vector<const char*> types;
        const char* key;
        std::vector<std::string> ids;
    } cases[] = {
        {"one name", {"customer"}, "customers", {"customer"}},
        {"upper case", {"PRODUCT"}, "products", {"PRODUCT"}},
        {"stock alone", {"stock"}, "stock_movements", {"stock"}},
        {"stock_movement wins", {"stock", "stock_movement"}, "stock_movements", {"stock_movement"}},
        {"purchase_invoice alone", {"purchase_invoice"}, "purchase_invoices", {"purchase_invoice"}},
        {"purchase wins", {"purchase_invoice", "purchase"}, "purchase_invoices", {"purchase"}},
        {"shop_category alone", {"shop_category"}, "shop_categories", {"shop_category"}},
        {"recipe alone", {"recipe"}, "recipe_docs", {"recipe"}},
        {"unknown types", {"gadget"}, "products", {}},
    };
    // The losing type comes first in both "wins" cases, so a result that went by order of arrival
    // would fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyncJson events = SyncJson::array();
        // The type serves as the id too, so the ids found in a list tell which type filled it.
        // "PRODUCT" stays upper case as an id because the type is lower-cased and the id is not.
        for (const char* type : c.types) events.push_back(event(type, type, SyncJson::object()));
        const SyncJson pull = groupEvents(events).pull;
        EXPECT_EQ(idsIn(pull, c.key), c.ids);
        // Lists that no event filled must be empty arrays, not absent, even when the one event had
        // an unknown type.
        for (const char* key : {"products", "bills", "stock_movements", "customers", "customer_payments", "expenses",
                                "suppliers", "purchase_invoices", "supplier_payments", "stock_lots",
                                "shop_categories", "recipe_docs"})
            EXPECT_TRUE(pull[key].is_array()) << key;
    }
}

TEST(PullEvents, PayloadsAreReadAsObjectsWithTheEventsId) {
    const GroupedEvents grouped = groupEvents(SyncJson::array({
        event("product", "p1", "{\"name\":\"Tea\"}"),
        event("product", "", SyncJson{{"id", "p2"}}),
        event("product", "p3", "not json"),
        event("product", "p4", SyncJson{{"id", ""}, {"name", "Own id empty"}}),
        SyncJson("not an event"),
    }));
    const SyncJson& products = grouped.pull["products"];
    // Five elements go in and four records come out: the bare string is skipped, while the event
    // with unreadable text still counts as a record.
    ASSERT_EQ(products.size(), 4u);
    EXPECT_EQ(products[0], (SyncJson{{"name", "Tea"}, {"id", "p1"}}));
    // The event's own id is empty here, so the one in the payload stays.
    EXPECT_EQ(products[1]["id"], "p2");
    // The text did not decode, so the id taken from the event is all that is left.
    EXPECT_EQ(products[2], (SyncJson{{"id", "p3"}}));
    // An id that is present but empty is replaced just as a missing one is.
    EXPECT_EQ(products[3]["id"], "p4");
}

// Two of the three deletions carry an empty payload, so the mark and the event's id are all the
// merge gets to go by.
TEST(PullEvents, ADeleteOfAnyKindIsMarkedDeletedForTheMerge) {
    const GroupedEvents grouped = groupEvents(SyncJson::array({
        event("product", "p1", SyncJson::object(), "DELETE"),
        event("customer", "c1", SyncJson::object(), "delete"),
        event("stock_lot", "l1", SyncJson{{"qty", 3}}, "Delete"),
        event("expense", "e1", SyncJson::object(), "update"),
    }));
    EXPECT_EQ(grouped.pull["products"][0]["is_deleted"], true);
    EXPECT_EQ(grouped.pull["customers"][0]["is_deleted"], true);
    EXPECT_EQ(grouped.pull["stock_lots"][0]["is_deleted"], true);
    // An update has no mark at all rather than a false one.
    EXPECT_FALSE(grouped.pull["expenses"][0].contains("is_deleted"));
}

TEST(PullEvents, TheShopAndTheFloorTakeTheirLastEventAndStockBookingsAreSetAside) {
    const GroupedEvents grouped = groupEvents(SyncJson::array({
        event("shop", "main", SyncJson{{"name", "Old"}}),
        event("shop", "main", SyncJson{{"name", "New"}}),
        event("product", "p1", SyncJson{{"stock", 4}}, "stock_apply"),
        event("restaurant", "floor", SyncJson{{"tables", SyncJson::array()}}),
    }));
    EXPECT_EQ(grouped.pull["shop"]["name"], "New");
    EXPECT_TRUE(grouped.pull["restaurant"].contains("tables"));
    // The product's single event was a booking, so its list is there but empty.
    EXPECT_TRUE(grouped.pull["products"].empty());
    ASSERT_EQ(grouped.stockApplies.size(), 1u);
    EXPECT_EQ(grouped.stockApplies[0].first, "p1");
    // A section without events has no key, unlike the lists, so a reader can tell "nothing sent"
    // from an empty section.
    EXPECT_FALSE(groupEvents(SyncJson::array()).pull.contains("shop"));
}

}  // namespace
}  // namespace morvane
