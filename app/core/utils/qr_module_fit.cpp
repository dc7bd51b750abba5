/*
 * Tries each level with each quiet zone and keeps the highest score among those that fit the
 * budget.
 */
#include "core/utils/qr_module_fit.h"

#include <algorithm>

namespace morvane {

QrModuleFit QrModuleFit::choose(const QString& text, int dotBudget) {
    QrModuleFit best;
    int bestScore = -1;
    for (const QrLevel level : {QrLevel::quartile, QrLevel::medium, QrLevel::low}) {
        const std::optional<ModuleRows> symbol = LabelSymbols::qr(text, level);
        if (!symbol || symbol->width <= 20) continue;
        for (const int zone : {4, 2, 0}) {
            const int total = symbol->width + 2 * zone;
            if (total > dotBudget) continue;
            const int perModule = dotBudget / total;
            // With 100 dots and 25 modules, zone 4 makes 33 in all and 3 dots each, zone 0 makes
            // 25 and 4 dots; the extra 1000 outweighs the 4 points for the zone.
            const int score = (perModule > 2 ? 100000 : 0) + 1000 * std::min(perModule, 4) +
                              30 * static_cast<int>(level) + zone;
            if (score > bestScore) {
                bestScore = score;
                best = {.level = level, .modules = symbol->width, .quietZone = zone};
            }
        }
    }
    return best;
}

}  // namespace morvane
