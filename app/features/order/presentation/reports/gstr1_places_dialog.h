// Asks, before GSTR-1 is exported, which state each consumer sale to another state went to: the
// return needs the place of supply and a walk-in's bill records none.
#pragma once

#include <QList>
#include <QStringList>

#include "core/widgets/modal_overlay.h"
#include "features/order/domain/reports/gstr1_return.h"

class QComboBox;
class QPushButton;

namespace morvane {

class Gstr1PlacesDialog final : public ModalOverlay {
    Q_OBJECT

public:
    // One state picker per invoice number; covers `host` (which owns it).
    Gstr1PlacesDialog(QWidget* host, const QStringList& invoices);

signals:
    // The state code chosen for each invoice, once every one has a state.
    void given(const morvane::reports::Gstr1Places& places);

protected:
    void dismissed() override { closeOverlay(); }

private:
    QStringList m_invoices;
    QList<QComboBox*> m_states;
    QPushButton* m_export = nullptr;
};

}  // namespace morvane
