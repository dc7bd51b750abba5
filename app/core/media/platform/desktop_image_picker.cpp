// Picking a picture file on the desktop.
#include "core/media/platform/desktop_image_picker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

#include "core/media/bitmap_downsample.h"

namespace morvane {

namespace {

QString imageFilter() {
    return QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.bmp *.gif)");
}

}  // namespace

DesktopImagePicker::DesktopImagePicker(QWidget* parent, FileChooser chooser)
    : m_parent(parent), m_chooser(std::move(chooser)) {}

ImagePickerFactory DesktopImagePicker::factory() {
    return [](QWidget* owner) { return std::make_unique<DesktopImagePicker>(owner); };
}

QString DesktopImagePicker::startFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists()) return pictures;
    return QDir::homePath();
}

QString DesktopImagePicker::chooseWithDialog() const {
    return QFileDialog::getOpenFileName(m_parent, {}, startFolder(), imageFilter());
}

std::optional<QString> DesktopImagePicker::pickImage(ImageSource source, int maxSide, int quality) {
    if (source == ImageSource::camera) {
        qDebug() << "No camera to pick a picture from on this platform";
        return std::nullopt;
    }
    const QString chosen = m_chooser ? m_chooser() : chooseWithDialog();
    if (chosen.isEmpty()) return std::nullopt;
    return prepared(chosen, maxSide, quality);
}

QStringList DesktopImagePicker::pickImages(int maxCount, int maxSide, int quality) {
    QStringList chosen;
    if (m_chooser) {
        if (const QString one = m_chooser(); !one.isEmpty()) chosen.append(one);
    } else {
        chosen = QFileDialog::getOpenFileNames(m_parent, {}, startFolder(), imageFilter());
    }
    QStringList pictures;
    for (const QString& file : chosen.mid(0, std::max(0, maxCount)))
        if (const std::optional<QString> picture = prepared(file, maxSide, quality)) pictures.append(*picture);
    return pictures;
}

std::optional<QString> DesktopImagePicker::prepared(const QString& chosen, int maxSide, int quality) {
    QImageReader reader(chosen);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() <= maxSide && size.height() <= maxSide) return chosen;

    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<QByteArray> shrunk = downsampleToJpeg(file.readAll(), maxSide, quality);
    if (!shrunk) {
        qDebug().noquote() << QStringLiteral("Not a picture: %1").arg(chosen);
        return std::nullopt;
    }
    if (!m_copies.isValid()) return std::nullopt;
    QSaveFile copy(m_copies.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(*shrunk) != shrunk->size() || !copy.commit())
        return std::nullopt;
    return copy.fileName();
}

}  // namespace morvane
