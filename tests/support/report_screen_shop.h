// A busy grocery counter as the Reports screen reads it: a week of bills of several lines (cash,
// UPI, card, credit, a void and a return), GST rates and HSN codes, expenses, purchases, customer
// payments, lots, a held cart and an open table. Its sources record which bill periods were read.
#pragma once

#include <QDateTime>
#include <QList>

#include <memory>
#include <vector>

#include "features/order/presentation/reports/report_sources.h"

namespace morvane::test {

struct ReportScreenShop {
    // Bills from six days before `lastDay` to 21:00 on it, newest first.
    explicit ReportScreenShop(QDate lastDay, int billsPerDay = 40);

    QList<Bill> bills;
    std::vector<Product> products;
    std::vector<Expense> expenses;
    QList<StockMovement> movements;
    QList<CustomerPayment> payments;
    QList<CustomerDueSnapshot> customerDues;
    std::vector<PurchaseInvoice> purchases;
    QList<TableSession> sessions;
    QList<DiningTable> tables;
    QList<StockLot> lots;
    QList<HeldTicket> held;

    // Reads over this shop; `periodsRead` collects every bill period asked for.
    ReportSources sources();
    std::shared_ptr<std::vector<BillPeriod>> periodsRead = std::make_shared<std::vector<BillPeriod>>();
};

}  // namespace morvane::test
