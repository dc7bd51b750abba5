// A restaurant's floor for the whole program's tests: T3 running two masala teas the kitchen was
// sent, T4 free.
#pragma once

#include <QList>

#include <string>
#include <utility>

#include "features/product/domain/product.h"
#include "stowbox/binary/value.h"

namespace morvane::test {

// The one dish of the shop, "Masala tea" at ₹30.
Product masalaTea();

// The settings a ProgramRig's shop is kept with: a restaurant in the language `languageCode`
// ("en", "hi", "mr"), its two tables and T3's session with its ticket, sent two minutes ago.
QList<std::pair<std::string, stowbox::Value>> restaurantWithARunningTable(const std::string& languageCode);

}  // namespace morvane::test
