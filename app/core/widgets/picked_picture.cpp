/*
 * Runs the picker's dialog under a guard on the form, then sorts out what came back.
 */
#include "core/widgets/picked_picture.h"

#include <QPointer>
#include <QWidget>

#include "core/media/product_image_helper.h"
#include "core/widgets/app_toast.h"

namespace morvane {

std::optional<QString> pickPictureFor(QWidget* form, ImagePicker& picker, ShopImageCropStyle style,
                                      ImageSource source, PictureFolder folder) {
    const QPointer<QWidget> alive(form);
    const ProductImageHelper::Stored stored = ProductImageHelper::pickAndSave(picker, style, source, {}, folder);
    if (!alive) {
        // Two checks: the outer one is false on failure, the inner one when the user cancelled.
        // Only when both hold is there a file to delete.
        if (stored && *stored) (void)ProductImageHelper::deleteIfExists(**stored);
        return std::nullopt;
    }
    if (!stored) {
        AppToast::error(form, stored.error().message);
        return std::nullopt;
    }
    return *stored;
}

}  // namespace morvane
