/*
 * Works out the dashboard's grid columns, tile keys and badge numbers from the values passed in.
 */
#include "features/home/domain/home_dashboard_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace morvane {

int homeTileColumns(int availableWidth) {
    // Needed beside the clamp: 599 / 112 is 5, so widths from 560 would otherwise get a fifth
    // column.
    if (availableWidth < 600) return 4;
    return std::clamp(availableWidth / 112, 4, 6);
}

QString homeTileKey(const QString& englishTitle) {
    static const QRegularExpression kOutside(QStringLiteral("[^a-z0-9]+"));
    // Lowered first, since the pattern would turn capitals into "_".
    return QStringLiteral("home_") + englishTitle.toLower().replace(kOutside, QStringLiteral("_"));
}

QString countBadgeText(int count) {
    if (count <= 0) return {};
    return count > 9 ? QStringLiteral("9+") : QString::number(count);
}

int dashboardBellCount(const BellInputs& inputs) {
    const auto unread = std::count_if(inputs.notices.begin(), inputs.notices.end(), [](const AppNotice& notice) {
        return !notice.read && !notice.id.startsWith(QLatin1String("qr-order-"));
    });
    // Low stock adds 1 however many products are low.
    return inputs.newQrOrders + static_cast<int>(unread) + (inputs.lowStock > 0 ? 1 : 0) +
           (!inputs.lastSyncOk && !inputs.lastSyncError.isEmpty() ? 1 : 0);
}

}  // namespace morvane
