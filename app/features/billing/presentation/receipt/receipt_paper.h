// A saved bill drawn as a paper receipt on screen, row for row as the printed receipt has it: the
// same layout choice, thank-you line, font for Indian scripts and UPI link.
#pragma once

#include <QWidget>

#include "features/order/domain/bill.h"
#include "features/order/domain/bill_line_item.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class ReceiptPaper final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        bool kiranaLayout = true;  // the shop-counter layout; off: the restaurant layout
        bool gstOnBills = false;
        CatalogVariantLookup variant{};  // a line's variant when it kept none
    };

    // Everything is read now; a changed bill or profile needs a new paper.
    ReceiptPaper(const Bill& bill, const Shop& shop, const Look& look, QWidget* parent = nullptr);

    // No decimals for a whole quantity, else its shortest form: 2, 1.5, 0.25.
    static QString wholeQty(double quantity);

private:
    void addShopHead(const Shop& shop, const Look& look);
    void addMetaRows(const Bill& bill);
    void addLines(const Bill& bill, const Look& look);
    void addTotals(const Bill& bill, const Look& look);
    void addPayment(const Bill& bill, const Shop& shop);
    void addFooter(const Shop& shop, const Look& look);
};

}  // namespace morvane
