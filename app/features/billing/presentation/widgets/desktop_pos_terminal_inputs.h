// What the billing counter page hands the desktop terminal it shows on a wide window: its search
// field, its search text, its catalogue index and its own actions. Every change to the sale goes
// through one of these actions or through an event of the sale engine. The page outlives the
// terminal; the terminal follows the two notifiers while it is shown.
#pragma once

#include <QString>

#include <functional>

#include "core/utils/value_notifier.h"

namespace morvane {

class CounterSearchField;

struct CartItem;
struct Product;
class MenuCatalogIndex;

struct DesktopPosTerminalInputs {
    CounterSearchField* searchField = nullptr;  // the counter page's; the terminal lays it out
    // The search text, lower-cased and trimmed, published 180 ms after the last keystroke.
    ValueNotifier<QString>* query = nullptr;
    // The page's index, rebuilt in place when the catalogue changes; `catalogChanges` grows by
    // one after every rebuild. Null while the page has none.
    const MenuCatalogIndex* catalogIndex = nullptr;
    ValueNotifier<int>* catalogChanges = nullptr;
    std::function<void(const Product&)> onAddProduct;
    std::function<void(const QString&)> onSearchSubmitted;
    std::function<void()> onHold;
    std::function<void()> onResumeHeld;
    std::function<void()> onClear;  // confirms first
    std::function<void()> onQuickPrint;
    std::function<void(const CartItem&)> onEditQty;
    std::function<void(const CartItem&)> onEditNote;
    std::function<void()> onCustomItem;
    std::function<void()> onAlteration;  // empty unless the shop sells clothing
};

}  // namespace morvane
