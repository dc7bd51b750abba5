/*
 * Formats the warnings for pulled records and documents that were dropped, each as one line in
 * Qt's log.
 */
#include "core/sync/pulled_batch.h"

#include <QDebug>

namespace morvane {

void logDroppedRecord(const QString& entity, const QString& id, const std::exception& error) {
    // One arg call with all three texts fills the places in a single pass, so a "%3" inside an id
    // stays as it is.
    qWarning().noquote() << QStringLiteral("[sync] pulled %1 %2 dropped: %3").arg(entity, id, QString::fromUtf8(error.what()));
}

void logDroppedDocument(const char* what, const std::exception& error) {
    qWarning().noquote() << QStringLiteral("[sync] pulled %1 dropped: %2")
                                .arg(QString::fromLatin1(what), QString::fromUtf8(error.what()));
}

}  // namespace morvane
