/*
 * Turns a set of order ids into one comma-separated setting and back. Neither direction lets a
 * standard exception out: a failed read gives the ids found so far, and a failed write leaves a
 * debug line.
 */
#include "features/qr_orders/data/stored_order_ids.h"

#include <QDebug>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace morvane {

QSet<std::int64_t> readOrderIds(const std::optional<stowbox::Box<stowbox::Value>>& settings, const char* key) {
    QSet<std::int64_t> ids;
    try {
        if (!settings) return ids;
        const std::optional<stowbox::Value> value = settings->get(stowbox::Key(key));
        if (!value || !value->is<std::string>()) return ids;
        for (const QString& piece : QString::fromStdString(value->as<std::string>()).split(QLatin1Char(','))) {
            // toLongLong gives 0 for text that is no number, so the check below drops broken
            // pieces along with zero and negative ids.
            const std::int64_t id = piece.trimmed().toLongLong();
            if (id > 0) ids.insert(id);
        }
    } catch (const std::exception&) {
        // Unreadable: no ids.
    }
    return ids;
}

void storeOrderIds(std::optional<stowbox::Box<stowbox::Value>> settings, const char* key,
                   const QSet<std::int64_t>& ids, int limit) {
    QList<std::int64_t> sorted(ids.begin(), ids.end());
    std::ranges::sort(sorted);
    QStringList kept;
    // With 60 ids and a limit of 50 this starts at index 10; with fewer ids than the limit it
    // starts at 0.
    for (qsizetype i = std::max<qsizetype>(0, sorted.size() - limit); i < sorted.size(); ++i)
        kept.append(QString::number(sorted[i]));
    try {
        if (settings) settings->put(stowbox::Key(key), stowbox::Value(kept.join(QLatin1Char(',')).toStdString()));
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("QR order setting not stored: ") + QString::fromUtf8(error.what());
    }
}

}  // namespace morvane
