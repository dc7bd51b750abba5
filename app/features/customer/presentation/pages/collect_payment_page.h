// Records money a customer pays against what they owe: the amount (the whole outstanding to begin
// with), cash, UPI or card, and a note. More than the outstanding is refused, since nothing would
// record the excess.
#pragma once

#include <QString>
#include <QWidget>

#include "core/navigation/page_navigation.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace morvane {

class CustomerRepository;
class PrimaryButton;

// What the page is opened with.
struct CollectPaymentRequest {
    QString customerId;
    QString mobile;
    double outstanding = 0;
};

class CollectPaymentPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        CustomerRepository& customers;  // outlives the page
        CollectPaymentRequest request;
        PageNavigation navigation;
    };

    explicit CollectPaymentPage(Setup setup, QWidget* parent = nullptr);

private:
    void submit();

    Setup m_setup;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_mode = nullptr;
    QPlainTextEdit* m_note = nullptr;
    PrimaryButton* m_collect = nullptr;
};

}  // namespace morvane
