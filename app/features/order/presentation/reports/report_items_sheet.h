// The items of one bill or one open table order, from a tapped "Items" cell of a report: each
// line with its quantity, price and amount, the total, and "View bill" when it is a bill.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "core/widgets/modal_overlay.h"

namespace morvane {

struct ReportDrillItem {
    QString name;
    QString note;
    double price = 0;  // unit price
    double qty = 0;
    QString unitLabel;  // the quantity as shown

    bool operator==(const ReportDrillItem&) const = default;
};

class ReportItemsSheet final : public ModalOverlay {
    Q_OBJECT

public:
    // Covers `host` (which owns it). Without `viewBill` there is no "View bill" button.
    ReportItemsSheet(QWidget* host, const QString& title, const QString& subtitle, const QList<ReportDrillItem>& items,
                     std::function<void()> viewBill = {});

    // The sum of price times quantity: no discount, tax or return.
    static double total(const QList<ReportDrillItem>& items);

protected:
    void dismissed() override { closeOverlay(); }
    int panelHeight(int width) const override;
};

}  // namespace morvane
