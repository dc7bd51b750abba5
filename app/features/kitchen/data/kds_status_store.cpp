/*
 * Keeps one status and time per key in a single JSON text held in a settings box. There is no
 * cached copy: a change reads the whole document, edits the rows and writes them all back, and
 * only then raises the counter that listeners watch. Queries go through the same `read`, so they
 * treat damaged content alike.
 */
#include "features/kitchen/data/kds_status_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/sync/setting_reads.h"
#include "features/restaurant/domain/restaurant_json_fields.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

}  // namespace

KdsStatusStore::KdsStatusStore(stowbox::Box<stowbox::Value> settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock) {}

QList<KdsStatusStore::Row> KdsStatusStore::read() const {
    try {
        const QString text = settingText(m_settings.get(kKey)).trimmed();
        if (text.isEmpty()) return {};
        // With exceptions turned off, bad JSON gives a discarded value, which is no object and so
        // reads as empty.
        const Json document = Json::parse(text.toStdString(), nullptr, false);
        if (!document.is_object()) return {};
        QList<Row> rows;
        // The ordered JSON type keeps keys in their stored order, so rows hold their places from
        // one write to the next.
        for (const auto& [key, entry] : document.items()) {
            if (!entry.is_object()) continue;
            const Json* status = restaurant_json::present(entry, "s");
            rows.append({QString::fromStdString(key), status ? restaurant_json::textForm(*status) : QString(),
                         restaurant_json::integer(entry, "at")});
        }
        return rows;
    } catch (...) {
        // A damaged document behaves as an empty one; the next set writes a clean one.
        return {};
    }
}

void KdsStatusStore::write(const QList<Row>& rows) {
    Json document = Json::object();
    for (const Row& row : rows) document[row.key.toStdString()] = Json{{"s", row.status.toStdString()}, {"at", row.atMs}};
    m_settings.put(kKey, stowbox::Value(document.dump()));
    listenable.setValue(listenable.value() + 1);
}

void KdsStatusStore::set(const QString& key, const QString& status) {
    const std::int64_t now = m_clock.nowMs();
    QList<Row> rows = read();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.key == key; });
    if (found != rows.end()) {
        found->status = status;
        found->atMs = now;
    } else {
        rows.append({key, status, now});
    }
    // The row just set carries `now` and always survives. A time of 0 means the age is unknown,
    // and such a row is kept however old it is.
    const std::int64_t cutoff = now - kKeepMs;
    rows.removeIf([cutoff](const Row& row) { return row.atMs > 0 && row.atMs < cutoff; });
    write(rows);
}

void KdsStatusStore::remove(const QString& key) {
    QList<Row> rows = read();
    // Returning here leaves the counter alone, so listeners aren't woken for nothing.
    if (rows.removeIf([&](const Row& row) { return row.key == key; }) == 0) return;
    write(rows);
}

QString KdsStatusStore::statusOf(const QString& key) const {
    for (const Row& row : read())
        if (row.key == key) return row.status;
    return {};
}

QHash<QString, QString> KdsStatusStore::all() const {
    QHash<QString, QString> statuses;
    for (const Row& row : read()) statuses.insert(row.key, row.status);
    return statuses;
}

}  // namespace morvane
