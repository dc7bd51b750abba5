// Picking a picture file on the desktop.
#include "core/media/platform/desktop_image_picker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

#include "core/media/bitmap_downsample.h"
#include "core/media/platform/camera_photo_dialog.h"
#include "core/media/platform/photo_crop_dialog.h"

namespace morvane {

namespace {

QString imageFilter() {
    return QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.bmp *.gif)");
}

}  // namespace

DesktopImagePicker::DesktopImagePicker(QWidget* parent, FileChooser chooser, Crop crop)
    : m_parent(parent), m_chooser(std::move(chooser)), m_crop(crop) {}

ImagePickerFactory DesktopImagePicker::factory() {
    // The empty chooser selects the real file dialog, and Crop::onScreen turns on the crop step
    // that the constructor leaves off by default.
    return [](QWidget* owner) { return std::make_unique<DesktopImagePicker>(owner, FileChooser{}, Crop::onScreen); };
}

QString DesktopImagePicker::startFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The standard location can name a folder that was never created, hence the check on disk.
    if (!pictures.isEmpty() && QDir(pictures).exists()) return pictures;
    return QDir::homePath();
}

QString DesktopImagePicker::chooseWithDialog() const {
    return QFileDialog::getOpenFileName(m_parent, {}, startFolder(), imageFilter());
}

std::optional<QString> DesktopImagePicker::pickImage(ImageSource source, int maxSide, int quality) {
    if (source == ImageSource::camera) {
        const std::optional<QString> taken = takeWithCamera();
        // A camera photo is first kept at full size, then goes through the same size limit as a
        // chosen file.
        return taken ? prepared(*taken, maxSide, quality) : std::nullopt;
    }
    const QString chosen = m_chooser ? m_chooser() : chooseWithDialog();
    if (chosen.isEmpty()) return std::nullopt;
    return prepared(chosen, maxSide, quality);
}

bool DesktopImagePicker::hasCamera() const {
    return CameraPhotoDialog::cameraPresent();
}

std::optional<QString> DesktopImagePicker::takeWithCamera() {
    if (!hasCamera()) {
        qDebug() << "No camera to take a picture with";
        return std::nullopt;
    }
    CameraPhotoDialog camera(m_parent);
    // Cancelling and closing without a frame both count as no picture.
    if (camera.exec() != QDialog::Accepted || camera.photo().isNull()) return std::nullopt;
    return keptCopy(camera.photo());
}

std::optional<QString> DesktopImagePicker::crop(const QString& path, ShopImageCropStyle style) {
    // Returning the path unchanged means "nothing to crop"; none is kept for a cancelled dialog or
    // a copy that could not be written.
    if (m_crop == Crop::asPicked || style != ShopImageCropStyle::product) return path;
    QImageReader reader(path);
    // Turns the picture upright before it is shown, so the square the user picks and the pixels
    // copied below share one orientation.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) return path;  // not read here: the store step says what is wrong with it
    PhotoCropDialog dialog(picture, QString::fromLatin1(limitsFor(style).cropTitle), m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return keptCopy(picture.copy(dialog.square()));
}

std::optional<QString> DesktopImagePicker::keptCopy(const QImage& picture) {
    // The temporary folder may not have been created; without it there is nowhere to put a copy.
    if (!m_copies.isValid()) return std::nullopt;
    // A fresh UUID for each copy keeps earlier results of the same picker from being overwritten.
    const QString path =
        m_copies.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
    if (!picture.save(path, "JPEG", 95)) return std::nullopt;
    return path;
}

QStringList DesktopImagePicker::pickImages(int maxCount, int maxSide, int quality) {
    QStringList chosen;
    if (m_chooser) {
        if (const QString one = m_chooser(); !one.isEmpty()) chosen.append(one);
    } else {
        chosen = QFileDialog::getOpenFileNames(m_parent, {}, startFolder(), imageFilter());
    }
    QStringList pictures;
    // A negative length would make mid return the whole list, so it is raised to 0. The cut comes
    // before preparing: with five files chosen, a limit of 3 and one of the first three
    // unreadable, two pictures come back and the fourth is not tried.
    for (const QString& file : chosen.mid(0, std::max(0, maxCount)))
        if (const std::optional<QString> picture = prepared(file, maxSide, quality)) pictures.append(*picture);
    return pictures;
}

std::optional<QString> DesktopImagePicker::prepared(const QString& chosen, int maxSide, int quality) {
    QImageReader reader(chosen);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Both sides face the same limit, so it does not matter whether the size is given before or
    // after rotation. With a limit of 1600, a 1600x1200 picture is returned as its own path, while
    // 1601x10 goes on to be shrunk. A size the reader cannot tell also goes on, and the full
    // decode decides.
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
    // QSaveFile puts the file under its final name only on commit, so a short or failed write
    // leaves no partial picture there.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(*shrunk) != shrunk->size() || !copy.commit())
        return std::nullopt;
    return copy.fileName();
}

}  // namespace morvane
