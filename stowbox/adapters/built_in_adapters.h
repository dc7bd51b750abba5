// The engine's own adapters, which every engine registers when it is made.
#pragma once

namespace stowbox {

class TypeRegistryImpl;

// Zoned date-times (18), date-times without zone (16) and big integers (17), in that order and
// as internal adapters under their own type bytes.
void registerBuiltInAdapters(TypeRegistryImpl& registry);

}  // namespace stowbox
