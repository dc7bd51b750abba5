// The table session of a bill that a stop kept from closing, closed from the stored floor.
#pragma once

namespace morvane {

class Clock;
class RestaurantStore;
struct Bill;

// Closes the open session `bill` names as the bill's own save closes it through the floor's
// owner: billed with the bill, its tables freed unless money is still due, on disk before this
// returns; so is one billed with this bill whose tables still point at it. A session closed
// otherwise, or gone from the floor, is left as it is. Whether nothing is
// left to close; false when the floor could not be read or written. The floor's holder, if one
// runs, reads the floor again before its next change.
bool closeSessionOfStoredBill(RestaurantStore& store, const Clock& clock, const Bill& bill);

}  // namespace morvane
