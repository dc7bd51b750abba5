// Bill numbers: the server's next number first, else the next of this device's own counter.
// Only local numbers move the counter; only server numbers are given back to the server.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

#include "core/error/failure.h"
#include "features/order/data/bill_box.h"
#include "features/order/data/invoice_number_api.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// The counter "invoice_seq_" + prefix + "_" + device code in the box "settings" holds the sequence
// of the last local number committed. A sale takes `next`, and then either `commit`s the number
// or `release`s it; the sale engine keeps one sale in flight, so no lock is needed.
class BillNumbers final {
public:
    struct Services {
        stowbox::Box<stowbox::Value> settings;
        stowbox::Box<ShopModel> shop;           // its invoice prefix
        BillBox bills;                          // a number a stored bill holds is never handed out
        std::function<QString()> deviceId;     // the install id
        std::function<QString()> sessionToken;  // empty when signed out
        InvoiceNumberApi server;
    };

    explicit BillNumbers(Services services);

    // The shop's invoice prefix kept to A-Z, 0-9 and "-", upper-cased; "INV" when none is left.
    static QString prefixOf(const QString& invoicePrefix);

    // The number for the next sale: the first after the counter that no stored bill holds, found
    // through the bills' look-ups by number, which are made again first when a write left them
    // behind the bills. The counter moves only past numbers stored bills hold. Fails when the
    // counter or the look-ups cannot be read, or the look-ups cannot be made again.
    QCoro::Task<std::expected<QString, Failure>> next();
    // Moves the counter to a local number one to three ahead of it. Never fails.
    void commit(const QString& billNo);
    // Steps the counter back from its own last number, and gives a server number back to the
    // server. Never fails.
    QCoro::Task<> release(QString billNo);
    // Moves the counter up to the highest number of its series that a stored bill holds: what a
    // stop between a bill's write and its `commit` leaves behind it. Never fails; a counter that
    // cannot be read or moved stays as it is, and `next` looks past those numbers again.
    void holdStoredNumbers();
    // Moves the counter up to the highest number of its series among `billNos`: the numbers of
    // bills written from outside (a restored backup), which may stand anywhere in the series.
    // Never fails; a counter that cannot be read or moved stays as it is.
    void holdNumbers(const QStringList& billNos);

private:
    struct Series {
        QString head;  // the numbers' text before their sequence, "INV-A1B2-"
        stowbox::Key counterKey;
    };

    // Worked out from the shop's invoice prefix and the install id, again only when either changed.
    Series series() const;
    std::int64_t counter(const Series& series) const;  // throws for a counter that is no integer
    QString localNo(const Series& series, std::int64_t sequence) const;
    // The highest number of the series from `committed` on that a stored bill holds: the numbers
    // after it are looked up until several in a row are held by no bill, reading only the bills
    // found. Raises when the look-ups cannot be read or made again.
    std::int64_t highestHeld(const Series& series, std::int64_t committed);
    // Best effort: a counter the disk cannot move stays where it is.
    void moveCounter(const Series& series, std::int64_t sequence);

    Services m_services;
    struct SeriesOf {
        QString invoicePrefix;  // as the shop record holds it
        QString deviceId;
        Series series;
    };
    mutable std::optional<SeriesOf> m_lastSeries;  // the series `series` last worked out
};

}  // namespace morvane
