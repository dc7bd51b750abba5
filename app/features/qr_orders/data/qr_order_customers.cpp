/*
 * Turns polled orders into customer records. For each order `remember` normalizes the mobile,
 * looks the customer up, builds the whole record and saves it; `withOrder` and `line` write the
 * note, and `capped` trims it. Two checks stop repeats: a set of ids in memory spares the lookup
 * while the app runs, and the tag in the notes still works after a restart.
 */
#include "features/qr_orders/data/qr_order_customers.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>

#include <exception>

#include "core/utils/clock.h"
#include "core/utils/phone_number.h"
#include "features/customer/domain/customer_repository.h"

namespace morvane {

namespace {

const QString kHeading = QStringLiteral("QR order");
// Compared with stored names, so changing this text would make customers already filed under the
// old one look properly named, and guests' names would no longer replace it.
const QString kStandInName = QStringLiteral("QR customer");
constexpr qsizetype kNotesLimit = 4000;

// The closing bracket matters: it keeps the tag of order 1 from matching inside "[qr:12]".
QString tagOf(const QrOrder& order) {
    return QStringLiteral("[qr:%1]").arg(order.id);
}

bool isOrderLine(const QString& line) {
    return line.startsWith(QLatin1String("[qr:"));
}

// Drops the oldest order lines until the notes fit; the staff's own lines and the newest order
// line always stay.
QString capped(QStringList lines) {
    qsizetype length = lines.join(u'\n').size();
    for (qsizetype i = 0; length > kNotesLimit && i < lines.size() - 1;) {
        if (!isOrderLine(lines[i])) {
            ++i;
            continue;
        }
        // The extra 1 is the line break that goes too. At 4050 characters, dropping a line of 45
        // leaves 4004, still too long, so the next order line goes as well. `i` stays put because
        // the following line moves into its place. Staff lines alone may exceed the limit.
        length -= lines[i].size() + 1;
        lines.removeAt(i);
    }
    return lines.join(u'\n');
}

}  // namespace

QrOrderCustomers::QrOrderCustomers(CustomerRepository& customers, const Clock& clock)
    : m_customers(customers), m_clock(clock) {}

void QrOrderCustomers::remember(const QList<QrOrder>& orders) {
    for (const QrOrder& order : orders) {
        if (order.id < 1 || m_saved.contains(order.id)) continue;
        const QString mobile = PhoneNumber::normalize(order.customerMobile);
        if (mobile.isEmpty()) continue;
        // Caught for each order separately, so one that throws does not hold up the rest of the
        // list. Its id is not yet in `m_saved` at that point.
        try {
            const auto found = m_customers.getByMobile(mobile);
            const std::optional<Customer> existing = found ? *found : std::nullopt;
            if (existing && existing->notes.contains(tagOf(order))) {
                m_saved.insert(order.id);
                continue;
            }
            const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs());
            const QString given = order.customerName.trimmed();
            const QString kept = existing ? existing->name.trimmed() : QString();
            const bool standIn = kept.isEmpty() || kept == kStandInName;
            // The save takes a whole record, so what the customer already has is carried over
            // here. A field left out would be saved with its default.
            Customer customer{
                .id = existing ? existing->id : QUuid::createUuid().toString(QUuid::WithoutBraces),
                .name = !standIn ? existing->name : !given.isEmpty() ? given : kStandInName,
                .mobile = mobile,
                .gstin = existing ? existing->gstin : QString(),
                .creditLimit = existing ? existing->creditLimit : 0,
                .openingDue = existing ? existing->openingDue : 0,
                .address = existing ? existing->address : QString(),
                .notes = withOrder(existing ? existing->notes : QString(), order),
                .createdAt = existing ? existing->createdAt : now,
                .updatedAt = now,
            };
            (void)m_customers.upsert(customer);  // a refused save is tried again after a restart
            m_saved.insert(order.id);
        } catch (const std::exception&) {
            // tried again at the next poll
        }
    }
}

QString QrOrderCustomers::withOrder(const QString& notes, const QrOrder& order) {
    const QString tag = tagOf(order);
    if (notes.contains(tag)) return notes;
    const QString trimmed = notes.trimmed();
    QStringList lines = trimmed.isEmpty() ? QStringList() : trimmed.split(u'\n');
    // The heading is looked for anywhere and in any case, so a staff note such as "qr ORDER guest"
    // counts as one and no second is added.
    if (!trimmed.contains(kHeading, Qt::CaseInsensitive)) lines.append(kHeading);
    lines.append(tag + u' ' + line(order));
    return capped(std::move(lines));
}

QString QrOrderCustomers::line(const QrOrder& order) {
    QStringList items;
    for (const QrOrderLine& item : order.items)
        if (!item.name.trimmed().isEmpty() && item.qty > 0)
            items.append(QStringLiteral("%1× %2").arg(item.qty).arg(item.name.trimmed()));
    const QString amount = QStringLiteral("₹") + qrAmountText(order.total);
    const QString number = order.orderNo.trimmed().isEmpty() ? QStringLiteral("Order") : order.orderNo.trimmed();
    const QString sep = QStringLiteral(" · ");
    // Without items the list and its separator are left out, which gives "Order · ₹249.50" for an
    // order that has no number either.
    return items.isEmpty() ? number + sep + amount : number + sep + items.join(QStringLiteral(", ")) + sep + amount;
}

}  // namespace morvane
