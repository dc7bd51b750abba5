// One customer's ledger: the profile with what they bought, paid and still owe, the bills made out
// to their mobile, the payments collected; and from it the payment's deletion, a collection, an
// edit and the WhatsApp due reminder.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/navigation/external_link.h"
#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/widgets/confirm_action.h"
#include "features/customer/domain/customer.h"
#include "features/customer/domain/customer_ledger_summary.h"
#include "features/customer/domain/customer_payment.h"
#include "features/customer/domain/due_reminder.h"
#include "features/order/domain/bill.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace morvane {

class CustomerRepository;
class PrimaryButton;

class CustomerDetailPage final : public QWidget {
    Q_OBJECT

public:
    using Confirm = ConfirmAsker;

    struct Setup {
        CustomerRepository& customers;  // outlives the page
        QString customerId;
        PageNavigation navigation{};
        Confirm confirm = askToConfirm;
        std::function<bool(const QUrl&)> openLink = openExternalLink;
        QString chatAddress = whatsAppChatAddress();
        std::function<void(const Bill& bill)> openBill{};  // the bill's preview
        PullToRefreshServices refresh{};
    };

    explicit CustomerDetailPage(Setup setup, QWidget* parent = nullptr);

    const std::optional<Customer>& customer() const { return m_customer; }
    const CustomerLedgerSummary& summary() const { return m_summary; }

private:
    void load(bool showSpinner);
    void redraw();
    QCoro::Task<> deletePayment(CustomerPayment payment);
    void collectPayment();
    void editCustomer();
    void whatsAppReminder();
    QWidget* profileCard(QWidget* parent) const;
    QWidget* billTile(const Bill& bill, QWidget* parent);
    QWidget* paymentTile(const CustomerPayment& payment, QWidget* parent);

    Setup m_setup;
    std::optional<Customer> m_customer;
    QList<Bill> m_bills;
    QList<CustomerPayment> m_payments;
    CustomerLedgerSummary m_summary;
    QLabel* m_title = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_reminder = nullptr;
    PrimaryButton* m_collect = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_error = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace morvane
