// Default debug text of records.
#include "stowbox/registry/record.h"

#include <typeinfo>

#include "stowbox/registry/type_name.h"

namespace stowbox {

std::string Record::toString() const { return "Instance of '" + typeName(typeid(*this)) + "'"; }

}  // namespace stowbox
