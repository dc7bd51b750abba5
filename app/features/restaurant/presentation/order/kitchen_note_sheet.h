// The sheet in which a waiter writes a kitchen request for an order line ("Less spicy", "Jain")
// and sets its quantity; in edit mode it can also take the line off the table.
#pragma once

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

#include "core/widgets/modal_overlay.h"
#include "features/restaurant/presentation/order/kitchen_note_rules.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class AppSelectChip;
class PrimaryButton;

class KitchenNoteSheet final : public ModalOverlay {
    Q_OBJECT

public:
    struct Input {
        QString productName;
        QString initialNote;
        int qty = 1;  // below 1 opens at 1
        KitchenNoteMode mode = KitchenNoteMode::add;
    };

    KitchenNoteSheet(QWidget* host, Input input);

signals:
    // Sent once, as the sheet closes; none when dismissed or cancelled.
    void finished(std::optional<KitchenNoteResult> result);

protected:
    void dismissed() override { finish(std::nullopt); }

private:
    void stepQty(int by);
    void refresh();
    void finish(std::optional<KitchenNoteResult> result);

    KitchenNoteMode m_mode;
    int m_qty;
    QLabel* m_qtyLabel;
    QPushButton* m_less;
    QLineEdit* m_note;
    QList<AppSelectChip*> m_chips;
    PrimaryButton* m_submit;
};

// Shows the sheet over the window of `context`; none when dismissed or the window went away.
QCoro::Task<std::optional<KitchenNoteResult>> showKitchenNoteSheet(QWidget* context, KitchenNoteSheet::Input input);

}  // namespace morvane
