/*
 * Takes items off the front until the layout is empty, scheduling widgets for deletion and
 * recursing into nested layouts before freeing the items themselves.
 */
#include "features/billing/presentation/widgets/clear_layout_later.h"

#include <QLayout>
#include <QWidget>

namespace morvane {

void clearLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout()) clearLayoutLater(inner);
        delete item;
    }
}

}  // namespace morvane
