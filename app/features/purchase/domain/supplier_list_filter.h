// The suppliers list's search and what one supplier's card says.
#pragma once

#include <QString>

#include <vector>

#include "core/widgets/card_list_model.h"
#include "features/purchase/domain/supplier.h"

namespace morvane {

// Positions of the suppliers whose name, mobile, address or notes hold the query (trimmed, any
// case), in the given order; all of them for a blank query.
std::vector<int> visibleSuppliers(const std::vector<Supplier>& suppliers, const QString& query);

// Name; the mobile, else the address, else "No contact"; a delete button.
CardRow supplierCard(const Supplier& supplier);

}  // namespace morvane
