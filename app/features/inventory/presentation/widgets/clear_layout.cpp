/*
 * Takes items off the front until none remain, deleting each widget before its item.
 */
#include "features/inventory/presentation/widgets/clear_layout.h"

#include <QLayout>
#include <QWidget>

namespace morvane {

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace morvane
