// Adds a customer or edits one, and sets what the customer owes. The due is written only when the
// user gave one: left empty on a new customer, or untouched (or never loaded) on an edit, it
// leaves the dues of the customer's bills as they stand.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/navigation/page_navigation.h"
#include "features/customer/domain/customer.h"

class QPlainTextEdit;

namespace morvane {

class Clock;
class CustomerRepository;
class FormField;
class PrimaryButton;

class CustomerFormPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        CustomerRepository& customers;  // both outlive the page
        const Clock& clock;
        std::optional<Customer> editing{};  // none: a new customer
        PageNavigation navigation{};
    };

    explicit CustomerFormPage(Setup setup, QWidget* parent = nullptr);

private:
    void loadDue();
    void submit();
    bool isEdit() const { return m_setup.editing.has_value(); }

    Setup m_setup;
    std::optional<QString> m_loadedDue;  // the due field as the ledger filled it; none: not loaded
    FormField* m_name = nullptr;
    FormField* m_mobile = nullptr;
    FormField* m_gstin = nullptr;
    FormField* m_credit = nullptr;
    FormField* m_due = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    PrimaryButton* m_save = nullptr;
};

}  // namespace morvane
