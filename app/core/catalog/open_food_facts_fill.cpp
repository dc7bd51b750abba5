/*
 * Takes a look-up hit into a form, photo first and name second. Storing the photo comes first
 * because its failure returns early, before the slot or the name field has been touched.
 */
#include "core/catalog/open_food_facts_fill.h"

#include <QLineEdit>

#include "core/media/picture_slot.h"
#include "core/media/product_image_helper.h"

namespace morvane {

std::expected<OpenFoodFactsFill, Failure> fillFromOpenFoodFacts(bool mayReplacePhoto, bool mayReplaceName,
                                                                const OpenFoodFactsHit& hit,
                                                                PictureSlot& photo, QLineEdit& nameField) {
    OpenFoodFactsFill fill;
    if (mayReplacePhoto && hit.imageBytes) {
        // No path to replace: the stored product's photo goes only when the form's save commits.
        const ProductImageHelper::Stored stored = ProductImageHelper::saveBytes(*hit.imageBytes);
        if (!stored) return std::unexpected(stored.error());
        // Storing can succeed yet yield no path; the slot then keeps its picture and filledImage
        // stays false.
        if (*stored) {
            photo.replace(**stored);
            fill.filledImage = true;
        }
    }
    fill.imagePath = photo.path();
    // Only the field's text is trimmed, so "  Tata Tea " matches "Tata Tea" and keeps its blanks.
    if (mayReplaceName && !hit.name.isEmpty() && nameField.text().trimmed() != hit.name) {
        nameField.setText(hit.name);
        fill.filledName = true;
    }
    return fill;
}

}  // namespace morvane
