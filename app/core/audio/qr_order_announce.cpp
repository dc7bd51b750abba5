#include "core/audio/qr_order_announce.h"

#include <QDir>
#include <QFile>

namespace morvane {

bool QrOrderAnnounce::readFile(const QString& dataFolder) {
    QFile file(QDir(dataFolder).filePath(QString::fromLatin1(kFileName)));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return QString::fromUtf8(file.readAll()).trimmed() != QLatin1String("0");
}

}  // namespace morvane
