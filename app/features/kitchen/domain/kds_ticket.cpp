/*
 * Turns kitchen tickets and their lines into JSON and back, and makes the keys and texts that go
 * with them. Writing goes from a ticket through its lines into an ordered object, so equal tickets
 * give equal text. Reading takes the same members back and fills gaps with defaults, so a partial
 * object still gives a ticket; only the two integer members can be refused. The source and column
 * names come from one pair of tables used in both directions.
 */
#include "features/kitchen/domain/kds_ticket.h"

#include <cmath>

#include <array>

#include "features/restaurant/domain/restaurant_json_fields.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// The enum value is the index, so these names must stand in the order of `KdsSource` and
// `KdsColumn`; the first of each table is also what an unknown name reads as.
constexpr std::array<const char*, 3> kSourceNames{"kot", "qr", "counter"};
constexpr std::array<const char*, 4> kColumnNames{"fresh", "preparing", "ready", "served"};

// Missing or null reads empty; any other value in its text form (42 reads "42").
QString looseText(const Json& json, const char* key, const QString& fallback = {}) {
    const Json* value = restaurant_json::present(json, key);
    return value ? restaurant_json::textForm(*value) : fallback;
}

// The JSON type holds UTF-8 in `std::string`, while `QString` is UTF-16, so each text is converted
// on its way in.
std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

QString kdsSourceName(KdsSource source) {
    return QString::fromLatin1(kSourceNames[static_cast<std::size_t>(source)]);
}

QString kdsColumnName(KdsColumn column) {
    return QString::fromLatin1(kColumnNames[static_cast<std::size_t>(column)]);
}

Json KdsLine::toJson() const {
    return Json{{"id", utf8(id)}, {"name", utf8(name)}, {"qty", utf8(qty)}, {"note", utf8(note)}, {"status", utf8(status)}};
}

KdsLine KdsLine::fromJson(const Json& json) {
    return {.id = looseText(json, "id"),
            .name = looseText(json, "name"),
            .qty = looseText(json, "qty"),
            .note = looseText(json, "note"),
            .status = looseText(json, "status", QStringLiteral("pending"))};
}

Json KdsTicket::toJson() const {
    // Started as an array so that a ticket without lines writes `[]`; a default value would write
    // `null`.
    Json shown = Json::array();
    for (const KdsLine& line : lines) shown.push_back(line.toJson());
    return Json{{"id", utf8(id)},
                {"source", utf8(kdsSourceName(source))},
                {"column", utf8(kdsColumnName(column))},
                {"hero", utf8(hero)},
                {"heroLabel", utf8(heroLabel)},
                {"place", utf8(place)},
                {"detail", utf8(detail)},
                {"note", utf8(note)},
                {"createdAtMs", createdAtMs},
                {"sessionId", utf8(sessionId)},
                {"kotId", utf8(kotId)},
                {"qrId", qrId},
                {"billId", utf8(billId)},
                {"lines", std::move(shown)}};
}

KdsTicket KdsTicket::fromJson(const Json& json) {
    KdsTicket ticket{.id = looseText(json, "id"),
                     .source = restaurant_json::enumValue<KdsSource>(json, "source", kSourceNames),
                     .column = restaurant_json::enumValue<KdsColumn>(json, "column", kColumnNames),
                     .hero = looseText(json, "hero"),
                     .heroLabel = looseText(json, "heroLabel"),
                     .place = looseText(json, "place"),
                     .detail = looseText(json, "detail"),
                     .note = looseText(json, "note"),
                     .createdAtMs = restaurant_json::integer(json, "createdAtMs"),
                     .sessionId = looseText(json, "sessionId"),
                     .kotId = looseText(json, "kotId"),
                     .qrId = restaurant_json::integer(json, "qrId"),
                     .billId = looseText(json, "billId")};
    // Anything but an array counts as no lines, and entries that are not objects are passed over,
    // so `[1, {"id": "a"}]` gives one line.
    if (const auto found = json.find("lines"); found != json.end() && found->is_array())
        for (const Json& line : *found)
            if (line.is_object()) ticket.lines.append(KdsLine::fromJson(line));
    return ticket;
}

// The prefix keeps the kinds apart in the one map of local statuses: order 7 is "qr:7" and bill
// "7" is "bill:7".
QString kdsQrKey(std::int64_t orderId) {
    return QStringLiteral("qr:") + QString::number(orderId);
}

QString kdsBillKey(const QString& billId) {
    return QStringLiteral("bill:") + billId;
}

QString kdsMemberText(const nlohmann::ordered_json& object, const char* key) {
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) return {};
    // Text is taken out directly because `dump` would put it in quotes; 42 becomes "42" and true
    // becomes "true".
    return QString::fromStdString(member->is_string() ? member->get<std::string>() : member->dump());
}

QString kdsQtyText(double quantity) {
    // Halves go up, as the kitchen reads a weighed line: 0.0005 shows 0.001.
    const double thousandths = std::floor(quantity * 1000 + 0.5) / 1000;
    // Three decimals are always written, so there is a point to stop at and the zeros before it
    // are not lost: 10 goes "10.000", "10.", "10". Zero ends as "0", not as an empty text.
    QString text = QString::number(thousandths, 'f', 3);
    // Every board change writes each line's quantity, so its zeros go without a pattern match.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char('0')) --end;
    if (end > 0 && text[end - 1] == QLatin1Char('.')) --end;
    text.truncate(end);
    return text;
}

}  // namespace morvane
