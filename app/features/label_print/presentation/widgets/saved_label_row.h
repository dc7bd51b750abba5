// One saved label in the list: a QR badge, the name, its size, paper and origin, and a menu to
// rename, duplicate or delete it. A tap opens it.
#pragma once

#include "core/widgets/list_card.h"

#include "features/label_print/domain/label_print_template.h"

namespace morvane {

class SavedLabelRow final : public ListCard {
    Q_OBJECT

public:
    SavedLabelRow(const LabelPrintTemplate& label, QWidget* parent = nullptr);

    // "50×25 mm · Gap", then " · From admin" for a label the shop's admin pushed.
    static QString lineOf(const LabelPrintTemplate& label);

signals:
    // "rename", "duplicate" or "delete".
    void chosen(const QString& action);
};

}  // namespace morvane
