// The desktop's picture picker: a file dialog, and a shrunk copy when the chosen picture is large.
#pragma once

#include <QTemporaryDir>

#include <functional>

#include "core/media/image_picker.h"

class QWidget;

namespace morvane {

class DesktopImagePicker final : public ImagePicker {
public:
    // The file the user chose, or "" when they cancelled.
    using FileChooser = std::function<QString()>;

    // `parent` owns the file dialog; `chooser` stands in for the dialog in tests.
    explicit DesktopImagePicker(QWidget* parent, FileChooser chooser = {});
    Q_DISABLE_COPY_MOVE(DesktopImagePicker)

    // A picker with the file dialog for each screen that asks.
    static ImagePickerFactory factory();
    // Where the file dialog opens: the user's Pictures folder where there is one, else the home
    // folder; never the folder the program was started from.
    static QString startFolder();

    // The desktop has no camera to pick from: the camera source gives none.
    std::optional<QString> pickImage(ImageSource source, int maxSide, int quality) override;
    // In tests the chooser stands for a dialog in which one file was chosen.
    QStringList pickImages(int maxCount, int maxSide, int quality) override;

private:
    QString chooseWithDialog() const;
    // The chosen file as it is when small enough, else a shrunk JPEG copy; none for no picture.
    std::optional<QString> prepared(const QString& chosen, int maxSide, int quality);

    QWidget* m_parent;
    FileChooser m_chooser;
    QTemporaryDir m_copies;  // shrunk copies; each lives until the picker goes
};

}  // namespace morvane
