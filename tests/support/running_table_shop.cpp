/*
 * Builds a restaurant's stored state out of domain objects. The session and both tables are turned
 * to JSON and put, with the mode and language switches, under the keys the restaurant store names,
 * so whoever loads these settings starts with T3 already running.
 */
#include "tests/support/running_table_shop.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/domain/table_json.h"

namespace morvane::test {

Product masalaTea() {
    return {.id = "p-tea", .name = "Masala tea", .price = 30, .stock = 100};
}

QList<std::pair<std::string, stowbox::Value>> restaurantWithARunningTable(const std::string& languageCode) {
    using Json = nlohmann::ordered_json;
    // One moment serves for the session's opening, its last update and the ticket. It comes from
    // the real clock at the time of the call.
    const QDateTime sent = QDateTime::currentDateTime().addSecs(-120);
    // Two ordered and two sent: the kitchen is owed nothing more. The order line and its ticket
    // line share the id l1.
    const TableSession running{
        .id = "s-t3", .tableId = "tbl_3", .tableLabel = "T3", .openedAt = sent, .updatedAt = sent,
        .guestCount = 2,
        .lines = {TableOrderLine{.lineId = "l1", .productId = "p-tea", .name = "Masala tea", .price = 30,
                                 .quantity = 2, .kotSentQty = 2}},
        .kots = {KotTicket{.id = "k1", .kotNumber = 1, .createdAt = sent,
                           .lines = {KotTicketLine{.lineId = "l1", .productId = "p-tea", .name = "Masala tea",
                                                   .quantity = 2}},
                           .printStatus = KotPrintStatus::printed}}};
    // Session and table point at each other, so the two ids must agree both ways.
    const DiningTable t3{.id = "tbl_3", .label = "T3", .sortOrder = 3, .status = TableStatus::runningOrder,
                         .activeSessionId = running.id};
    const DiningTable t4{.id = "tbl_4", .label = "T4", .capacity = 4, .sortOrder = 4,
                         .status = TableStatus::available};
    return {{"app_language_v1", stowbox::Value(languageCode)},
            {"app_language_user_choice_v1", stowbox::Value(true)},
            {"restaurant_mode_enabled", stowbox::Value(true)},
            {"business_type_v1", stowbox::Value("restaurant")},
            {RestaurantStore::kTablesKey,
             stowbox::Value(Json::array({diningTableToJson(t3), diningTableToJson(t4)}).dump())},
            {RestaurantStore::kSessionsKey, stowbox::Value(Json::array({tableSessionToJson(running)}).dump())},
            {RestaurantStore::kSeededKey, stowbox::Value(true)}};
}

}  // namespace morvane::test
