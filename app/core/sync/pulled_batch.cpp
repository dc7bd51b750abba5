#include "core/sync/pulled_batch.h"

#include <QDebug>

#include <stdexcept>

namespace morvane {

void requireStampKey(const QString& entity, const QString& id) {
    if (!SyncMeta::stampKeyFits(entity, id)) throw std::invalid_argument("the id is too long to be kept");
}

void logDroppedRecord(const QString& entity, const QString& id, const std::exception& error) {
    qWarning().noquote() << QStringLiteral("[sync] pulled %1 %2 dropped: %3").arg(entity, id, QString::fromUtf8(error.what()));
}

}  // namespace morvane
