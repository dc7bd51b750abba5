// How quantities are compared: stock, sale lines, returns.
#pragma once

namespace morvane {

// Sums of quantities drift in binary (0.1 + 0.2 is not 0.3), so a need compares with the stock
// within this slack: a sale of exactly the stock on hand is never refused for a rounding residue.
inline constexpr double kQtyTolerance = 1e-7;

}  // namespace morvane
