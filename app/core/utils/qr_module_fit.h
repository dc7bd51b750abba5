// The QR error level and quiet zone that suit a symbol to a budget of printer dots: whole dots
// per module first (three or more, then up to four), then a stronger level, then a wider zone.
#pragma once

#include <QString>

#include "core/printer/label/label_symbols.h"

namespace morvane {

struct QrModuleFit {
    QrLevel level = QrLevel::low;
    int modules = 21;  // per side of the symbol at that level
    int quietZone = 0; // modules on every side: 4, 2 or 0

    // Level L, 21 modules and no quiet zone when nothing fits the budget: the symbol is then
    // larger than its room and is not drawn.
    static QrModuleFit choose(const QString& text, int dotBudget);
    // Whether the symbol of `text` at this fit takes no more than `dotBudget` dots.
    bool fits(int dotBudget) const { return modules + 2 * quietZone <= dotBudget; }

    friend bool operator==(const QrModuleFit&, const QrModuleFit&) = default;
};

}  // namespace morvane
