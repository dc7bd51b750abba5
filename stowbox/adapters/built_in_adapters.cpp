// Registration of the engine's own adapters.
#include "stowbox/adapters/built_in_adapters.h"

#include "stowbox/adapters/big_int_adapter.h"
#include "stowbox/adapters/date_time_adapter.h"
#include "stowbox/adapters/date_time_with_timezone_adapter.h"
#include "stowbox/registry/type_registry_impl.h"

namespace stowbox {

// DateTimeWithoutTZ derives from DateTime but gets its own adapter, so a date-time read without a
// zone flag is written back under 16 and not 18.
void registerBuiltInAdapters(TypeRegistryImpl& registry) {
    registry.registerAdapter<DateTime>(std::make_shared<DateTimeWithTimezoneAdapter>(), true);
    registry.registerAdapter<DateTimeWithoutTZ>(std::make_shared<DateTimeAdapter>(), true);
    registry.registerAdapter<BigInt>(std::make_shared<BigIntAdapter>(), true);
}

}  // namespace stowbox
