// The sheet in which a cashier or waiter builds one line of a product with modifier groups: the
// choices of each group, a count per choice where the group allows it, and a kitchen note.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/widgets/modal_overlay.h"
#include "features/billing/presentation/add_flow/modifier_sheet_state.h"
#include "features/billing/presentation/add_flow/product_modifier_sheet.h"

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace morvane {

class PrimaryButton;

class ProductModifierOverlay final : public ModalOverlay {
    Q_OBJECT

public:
    // Over `host`, which owns it; `quantity` is shown and multiplied by, never changed.
    ProductModifierOverlay(QWidget* host, const Product& product, int quantity);

    const ModifierSheetState& state() const { return m_state; }

signals:
    // Sent once, as the sheet closes: the priced picks, or none when dismissed or cancelled.
    void finished(std::optional<ModifierQuote> quote);

protected:
    void dismissed() override { finish(std::nullopt); }

private:
    void rebuildGroups();
    void refreshTotals();
    void submit();
    void finish(std::optional<ModifierQuote> quote);

    ModifierSheetState m_state;
    QLabel* m_summary;
    QWidget* m_groups = nullptr;
    QVBoxLayout* m_groupsHolder;
    QPlainTextEdit* m_note;
    PrimaryButton* m_add;
};

// Shows the sheet over the window of `context`; none when dismissed or when the window went away.
QCoro::Task<std::optional<ModifierQuote>> showProductModifierSheet(QWidget* context, Product product, int quantity);

// The picker the counter's add flow and the table order use.
class OverlayModifierSheet final : public ProductModifierSheet {
public:
    bool available() const override { return true; }
    QCoro::Task<std::optional<ModifierQuote>> show(QWidget* context, Product product, int quantity) override {
        return showProductModifierSheet(context, std::move(product), quantity);
    }
};

}  // namespace morvane
