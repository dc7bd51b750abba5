/*
 * Reads guests' orders from the server's JSON and derives their sentence, time label, grouping and
 * announcements. qrOrdersFromList passes each object to QrOrder::fromJson, which reads the items
 * through QrOrderLine::fromJson, and an exception from either costs only that one order. Grouping
 * and ordering by time rest on qrOrderSortKey, which uses the id when the time does not read. The
 * announcement functions keep no state: the caller passes in the ids already said, the last seen
 * id and whether this is the first poll.
 */
#include "features/restaurant/domain/qr_order.h"

#include <QDebug>
#include <QHash>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "core/utils/json_text.h"
#include "core/utils/number_text.h"
#include "features/restaurant/domain/restaurant_json_fields.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;
namespace rj = restaurant_json;

// The key as the server writes it, else its camelCase twin ("order_no", "orderNo").
const char* keyIn(const Json& json, const char* snake, const char* camel) {
    // The snake_case key wins when both are present. It is also the answer when neither is, so the
    // caller's own lookup finds nothing and its default applies.
    return rj::present(json, snake) || !rj::present(json, camel) ? snake : camel;
}

// Takes numbers as well as text, so an order number sent as 305 reads as "305".
QString anyText(const Json& json, const char* snake, const char* camel, const QString& fallback = {}) {
    const Json* value = rj::present(json, keyIn(json, snake, camel));
    return value ? jsonValueText(*value) : fallback;
}

std::int64_t number(const Json& json, const char* snake, const char* camel) {
    return rj::integer(json, keyIn(json, snake, camel));
}

// JSON true, the number 1 or the text "1".
bool flag(const Json& json, const char* snake, const char* camel) {
    const Json* value = rj::present(json, keyIn(json, snake, camel));
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() == 1;
    return value->is_string() && value->get_ref<const std::string&>() == "1";
}


}  // namespace

QString qrAmountText(double amount) {
    const double whole = std::round(amount);  // half away from zero
    // Rounding to the nearest whole lets the tolerance work on both sides: 100.0004 and 99.9995
    // both give "100". Going through an integer also keeps a tiny negative amount from showing as
    // "-0".
    if (std::fabs(amount - whole) <= 0.001) return QString::number(std::int64_t(whole));
    return fixedNumberText(amount, 2);
}

QrOrderLine QrOrderLine::fromJson(const Json& json) {
    const std::int64_t qty = rj::integer(json, "qty");
    // The check has to come before the cast to int, which could not hold a quantity such as
    // 3000000000.
    if (qty < std::numeric_limits<int>::min() || qty > std::numeric_limits<int>::max())
        throw RestaurantJsonError("the value under \"qty\" is out of range");
    QrOrderLine line{.id = anyText(json, "id", "id"),
                     .name = anyText(json, "name", "name"),
                     .qty = static_cast<int>(qty),
                     .price = rj::real(json, "price")};
    // The default needs the finished line, as it uses the quantity after the cut: 2.7 at 40 gives
    // 2 × 40 = 80, not 108.
    line.amount = rj::real(json, "amount", line.qty * line.price);
    // Two finite factors can still overflow, as 2 × 1e308 does.
    if (!std::isfinite(line.amount)) throw RestaurantJsonError("the line's amount is out of range");
    return line;
}

bool QrOrder::isOpen() const {
    // The comparison is exact, so "New" or " new" is not open.
    return status == QLatin1String("new") || status == QLatin1String("accepted");
}

