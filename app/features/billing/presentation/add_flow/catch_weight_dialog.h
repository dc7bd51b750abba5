// The dialog that asks for the weight (or volume) of an item sold loose, when the counter has no
// quantity for it yet.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/widgets/modal_overlay.h"
#include "features/product/domain/product.h"

class QLineEdit;

namespace morvane {

class CatchWeightDialog final : public ModalOverlay {
    Q_OBJECT

public:
    // Over `host`, which owns it; the field has the focus.
    CatchWeightDialog(QWidget* host, const Product& product);

    // The typed text read for the unit: commas dropped, rounded for the unit, unreadable text 0.
    // None unless it is above nothing.
    static std::optional<double> weightOf(const QString& typed, const QString& unit);

signals:
    // Sent once, as the dialog closes: the weight, or 0 when nothing was given.
    void finished(double weight);

protected:
    void dismissed() override;

private:
    void add();
    void finish(double weight);

    QString m_unit;
    QLineEdit* m_field;
};

// Shows the dialog over the window of `context`; none when nothing was given, or when the window
// went away meanwhile.
QCoro::Task<std::optional<double>> promptCatchWeight(QWidget* context, Product product);

}  // namespace morvane
