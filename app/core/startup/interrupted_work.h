// What a stop in the middle of a sale, a void or a return left half done is finished at start,
// before any screen can begin more work on the same stock.
#pragma once

namespace morvane {

class ServiceLocator;

// The sale engine's journal first, since a void or a return of that sale needs it whole, then a
// void's, then a return's. A journal that cannot be finished now stays for the next save, void
// or return, which try again; only an error of the boxes themselves reaches the caller.
void finishInterruptedWork(ServiceLocator& locator, bool tracksStock);

}  // namespace morvane
