// The crop step on a platform without a crop dialog.
#include "core/media/image_crop_helper.h"

#include <QDebug>

namespace morvane {

QString ImageCropHelper::crop(const QString& path, ShopImageCropStyle style) {
    qDebug().noquote() << QStringLiteral("Image crop failed: ") +
                              QStringLiteral("no crop dialog for \"%1\" on this platform\n")
                                  .arg(QString::fromUtf8(limitsFor(style).cropTitle));
    return path;
}

}  // namespace morvane
