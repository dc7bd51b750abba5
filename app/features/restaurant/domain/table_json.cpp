/*
 * Converts dining tables, sessions and order lines to JSON and back through the shared field
 * readers and writers. A session carries its lines and kitchen tickets inside it, each passed to
 * its own record function, so an error thrown for one child ends the reading of the whole session
 * and no half-filled one is returned. Reading is more lenient than writing: it fills in missing
 * keys, accepts an older token key and makes ids for lines without one. Both directions share the
 * status name arrays below, which ties the stored names to the enum values.
 */
#include "features/restaurant/domain/table_json.h"

#include <algorithm>
#include <array>

#include "features/restaurant/domain/kot_ticket_json.h"

namespace morvane {

namespace {

using namespace restaurant_json;

// A status is written by using its numeric value as the index here and read back from the position
// of its name, so the order must match the enum. Swapping two names would silently change the
// meaning of stored records, and an enum value with no name here would index past the end. The
// first name is also what an unknown one reads as.
constexpr std::array kTableStatusNames = {"available", "occupied", "runningOrder", "reserved", "cleaning"};
constexpr std::array kSessionStatusNames = {"open", "billed", "closed", "cancelled"};

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The text form of whatever stands under the key; the empty text when it is missing or null.
QString anyText(const Json& json, const char* key) {
    const Json* value = present(json, key);
    return value ? textForm(*value) : QString();
}

// The container must be an array, but its elements may be of mixed types: ["tbl_2", 7] reads as
// "tbl_2" and "7". This differs from list(), which skips elements that are no objects.
QStringList textList(const Json& json, const char* key) {
    QStringList texts;
    const Json* value = present(json, key);
    if (!value) return texts;
    if (!value->is_array()) throw RestaurantJsonError(std::string("Restaurant value of the wrong type: ") + key);
    for (const Json& element : *value) texts.append(textForm(element));
    return texts;
}

// Starting from an explicit array makes an empty list come out as [] and not as null.
Json texts(const QStringList& list) {
    Json out = Json::array();
    for (const QString& text : list) out.push_back(utf8(text));
    return out;
}

}  // namespace

QString tableStatusName(TableStatus status) {
    return QString::fromLatin1(kTableStatusNames[std::size_t(status)]);
}

QString tableSessionStatusName(TableSessionStatus status) {
    return QString::fromLatin1(kSessionStatusNames[std::size_t(status)]);
}

// The ordered JSON type keeps the keys in the order written here. A table with no active session
// still gets its key, with null as the value.
Json diningTableToJson(const DiningTable& table) {
    return {{"id", utf8(table.id)},
            {"label", utf8(table.label)},
            {"capacity", table.capacity},
            {"sortOrder", table.sortOrder},
            {"floorId", utf8(table.floorId)},
            {"status", kTableStatusNames[std::size_t(table.status)]},
            {"activeSessionId", textOrNull(table.activeSessionId)}};
}

// Both quantities go through quantityJson, so a count of 2 is written as 2 and a weight of 0.4 as
// 0.4. The price and the percentages are written as plain doubles.
Json tableOrderLineToJson(const TableOrderLine& line) {
    return {{"lineId", utf8(line.lineId)},   {"productId", utf8(line.productId)},
            {"name", utf8(line.name)},       {"barcode", utf8(line.barcode)},
            {"price", line.price},           {"quantity", quantityJson(line.quantity)},
            {"kotSentQty", quantityJson(line.kotSentQty)}, {"note", utf8(line.note)},
            {"imagePath", textOrNull(line.imagePath)}, {"hsnCode", utf8(line.hsnCode)},
            {"gstRate", line.gstRate},       {"category", utf8(line.category)},
            {"discountPercent", line.discountPercent}};
}

// Times are written as milliseconds since the epoch. closedAt is optional and picks the msOf
// overload that writes null for a session not yet closed.
Json tableSessionToJson(const TableSession& session) {
    return {{"id", utf8(session.id)},
            {"tableId", utf8(session.tableId)},
            {"tableLabel", utf8(session.tableLabel)},
            {"openedAtMs", msOf(session.openedAt)},
            {"updatedAtMs", msOf(session.updatedAt)},
            {"closedAtMs", msOf(session.closedAt)},
            {"guestCount", session.guestCount},
            {"waiterName", utf8(session.waiterName)},
            {"notes", utf8(session.notes)},
            {"lines", listJson(session.lines, tableOrderLineToJson)},
            {"kots", listJson(session.kots, kotTicketToJson)},
            {"isHeld", session.isHeld},
            {"discountType", utf8(session.discountType)},
            {"discountValue", session.discountValue},
            {"gstPercent", session.gstPercent},
            {"isInterstate", session.isInterstate},
            {"customerName", utf8(session.customerName)},
            {"customerMobile", utf8(session.customerMobile)},
            {"customerGstin", utf8(session.customerGstin)},
            {"status", kSessionStatusNames[std::size_t(session.status)]},
            {"billId", textOrNull(session.billId)},
            {"billNo", textOrNull(session.billNo)},
            {"tokenNo", utf8(session.tokenNo)},
            {"mergedTableIds", texts(session.mergedTableIds)}};
}

// The fallbacks, a capacity of 4 and the floor "main", have to agree with the defaults of
// DiningTable itself, or a record with missing keys would differ from a freshly made table.
DiningTable diningTableFromJson(const Json& json) {
    requireObject(json, "Table");
    return {.id = text(json, "id"),
            .label = text(json, "label"),
            .capacity = int(integer(json, "capacity", 4)),
            .sortOrder = int(integer(json, "sortOrder")),
            .floorId = text(json, "floorId", QStringLiteral("main")),
            .status = enumValue<TableStatus>(json, "status", kTableStatusNames),
            .activeSessionId = optionalText(json, "activeSessionId")};
}

// The sent quantity is limited after both quantities are read: 5 sent of 3 becomes 3, and -2
// becomes 0. With a quantity of -1 the upper limit is raised to 0, because std::clamp has no
// defined result when its upper limit is below its lower one.
TableOrderLine tableOrderLineFromJson(const Json& json) {
    requireObject(json, "Order line");
    TableOrderLine line{.lineId = text(json, "lineId"),
                        .productId = text(json, "productId"),
                        .name = text(json, "name"),
                        .barcode = text(json, "barcode"),
                        .price = real(json, "price"),
                        .quantity = quantity(json, "quantity"),
                        .kotSentQty = quantity(json, "kotSentQty"),
                        .note = text(json, "note"),
                        .imagePath = optionalText(json, "imagePath"),
                        .hsnCode = text(json, "hsnCode"),
                        .gstRate = real(json, "gstRate"),
                        .category = text(json, "category"),
                        .discountPercent = real(json, "discountPercent")};
    // The id is built from the line's own content, so reading the same record again gives the same
    // id: product "p9" with the note "no onion" becomes "legacy-p9-no onion". Two such lines with
    // equal product and note share an id. An empty "lineId" counts as present and is kept.
    if (!present(json, "lineId"))
        line.lineId = QStringLiteral("legacy-") + anyText(json, "productId") + QLatin1Char('-') + anyText(json, "note");
    // A negative quantity has no valid range; such a line keeps nothing sent.
    line.kotSentQty = std::clamp(line.kotSentQty, 0.0, std::max(0.0, line.quantity));
    return line;
}

TableSession tableSessionFromJson(const Json& json) {
    requireObject(json, "Table session");
    // The older key is used when "tokenNo" is missing or null; an empty text under "tokenNo" still
    // wins over it. The token is read through anyText, so a stored number 12 becomes "12", and
    // with neither key the token is empty.
    const char* tokenKey = present(json, "tokenNo") ? "tokenNo" : "token_no";
    // Stray elements in "lines" and "kots" that are no objects are dropped, but an object there
    // with a field of the wrong type throws and takes the session with it.
    return {.id = text(json, "id"),
            .tableId = text(json, "tableId"),
            .tableLabel = text(json, "tableLabel"),
            .openedAt = time(json, "openedAtMs"),
            .updatedAt = time(json, "updatedAtMs"),
            .closedAt = optionalTime(json, "closedAtMs"),
            .guestCount = int(integer(json, "guestCount", 2)),
            .waiterName = text(json, "waiterName"),
            .notes = text(json, "notes"),
            .lines = list<TableOrderLine>(json, "lines", tableOrderLineFromJson),
            .kots = list<KotTicket>(json, "kots", kotTicketFromJson),
            .isHeld = boolean(json, "isHeld"),
            .discountType = text(json, "discountType", QStringLiteral("none")),
            .discountValue = real(json, "discountValue"),
            .gstPercent = real(json, "gstPercent"),
            .isInterstate = boolean(json, "isInterstate"),
            .customerName = text(json, "customerName", kDineInGuest),
            .customerMobile = text(json, "customerMobile"),
            .customerGstin = text(json, "customerGstin"),
            .status = enumValue<TableSessionStatus>(json, "status", kSessionStatusNames),
            .billId = optionalText(json, "billId"),
            .billNo = optionalText(json, "billNo"),
            .tokenNo = anyText(json, tokenKey),
            .mergedTableIds = textList(json, "mergedTableIds")};
}

}  // namespace morvane
