// What a product form takes from a barcode found in Open Food Facts: the name and the photo.
#pragma once

#include <QString>

#include <expected>

#include "core/catalog/open_food_facts_api.h"
#include "core/error/failure.h"

class QLineEdit;

namespace morvane {

class PictureSlot;

struct OpenFoodFactsFill {
    bool filledImage = false;  // a new photo was stored and is shown
    bool filledName = false;   // the name field was changed
    QString imagePath;         // the photo the form shows now

    friend bool operator==(const OpenFoodFactsFill&, const OpenFoodFactsFill&) = default;
};

// Puts the hit's name into the field when allowed and different, and stores its photo as a new
// picture shown in `photo` when allowed. The picture the saved product names stays on disk: the
// slot deletes it only once the form's save has gone through, so a save that fails or is never
// made leaves the product with its photo. A failure to store the photo changes nothing.
std::expected<OpenFoodFactsFill, Failure> fillFromOpenFoodFacts(bool mayReplacePhoto, bool mayReplaceName,
                                                                const OpenFoodFactsHit& hit,
                                                                PictureSlot& photo, QLineEdit& nameField);

}  // namespace morvane
