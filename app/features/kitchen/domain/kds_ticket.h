// A kitchen display ticket: the one shape in which a table's kitchen ticket, a guest's QR order
// or a counter token bill reaches the kitchen's screens, with its dish lines, and its JSON form
// in both directions (the second window reads it back and sends one back when it is bumped).
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace morvane {

// In this order.
enum class KdsSource { kot, qr, counter };
enum class KdsColumn { fresh, preparing, ready, served };

QString kdsSourceName(KdsSource source);  // "kot"
QString kdsColumnName(KdsColumn column);  // "fresh"

struct KdsLine {
    QString id{};    // the kitchen ticket's line id, the QR item id or the product id
    QString name{};
    QString qty{};   // as shown
    QString note{};  // trimmed; empty for QR items
    QString status = QStringLiteral("pending");  // "pending", "preparing", "ready" or "served"

    bool operator==(const KdsLine&) const = default;

    nlohmann::ordered_json toJson() const;
    // Never fails: missing or null texts read empty, a missing status "pending".
    static KdsLine fromJson(const nlohmann::ordered_json& json);
};

struct KdsTicket {
    QString id{};  // "kot:<session>:<kot>", "qr:<order id>" or "bill:<bill id>"
    KdsSource source = KdsSource::kot;
    KdsColumn column = KdsColumn::fresh;
    QString hero{};       // the big number on the card
    QString heroLabel{};  // "TOKEN", "KOT" or "ORDER"
    QString place{};      // the table, "Counter" or "QR order"
    QString detail{};
    QString note{};
    std::int64_t createdAtMs = 0;
    QString sessionId{};
    QString kotId{};
    std::int64_t qrId = 0;
    QString billId{};
    QList<KdsLine> lines{};

    bool operator==(const KdsTicket&) const = default;

    nlohmann::ordered_json toJson() const;
    // Lenient: only a "createdAtMs" or "qrId" that is neither a number nor null throws
    // RestaurantJsonError. Unknown source and column names read as the first value.
    static KdsTicket fromJson(const nlohmann::ordered_json& json);
};

// The ticket id of a QR order, and the key of its local status.
QString kdsQrKey(std::int64_t orderId);
// The ticket id of a counter token bill, and the key of its local status.
QString kdsBillKey(const QString& billId);

// A QR or bill quantity as the kitchen reads it: to the thousandth, trailing zeros and a bare
// point dropped ("2", "1.5", "1.235").
QString kdsQtyText(double quantity);

// A member of a posted or polled JSON object as text: a text as it stands, missing or null empty,
// anything else in its JSON form.
QString kdsMemberText(const nlohmann::ordered_json& object, const char* key);

}  // namespace morvane
