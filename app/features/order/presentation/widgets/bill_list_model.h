// The bill history's cards as a list model, so the view builds only the cards it shows.
#pragma once

#include <QAbstractListModel>
#include <QList>

#include "features/order/domain/bill.h"

namespace morvane {

class BillListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setBills(QList<Bill> bills);
    const Bill& bill(int row) const { return m_bills.at(row); }
    const QList<Bill>& bills() const { return m_bills; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The bill number as the display text and its id under Qt::UserRole; the delegate draws the rest.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Bill> m_bills;
};

}  // namespace morvane
