// The sheet behind the narrow screen's order summary: every line of the table with Less, More and
// Remove. It follows the sale in progress, so it stays open and current while lines change or go.
#pragma once

#include <QList>

#include <functional>

#include "core/widgets/modal_overlay.h"
#include "features/billing/domain/cart_item.h"

class QScrollArea;
class QVBoxLayout;

namespace morvane {

class BillingBloc;

class TableLinesSheet final : public ModalOverlay {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 76;

    using SetQuantity = std::function<void(const CartItem& line, double quantity)>;

    // `billing` outlives the sheet.
    TableLinesSheet(QWidget* host, BillingBloc& billing, SetQuantity setQuantity);

    // The list's height: a row per line, at least one, at most 0.72 of the screen less 72.
    static int listHeight(int lines, int screenHeight);

signals:
    void closed();

protected:
    void dismissed() override;
    int panelHeight(int width) const override;

private:
    void refresh();

    BillingBloc& m_billing;
    SetQuantity m_setQuantity;
    QList<CartItem> m_shown;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows;
};

// Opens the sheet over the window of `context`.
TableLinesSheet* showTableLinesSheet(QWidget* context, BillingBloc& billing, TableLinesSheet::SetQuantity setQuantity);

}  // namespace morvane
