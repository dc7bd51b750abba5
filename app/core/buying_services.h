// The buying side in the service locator: suppliers, purchase invoices and supplier payments.
#pragma once

namespace morvane {

class ServiceLocator;
struct AppServices;

// Lazily made single instances; the purchase store posts stock through the locator's stock writer.
void registerBuying(ServiceLocator& locator, AppServices& services);

}  // namespace morvane
