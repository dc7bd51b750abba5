// The kitchen's own progress of QR orders and counter token bills, which have no kitchen lines to
// keep it in: "kds_ticket_status_v1" in the box "settings", a JSON object of key → {"s": status,
// "at": ms}. Every call starts from what the box holds; entries older than 30 hours go when a
// status is set.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

#include "core/utils/clock.h"
#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class KdsStatusStore final {
public:
    static constexpr const char* kKey = "kds_ticket_status_v1";
    static constexpr std::int64_t kKeepMs = 30LL * 3'600'000;

    // `clock` outlives the store.
    KdsStatusStore(stowbox::Box<stowbox::Value> settings, const Clock& clock);

    // Stores the status at now and drops entries older than 30 hours. A failing put throws and
    // the counter stays.
    void set(const QString& key, const QString& status);
    // Writes only when the key was stored.
    void remove(const QString& key);
    // Empty when none is stored.
    QString statusOf(const QString& key) const;
    // Read afresh on every call; an unreadable document reads empty.
    QHash<QString, QString> all() const;

    // Rises by one after every write.
    ValueNotifier<int> listenable{0};

private:
    struct Row {
        QString key;
        QString status;
        std::int64_t atMs = 0;
    };
    QList<Row> read() const;
    void write(const QList<Row>& rows);

    stowbox::Box<stowbox::Value> m_settings;
    const Clock& m_clock;
};

}  // namespace morvane
