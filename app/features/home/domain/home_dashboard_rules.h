// The home dashboard's small rules: the columns of its tile grid, the key of a tile, a badge's
// text and the count of its bell. Pure.
#pragma once

#include <QList>
#include <QString>

#include "core/push/app_notice.h"

namespace morvane {

// 4 below 600 px; from 600, one column per 112 px, held between 4 and 6.
int homeTileColumns(int availableWidth);
// "home_" and the tile's English title in lower case, each run of characters outside a-z and 0-9
// one "_"; the same in every language.
QString homeTileKey(const QString& englishTitle);
// The count up to 9, then "9+"; none at 0 or below.
QString countBadgeText(int count);

struct BellInputs {
    int newQrOrders = 0;
    QList<AppNotice> notices{};
    int lowStock = 0;
    bool lastSyncOk = true;
    QString lastSyncError{};
};

// New QR orders, unread notices that are not QR orders' own, one for low stock, one for a failed
// sync that left its error.
int dashboardBellCount(const BellInputs& inputs);

}  // namespace morvane
