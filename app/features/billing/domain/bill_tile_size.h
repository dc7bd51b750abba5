// How large the item tiles of the counter's catalogue grids are: one device-wide choice under
// "bill_tile_size_v1" in the box "settings", which every grid on screen follows at once.
#pragma once

#include <QString>

#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Grids compare by order: above medium is big, below it small.
enum class BillTileSize { small, medium, big };

QString billTileSizeName(BillTileSize size);

// One holder for the process, on the UI thread.
class BillTileSizeSettings final {
public:
    BillTileSizeSettings() = delete;

    static constexpr const char* kKey = "bill_tile_size_v1";

    // Medium until `hydrate` has run.
    static ValueNotifier<BillTileSize>& listenable();
    static BillTileSize current() { return listenable().value(); }

    // Once at start, before the first screen: "small", "big" (or the older "large"), else medium.
    // Keeps the box for `set`.
    static void hydrate(stowbox::Box<stowbox::Value> settings);
    // Stores the size's name and then publishes it, so no grid shows a size that is not stored;
    // the size in force writes nothing. A failed write reaches the caller and publishes nothing.
    // Before `hydrate` there is no box and a size is only published.
    static void set(BillTileSize size);
};

}  // namespace morvane
