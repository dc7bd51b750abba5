// A picture picked for a form whose record is saved later, stored under a name of its own.
#pragma once

#include <QString>

#include <optional>

#include "core/media/image_picker.h"
#include "core/media/picture_folders.h"
#include "core/media/shop_image_crop_style.h"

class QWidget;

namespace morvane {

// Nothing is replaced on disk: the file a saved record names goes only once a record that no
// longer names it has been saved (the form's PictureSlot sees to it). None when the user cancels,
// when `form` went while the picker's dialog was open (the new file is deleted then, as nothing
// will ever name it), and when the picture could not be stored (an error toast says why).
std::optional<QString> pickPictureFor(QWidget* form, ImagePicker& picker, ShopImageCropStyle style,
                                      ImageSource source, PictureFolder folder = PictureFolder::productImages);

}  // namespace morvane
