/*
 * Takes items off the front until none is left; deleting a layout item does not delete its widget,
 * hence the separate deleteLater.
 */
#include "features/product/presentation/widgets/drop_rows_later.h"

#include <QLayout>
#include <QWidget>

namespace morvane {

void dropRowsLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
}

}  // namespace morvane
