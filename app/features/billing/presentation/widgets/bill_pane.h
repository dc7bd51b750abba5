// The desktop terminal's bill: its lines, totals and the Charge, Clear, Hold and Print buttons,
// following every state of the sale engine. Buttons that cannot act on the sale as it is are
// disabled rather than refusing after a tap.
#pragma once

#include <QWidget>

#include <functional>

#include "features/billing/domain/cart_item.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class BillingBloc;
class PosShortcutKeys;
class ProductBloc;

struct BillPaneSetup {
    BillingBloc& billing;  // everything outlives the pane
    ProductBloc& products;
    PosShortcutKeys& keys;
    std::function<bool()> hasHeldCarts;  // read at every rebuild
    std::function<bool()> allowOversell;
    std::function<void()> onHold;
    std::function<void()> onResume;
    std::function<void()> onClear;
    std::function<void()> onPrint;
    std::function<void()> onCheckout;
    std::function<void(const CartItem&)> onEditQty;
    std::function<void(const CartItem&)> onEditNote;
    std::function<QWidget*(bool banner)> menuSnapHint;  // may be empty
};

class BillPane final : public QWidget {
public:
    explicit BillPane(BillPaneSetup setup, QWidget* parent = nullptr);
    ~BillPane() override;

    // Draws the sale as the engine holds it now, with the keys bound now.
    void rebuild();

private:
    void rebuildLines();
    void rebuildTotals();
    void rebuildButtons();

    BillPaneSetup m_setup;
    QLabel* m_title;
    QLabel* m_count;
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_linesColumn;
    QVBoxLayout* m_totals;
    QPushButton* m_charge;
    QPushButton* m_clear;
    QPushButton* m_hold;
    QPushButton* m_print;
    std::size_t m_keysListener;
};

}  // namespace morvane
