// The codes in one camera picture, read with zxing-cpp: linear codes (EAN, UPC, Code 128, ...)
// and QR, in any rotation.
#pragma once

#include <QImage>
#include <QList>

#include "core/camera/barcode_camera.h"

namespace morvane {

// Pure; an empty or unreadable picture gives no codes.
QList<DetectedBarcode> decodeBarcodes(const QImage& picture);

}  // namespace morvane
