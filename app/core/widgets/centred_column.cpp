#include "core/widgets/centred_column.h"

#include <QHBoxLayout>
#include <QWidget>

namespace morvane {

QWidget* centredColumn(QWidget* content, int maxWidth) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    content->setMaximumWidth(maxWidth);
    row->addWidget(content, 100);
    row->addStretch(1);
    return holder;
}

}  // namespace morvane
