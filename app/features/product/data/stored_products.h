// Every product of the catalogue box, active or not, for the screens that need the whole catalogue
// at once (a bill's return, a guest's QR order).
#pragma once

#include <QList>

#include "features/product/domain/product.h"

namespace morvane {

QList<Product> storedProducts();

}  // namespace morvane
