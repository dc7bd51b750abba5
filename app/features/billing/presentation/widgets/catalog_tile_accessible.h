// What a screen reader meets in a catalogue tile: a button that adds its item to the bill, named
// by the item, its price, its count on the bill and its stock, and unavailable while it cannot be
// sold. A plain widget would be a nameless filler with nothing to press.
#pragma once

namespace morvane {

// Installs the tiles' accessible interface, once per process; the tiles do it as they are made.
void installCatalogTileAccessibility();

}  // namespace morvane
