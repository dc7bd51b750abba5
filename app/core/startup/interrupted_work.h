// What a stop in the middle of a stock change, a sale, a void or a return left half done is
// finished at start, before any screen can begin more work on the same stock and before a pull
// can write stock over what a journal would put back.
#pragma once

namespace morvane {

class ServiceLocator;

// The stock writer's own change first, since every other journal reads the ledger it leaves
// (its lots are made for stock that has none too); then the sale engine's journal, since a void
// or a return of that sale needs it whole; then a void's, then a return's; then a supplier
// payment cut short and the purchase invoices not fully posted; then a change to a customer's dues
// cut short, which is undone. A journal that cannot be finished
// now stays for the next save, void or return (or purchase of the same invoice), which try again;
// only an error of the boxes themselves, or a stock change that cannot be read, reaches the caller.
void finishInterruptedWork(ServiceLocator& locator, bool tracksStock);

}  // namespace morvane
