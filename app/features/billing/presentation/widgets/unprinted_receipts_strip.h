// The bills that the last run saved and whose receipts never reached a printer, the program having
// stopped first: on the counter, one row each with its number and "Print", until each has
// printed. Hidden while there are none. However many there are, the rows take at most a few
// rows' room over the counter and scroll within it, so the counter keeps its room.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

class QScrollArea;
class QVBoxLayout;

namespace morvane {

class BillingBloc;
class PendingReceipts;

class UnprintedReceiptsStrip final : public QWidget {
    Q_OBJECT

public:
    // Everything borrowed outlives the strip.
    struct Services {
        PendingReceipts& pending;
        BillingBloc& sale;  // prints the receipts, one at a time
        std::function<std::optional<Bill>(const QString& billId)> storedBill;
        std::function<std::optional<Shop>()> loadedShop;  // none until the shop is read
    };

    explicit UnprintedReceiptsStrip(Services services, QWidget* parent = nullptr);

    // The most height the rows take, in logical pixels: about three rows of one line.
    static constexpr int kMostHeight = 132;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // As tall as the rows at this width, up to kMostHeight.
    void fitHeight();
    void rebuild();
    void print(const Bill& bill);
    void onSale();

    Services m_services;
    QScrollArea* m_scroll;
    QWidget* m_list;  // the rows, inside m_scroll
    QVBoxLayout* m_rows;
    // The bill whose receipt this strip sent to print, until the print has ended.
    std::optional<QString> m_printing;
    bool m_salePrinting = false;
};

}  // namespace morvane
