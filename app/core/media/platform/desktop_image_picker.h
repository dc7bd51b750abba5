// The desktop's picture picker: a file dialog or the camera where there is one, a crop step for
// product photos, and a shrunk copy when the chosen picture is large.
#pragma once

#include <QTemporaryDir>

#include <functional>

class QImage;

#include "core/media/image_picker.h"

class QWidget;

namespace morvane {

class DesktopImagePicker final : public ImagePicker {
public:
    // The file the user chose, or "" when they cancelled.
    using FileChooser = std::function<QString()>;
    // Whether product photos pass the crop dialog; tests keep the pictures as picked.
    enum class Crop { asPicked, onScreen };

    // `parent` owns the dialogs; `chooser` stands in for the file dialog in tests.
    explicit DesktopImagePicker(QWidget* parent, FileChooser chooser = {}, Crop crop = Crop::asPicked);
    Q_DISABLE_COPY_MOVE(DesktopImagePicker)

    // A picker with the file dialog for each screen that asks.
    static ImagePickerFactory factory();
    // Where the file dialog opens: the user's Pictures folder where there is one, else the home
    // folder; never the folder the program was started from.
    static QString startFolder();

    // The camera source gives none where the computer has no camera.
    std::optional<QString> pickImage(ImageSource source, int maxSide, int quality) override;
    bool hasCamera() const override;
    // A square of a product photo, chosen on screen; other pictures are kept whole.
    std::optional<QString> crop(const QString& path, ShopImageCropStyle style) override;
    // In tests the chooser stands for a dialog in which one file was chosen.
    QStringList pickImages(int maxCount, int maxSide, int quality) override;

private:
    QString chooseWithDialog() const;
    std::optional<QString> takeWithCamera();
    // The picture written as a JPEG among the picker's copies; none when it cannot be.
    std::optional<QString> keptCopy(const QImage& picture);
    // The chosen file as it is when small enough, else a shrunk JPEG copy; none for no picture.
    std::optional<QString> prepared(const QString& chosen, int maxSide, int quality);

    QWidget* m_parent;
    FileChooser m_chooser;
    Crop m_crop;
    QTemporaryDir m_copies;  // shrunk copies; each lives until the picker goes
};

}  // namespace morvane