QrOrder QrOrder::fromJson(const Json& json) {
    rj::requireObject(json, "QR order");
    // Items and phrase start empty and are filled below, as the items need a loop and the built
    // phrase needs the other fields.
    QrOrder order{.id = number(json, "id", "id"),
                  .orderNo = anyText(json, "order_no", "orderNo"),
                  .customerName = anyText(json, "customer_name", "customerName"),
                  .customerMobile = anyText(json, "customer_mobile", "customerMobile"),
                  .tableLabel = anyText(json, "table_label", "tableLabel"),
                  .note = anyText(json, "note", "note"),
                  .items = {},
                  .total = rj::real(json, "total"),
                  .status = anyText(json, "status", "status", QStringLiteral("new")),
                  .paid = flag(json, "paid", "paid"),
                  .createdAt = anyText(json, "created_at", "createdAt"),
                  .phrase = {},
                  .body = anyText(json, "body", "body"),
                  .sessionId = number(json, "session_id", "sessionId"),
                  .sessionNo = anyText(json, "session_no", "sessionNo"),
                  .sessionStatus = anyText(json, "session_status", "sessionStatus"),
                  .billRequested = flag(json, "bill_requested", "billRequested"),
                  .sessionCustomerName = anyText(json, "session_customer_name", "sessionCustomerName"),
                  .sessionCustomerMobile = anyText(json, "session_customer_mobile", "sessionCustomerMobile"),
                  .guestMismatch = flag(json, "guest_mismatch", "guestMismatch")};
    // An element that is no object is passed over, but a bad number inside an item object throws
    // and makes the whole order unreadable.
    if (const Json* items = rj::present(json, "items"); items && items->is_array())
        for (const Json& item : *items)
            if (item.is_object()) order.items.append(QrOrderLine::fromJson(item));
    // A count sent by the server wins over the items, even when the two disagree.
    const char* countKey = keyIn(json, "item_count", "itemCount");
    std::int64_t count = 0;
    if (rj::present(json, countKey)) {
        count = rj::integer(json, countKey);
    } else {
        // Adds up quantities and not lines: 2 dosas and 1 tea are 3 items. The 64-bit sum has room
        // for many lines at the int limit.
        for (const QrOrderLine& line : order.items) count += line.qty;
    }
    const QString phrase = anyText(json, "phrase", "phrase");
    // A phrase of blanks counts as missing. Any other is kept exactly as sent, outer blanks
    // included.
    order.phrase = phrase.trimmed().isEmpty()
                       ? qrOrderPhrase(count, order.customerName, order.tableLabel, order.total)
                       : phrase;
    return order;
}

QString qrOrderPhrase(std::int64_t itemCount, const QString& customerName, const QString& tableLabel, double total) {
    const QString name = customerName.trimmed();
    const QString label = tableLabel.trimmed();
    // A negative count is spoken as 0.
    const std::int64_t count = std::max<std::int64_t>(itemCount, 0);
    QString phrase = QStringLiteral("New order.");
    if (!name.isEmpty()) phrase += QLatin1Char(' ') + name + QLatin1Char('.');
    // Only this literal goes through arg; name and table are appended outside it, so a "%1" typed
    // by a guest stays as it is.
    phrase += QStringLiteral(" %1 %2. %3 rupees.")
                  .arg(count)
                  .arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items"), qrAmountText(total));
    if (!label.isEmpty()) phrase += QLatin1Char(' ') + tableCaption(label) + QLatin1Char('.');
    return phrase;
}

std::optional<QDateTime> qrOrderDateTime(const QString& text) {
    QString iso = text.trimmed();
    if (iso.isEmpty()) return std::nullopt;
    // Only the first blank is replaced, and only when there is no "T" yet: "2024-03-05 19:05:00"
    // becomes "2024-03-05T19:05:00". Trimming comes first, or a leading blank would be the one
    // replaced.
    if (!iso.contains(u'T')) {
        const qsizetype blank = iso.indexOf(u' ');
        if (blank >= 0) iso[blank] = u'T';
    }
    // A text without a zone is taken as local time, while one with "Z" or an offset keeps its own.
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    return at;
}

QString qrOrderWhenLabel(const QString& text) {
    const std::optional<QDateTime> at = qrOrderDateTime(text);
    if (!at) return {};
    // A fixed table keeps the month names English whatever the system's locale; month() starts at
    // 1, hence the minus one below.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime local = at->toLocalTime();
    // On the 12-hour clock 0 becomes 12 AM, 12 stays 12 PM and 19 becomes 7 PM.
    const int hour = local.time().hour();
    return QStringLiteral("%1 %2 %3, %4:%5 %6")
        .arg(local.date().day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[local.date().month() - 1]))
        .arg(local.date().year())
        .arg(hour % 12 == 0 ? 12 : hour % 12)
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

