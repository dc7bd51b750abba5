// The billing counter of a wide window, driven from the keyboard: a top bar with the search
// line, the catalogue beside the bill, and a strip of the keys. It changes the sale only through
// the counter page's actions and the sale engine's events. Its function keys act only while it
// is on screen with nothing above it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/navigation/hardware_keyboard.h"
#include "core/navigation/page_navigation.h"
#include "features/billing/presentation/widgets/counter_search_field.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal_inputs.h"

class QLineEdit;

namespace morvane {

class BillingBloc;
class BillPane;
class CatalogPane;
class DesktopFullscreen;
class PosShortcutKeys;
class ProductBloc;
class RecipeSaleLookup;

struct DesktopPosTerminalServices {
    BillingBloc& billing;  // everything outlives the terminal
    ProductBloc& products;
    PosShortcutKeys& keys;
    const RecipeSaleLookup& recipes;
    DesktopFullscreen& fullscreen;
    std::function<bool()> hasHeldCarts;  // a synchronous read of the parked carts
    std::function<bool()> tracksStock;
    std::function<bool()> allowOversell;
    std::function<bool()> hideOutOfStock;  // the business flag
    // Back pops; "Fast billing" and the checkout are pushed over the counter.
    PageNavigation navigation;
    // The menu-photo invitation, as a card (false) or a banner (true); none without the scan.
    std::function<QWidget*(bool banner)> menuSnapHint{};
    // The pill that shows while a sync runs, owned by `parent`; none: no pill.
    std::function<QWidget*(QWidget* parent)> syncingChip{};
};

class DesktopPosTerminal final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBillPaneWide = 420;
    static constexpr int kBillPaneNarrow = 360;

    DesktopPosTerminal(DesktopPosTerminalInputs inputs, DesktopPosTerminalServices services, QWidget* parent = nullptr);
    ~DesktopPosTerminal() override;

    CatalogPane* catalog() const { return m_catalog; }
    BillPane* billPane() const { return m_bill; }
    // On screen, with no page, sheet, dialog or menu above it.
    bool isTopmost() const;
    // The checkout is pushed over the counter; the search line takes the focus when it closes.
    void goCheckout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* topBar();
    bool onKey(LogicalKey key);
    void focusSearch();

    DesktopPosTerminalInputs m_inputs;
    DesktopPosTerminalServices m_services;
    QPointer<CounterSearchField> m_search;  // the counter page's; handed back when the terminal goes
    CatalogPane* m_catalog = nullptr;
    BillPane* m_bill = nullptr;
    HardwareKeyboard::HandlerId m_keyHandler = 0;
    bool m_focusedOnce = false;
};

}  // namespace morvane
