// Picture folder names and the check that keeps file access inside them.
#include "core/media/picture_folders.h"

#include <QDir>
#include <QFileInfo>

namespace morvane {

QString PictureFolders::m_root;

void PictureFolders::setRoot(const QString& dataFolder) {
    m_root = dataFolder.isEmpty() ? QString() : QDir::cleanPath(QDir(dataFolder).absolutePath());
}

QString PictureFolders::name(PictureFolder folder) {
    switch (folder) {
    case PictureFolder::productImages: return QStringLiteral("product_images");
    case PictureFolder::shopImages: return QStringLiteral("shop_images");
    case PictureFolder::labelImages: return QStringLiteral("label_images");
    case PictureFolder::billItemImages: return QStringLiteral("bill_item_images");
    }
    return {};
}

QString PictureFolders::path(PictureFolder folder) {
    if (m_root.isEmpty()) return {};
    return m_root + QLatin1Char('/') + name(folder);
}

std::optional<QString> PictureFolders::resolve(const QString& path) {
    if (m_root.isEmpty() || path.trimmed().isEmpty()) return std::nullopt;
    // Both sides canonical: links are followed to where they really lead, "." and ".." are gone,
    // and a root that itself sits behind a link still compares equal.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) return std::nullopt;
    for (const PictureFolder folder : {PictureFolder::productImages, PictureFolder::shopImages,
                                       PictureFolder::labelImages, PictureFolder::billItemImages}) {
        const QString inside = QFileInfo(PictureFolders::path(folder)).canonicalFilePath();
        // The separator keeps "product_images_old/x.jpg" out of "product_images".
        if (!inside.isEmpty() && target.startsWith(inside + QLatin1Char('/'))) return target;
    }
    return std::nullopt;
}

}  // namespace morvane
