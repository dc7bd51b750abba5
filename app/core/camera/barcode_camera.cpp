/*
 * Defaults the scanner interface's virtual destructor out of line, in one translation unit.
 */
#include "core/camera/barcode_camera.h"

namespace morvane {

BarcodeCamera::~BarcodeCamera() = default;

}  // namespace morvane
