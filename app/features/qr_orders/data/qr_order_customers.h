// Guests who order from the QR menu become the shop's customers: the first order from a mobile
// number files the guest, and every order adds one tagged line to the customer's notes saying
// what was ordered. The QR order watcher hands it every polled list.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

#include "features/restaurant/domain/qr_order.h"

namespace morvane {

class Clock;
class CustomerRepository;

class QrOrderCustomers final {
public:
    // Both outlive this object.
    QrOrderCustomers(CustomerRepository& customers, const Clock& clock);

    // Each order once: skipped without an id or a mobile number that reads as an Indian mobile,
    // and when the customer's notes already carry its tag (after a restart). A guest's name fills
    // the customer's name only when that is empty or the stand-in "QR customer". Never fails; an
    // order whose save failed is written again after the next start.
    void remember(const QList<QrOrder>& orders);

    // `notes` with the order's tagged line added: the staff's own notes first, then a "QR order"
    // heading, then one line per order; beyond 4000 characters the oldest order lines go first.
    static QString withOrder(const QString& notes, const QrOrder& order);
    // "17 · 2× Masala Chai, 1× Dosa · ₹130".
    static QString line(const QrOrder& order);

private:
    CustomerRepository& m_customers;
    const Clock& m_clock;
    QSet<std::int64_t> m_saved;  // orders written while the app runs
};

}  // namespace morvane
