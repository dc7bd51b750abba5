// The page over a counter screen where one cart line is changed: quantity, discount (a percent
// or rupees off one piece), price for this bill, note, serial number and batch lot. Save sends
// one event per property to the sale engine; the page never edits the line itself. Its texts
// are shown as they stand, untranslated.
#pragma once

#include <QList>
#include <QWidget>

#include <optional>

#include "features/billing/domain/cart_item.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/inventory/domain/stock_lot.h"

class QButtonGroup;
class QLineEdit;

namespace morvane {

class BillingBloc;
class StockLotStore;

class EditCartItemPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        BillingBloc& billing;  // both outlive the page
        const StockLotStore& lots;
        CheckoutSwitches switches;
        QString lineId;
    };

    // Covers `host` (which owns it) at once; closes itself on Save, Remove and back.
    EditCartItemPage(Setup setup, QWidget* host);

    // "Batch B1" or "Open stock", and "Qty 4 · Exp 05 Jan 2027 · ₹45.00 · MRP ₹50.00 · Near expiry".
    static QString lotTitle(const StockLot& lot);
    static QString lotSubtitle(const StockLot& lot, const CartItem& line);

    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildEditor(QWidget* page);
    void close();

    Setup m_setup;
    std::optional<CartItem> m_line;  // as it stood when the page opened
    QList<StockLot> m_lots;          // earliest expiry first
    QString m_chosenLotId;
    QLineEdit* m_qty = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_rupeesOff = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_serial = nullptr;
    QButtonGroup* m_lotChoices = nullptr;
    bool m_closed = false;
};

}  // namespace morvane