std::int64_t qrOrderSortKey(const QrOrder& order) {
    const std::optional<QDateTime> at = qrOrderDateTime(order.createdAt);
    // Times in 2024 are around 1.7 trillion milliseconds, so an order sorted by an ordinary id
    // such as 42 lands behind those with a readable time.
    return at ? at->toMSecsSinceEpoch() : order.id;
}

QList<QrOrderGroup> groupQrOrders(const QList<QrOrder>& orders) {
    QList<QrOrderGroup> groups;
    // Maps a visit to its position in groups. The positions hold because groups is only appended
    // to while the map is in use; sorting comes afterwards.
    QHash<std::int64_t, qsizetype> bucketOf;
    QList<QrOrderGroup> lone;
    for (const QrOrder& order : orders) {
        // Orders without a visit must not share a bucket, or strangers' orders would end up in one
        // group.
        if (order.sessionId <= 0) {
            lone.append({.sessionId = 0, .orders = {order}});
            continue;
        }
        const auto found = bucketOf.constFind(order.sessionId);
        if (found == bucketOf.cend()) {
            bucketOf.insert(order.sessionId, groups.size());
            groups.append({.sessionId = order.sessionId, .orders = {order}});
        } else {
            groups[*found].orders.append(order);
        }
    }
    const auto newerFirst = [](const QrOrder& a, const QrOrder& b) { return qrOrderSortKey(a) > qrOrderSortKey(b); };
    // This sort must come before the one over the groups, which takes the first order of each as
    // its newest.
    for (QrOrderGroup& group : groups) std::stable_sort(group.orders.begin(), group.orders.end(), newerFirst);
    groups.append(lone);
    std::stable_sort(groups.begin(), groups.end(), [](const QrOrderGroup& a, const QrOrderGroup& b) {
        return qrOrderSortKey(a.orders.first()) > qrOrderSortKey(b.orders.first());
    });
    return groups;
}

QList<QrOrder> qrOrdersToAnnounce(const QList<QrOrder>& orders, const QSet<std::int64_t>& said,
                                  std::optional<std::int64_t> seen) {
    QList<QrOrder> candidates;
    for (const QrOrder& order : orders)
        if (!said.contains(order.id)) candidates.append(order);
    // Ascending ids are what lets the last three below be the highest three.
    std::stable_sort(candidates.begin(), candidates.end(), [](const QrOrder& a, const QrOrder& b) { return a.id < b.id; });
    if (seen) {
        // With a known mark the status plays no part: a "done" order above it is still a
        // candidate.
        candidates.removeIf([&](const QrOrder& order) { return order.id <= *seen; });
        return candidates;
    }
    candidates.removeIf([](const QrOrder& order) { return order.status != QLatin1String("new"); });
    // Ids 1 to 5 leave 3, 4 and 5. The lower bound keeps the start at 0 when there are fewer than
    // three.
    return candidates.mid(std::max<qsizetype>(candidates.size() - 3, 0));
}

QrOrderOpenSpeech qrOrderOpenSpeech(bool firstPoll, const QList<QrOrder>& orders, const QSet<std::int64_t>& said,
                                    std::optional<std::int64_t> seen) {
    QList<QrOrder> candidates = qrOrdersToAnnounce(orders, said, seen);
    // The choice of orders is the same on each poll; only the list they go into differs.
    if (firstPoll) return {.toAnnounce = {}, .toMark = std::move(candidates)};
    return {.toAnnounce = std::move(candidates), .toMark = {}};
}

QList<QrOrder> qrOrdersFromList(const nlohmann::ordered_json& list) {
    QList<QrOrder> orders;
    if (!list.is_array()) return orders;
    orders.reserve(static_cast<qsizetype>(list.size()));
    for (const nlohmann::ordered_json& element : list) {
        if (!element.is_object()) continue;
        // The try sits inside the loop, so reading goes on with the next element after a failure.
        try {
            orders.append(QrOrder::fromJson(element));
        } catch (const std::exception& error) {
            // An object without an id is logged as "null", since value() then returns the empty
            // default.
            qWarning().noquote() << QStringLiteral("[qr orders] skipped unreadable order %1: %2")
                                        .arg(QString::fromStdString(element.value("id", nlohmann::ordered_json()).dump()),
                                             QString::fromUtf8(error.what()));
        }
    }
    return orders;
}

}  // namespace morvane
