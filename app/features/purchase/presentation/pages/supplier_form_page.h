// Adds a supplier, or edits the one it is given: name (required), mobile, address and notes.
#pragma once

#include <QWidget>

#include <optional>

#include "core/navigation/page_navigation.h"
#include "features/purchase/domain/supplier.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace morvane {

class Clock;
class PrimaryButton;
class SupplierRepository;

class SupplierFormPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        SupplierRepository& suppliers;  // both outlive the page
        const Clock& clock;
        std::optional<Supplier> editing{};  // none: a new supplier
        PageNavigation navigation{};
    };

    explicit SupplierFormPage(Setup setup, QWidget* parent = nullptr);

private:
    void submit();

    Setup m_setup;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameError = nullptr;
    QLineEdit* m_mobile = nullptr;
    QLineEdit* m_gstin = nullptr;
    QLabel* m_gstinError = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    PrimaryButton* m_save = nullptr;
};

}  // namespace morvane
