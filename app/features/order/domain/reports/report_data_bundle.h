// Everything the reports read, gathered once by the Reports screen and copied to the worker.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

#include "features/expense/domain/expense.h"
#include "features/inventory/domain/stock_lot.h"
#include "features/inventory/domain/stock_movement.h"
#include "features/order/domain/bill.h"
#include "features/product/domain/product.h"
#include "features/purchase/domain/purchase_invoice.h"
#include "features/purchase/domain/supplier_payment.h"
#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

// The fields of a collected customer payment that the reports read.
struct CustomerPaymentSnapshot {
    QString customerMobile{};
    double amount = 0;      // rupees
    QString paymentMode{};  // as stored: "cash", "upi", "card", …
    QString note{};
    QDateTime createdAt{};

    bool operator==(const CustomerPaymentSnapshot&) const = default;
};

// What a customer owes, as the customer list shows it: their opening due and the dues the bill
// store keeps of all their bills, whatever period a report covers.
struct CustomerDueSnapshot {
    QString name{};
    QString mobile{};
    double due = 0;         // rupees, never below 0
    double openingDue = 0;  // the part of `due` owed outside any bill
    QList<Bill> owing{};    // the bills still owing, oldest first

    bool operator==(const CustomerDueSnapshot&) const = default;
};

struct HeldOrderLine {
    QString name = QStringLiteral("Item");
    double qty = 0;
    double rate = 0;  // unit price after the line discount

    bool operator==(const HeldOrderLine&) const = default;
};

// A parked cart as the reports show it: an open estimate or order.
struct HeldOrderSnapshot {
    QString label{};
    QDateTime createdAt{};
    QString customerName{};
    QString customerMobile{};
    double total = 0;  // after line and bill discounts, never below 0
    QList<HeldOrderLine> lines{};

    bool operator==(const HeldOrderSnapshot&) const = default;
};

// A source that could not be read arrives empty.
struct ReportDataBundle {
    QList<Bill> bills{};  // voided bills and credit notes too, newest first
    QList<Product> products{};
    QList<Expense> expenses{};
    QList<StockMovement> stockMovements{};  // newest first
    QList<TableSession> sessions{};         // as the floor stores them
    QList<DiningTable> tables{};
    QList<CustomerPaymentSnapshot> customerPayments{};
    QList<CustomerDueSnapshot> customerDues{};  // every customer
    std::vector<PurchaseInvoice> purchaseInvoices{};  // newest first
    std::vector<SupplierPayment> supplierPayments{};  // every supplier's, newest first
    QList<StockLot> lotsOnHand{};
    QList<HeldOrderSnapshot> heldOrders{};
};

}  // namespace morvane
