// The kinds of picture the shop picks, and how large each is picked and kept.
#pragma once

#include <QString>

namespace morvane {

enum class ShopImageCropStyle { logo, payQr, product };

struct PictureStyleLimits {
    int pickerSide;      // px, each side, asked of the picker
    int pickerQuality;   // JPEG quality of a copy the picker has to shrink
    bool reencode;       // kept as a JPEG of at most 1,024 px; a payment QR keeps its bytes
    const char* cropTitle;
};

constexpr PictureStyleLimits limitsFor(ShopImageCropStyle style) {
    switch (style) {
    case ShopImageCropStyle::logo: return {2048, 95, true, "Crop shop logo"};
    case ShopImageCropStyle::payQr: return {1600, 95, false, "Crop payment QR"};
    case ShopImageCropStyle::product: return {2048, 95, true, "Crop product photo"};
    }
    return {2048, 95, true, ""};
}

}  // namespace morvane
