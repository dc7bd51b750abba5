// Readable class names for messages ("BillModel", not a mangled symbol).
#pragma once

#include <string>
#include <typeinfo>

namespace stowbox {

// The class name without namespaces or template arguments' namespaces.
std::string typeName(const std::type_info& type);

}  // namespace stowbox
