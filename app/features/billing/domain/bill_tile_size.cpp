/*
 * Keeps the tile size in force in a process-wide notifier, and its name in the box that hydrate
 * hands over. Stored text comes in through sizeNamed, and a choice goes out through
 * billTileSizeName to the box before the notifier tells its listeners.
 */
#include "features/billing/domain/bill_tile_size.h"

#include <optional>

#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

std::optional<stowbox::Box<stowbox::Value>>& settingsBox() {
    static std::optional<stowbox::Box<stowbox::Value>> box;
    return box;
}

BillTileSize sizeNamed(const QString& name) {
    if (name == QLatin1String("small")) return BillTileSize::small;
    if (name == QLatin1String("big") || name == QLatin1String("large")) return BillTileSize::big;
    return BillTileSize::medium;
}

}  // namespace

QString billTileSizeName(BillTileSize size) {
    switch (size) {
    case BillTileSize::small: return QStringLiteral("small");
    case BillTileSize::medium: return QStringLiteral("medium");
    case BillTileSize::big: return QStringLiteral("big");
    }
    return QStringLiteral("medium");
}

ValueNotifier<BillTileSize>& BillTileSizeSettings::listenable() {
    static ValueNotifier<BillTileSize> notifier(BillTileSize::medium);
    return notifier;
}

void BillTileSizeSettings::hydrate(stowbox::Box<stowbox::Value> settings) {
    settingsBox() = settings;
    listenable().setValue(sizeNamed(settingText(settings.get(kKey))));
}

void BillTileSizeSettings::set(BillTileSize size) {
    // Compared with the published size, not the stored text: an unknown name such as "huge" reads
    // as medium, and choosing medium then leaves "huge" in the box.
    if (size == current()) return;
    if (settingsBox()) {
        settingsBox()->put(kKey, stowbox::Value(billTileSizeName(size).toStdString()));
    }
    listenable().setValue(size);
}

}  // namespace morvane
