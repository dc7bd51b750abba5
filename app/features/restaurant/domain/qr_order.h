// An order a guest placed from the table's QR-code menu, as the back office sends it, and the
// texts, times, groups and announcement choices derived from it. Values only: no storage, no
// network.
#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace morvane {

struct QrOrderLine {
    QString id{};
    QString name{};
    int qty = 0;  // a fraction is cut toward zero
    double price = 0;
    double amount = 0;  // qty × price unless the server sent its own

    bool operator==(const QrOrderLine&) const = default;

    // Throws RestaurantJsonError for a non-number in "qty", "price" or "amount", a quantity beyond
    // an int and an amount beyond a double (a price of 1e308 times 2).
    static QrOrderLine fromJson(const nlohmann::ordered_json& json);
};

struct QrOrder {
    std::int64_t id = 0;
    QString orderNo{};
    QString customerName{};
    QString customerMobile{};
    QString tableLabel{};
    QString note{};
    QList<QrOrderLine> items{};
    double total = 0;
    QString status = QStringLiteral("new");  // "new", "accepted", "done", "rejected", or the server's own
    bool paid = false;
    QString createdAt{};  // as sent; read with qrOrderDateTime
    QString phrase{};     // the server's sentence, else the one qrOrderPhrase builds
    QString body{};
    // Above 0 ties the order to a guest's visit at a table, which may hold several rounds.
    std::int64_t sessionId = 0;
    QString sessionNo{};
    QString sessionStatus{};  // "CLOSED" once the server closed the visit
    bool billRequested = false;
    QString sessionCustomerName{};
    QString sessionCustomerMobile{};
    bool guestMismatch = false;  // another mobile number ordered in the same visit

    bool operator==(const QrOrder&) const = default;

    bool isOpen() const;  // "new" or "accepted"

    // Each key is read in the server's snake_case or in camelCase. Throws RestaurantJsonError for
    // a non-number in "id", "session_id", "item_count" or "total", or in a line's numbers.
    static QrOrder fromJson(const nlohmann::ordered_json& json);
};

// The orders of a reply's "orders" array, in its order; an element that is no object or cannot be
// read is logged and left out, so one bad order never keeps the others away.
QList<QrOrder> qrOrdersFromList(const nlohmann::ordered_json& list);

struct QrOrderGroup {
    std::int64_t sessionId = 0;  // 0: an order of no visit, alone in its group
    QList<QrOrder> orders{};       // newest first
};

// One of the two is always empty.
struct QrOrderOpenSpeech {
    QList<QrOrder> toAnnounce{};
    QList<QrOrder> toMark{};  // recorded as said without a sound
};

// An amount as guests' orders show it: "240" when within 0.001 of a whole number, else "249.50".
QString qrAmountText(double amount);

// "New order. G. 3 items. 240 rupees. Table 5." The announcer splits it at ". ".
QString qrOrderPhrase(std::int64_t itemCount, const QString& customerName, const QString& tableLabel, double total);

// An ISO date with optional time and zone, the time also after a blank; none for anything else.
std::optional<QDateTime> qrOrderDateTime(const QString& text);
// "05 Mar 2024, 7:05 PM" in local time; empty for a time that does not read.
QString qrOrderWhenLabel(const QString& text);
// Milliseconds since the epoch of the order's time, else its id.
std::int64_t qrOrderSortKey(const QrOrder& order);

// Orders of one visit together, newest first, visits and lone orders by their newest order.
QList<QrOrderGroup> groupQrOrders(const QList<QrOrder>& orders);

// The orders not yet said, by id: above `seen` when known, else the three highest new ones.
QList<QrOrder> qrOrdersToAnnounce(const QList<QrOrder>& orders, const QSet<std::int64_t>& said,
                                  std::optional<std::int64_t> seen);
// On the first poll after start the candidates are only marked, so waiting orders make no sound.
QrOrderOpenSpeech qrOrderOpenSpeech(bool firstPoll, const QList<QrOrder>& orders, const QSet<std::int64_t>& said,
                                    std::optional<std::int64_t> seen);

}  // namespace morvane
