// The filters of the Reports screen: the bar of pills that shows them, and the sheet that edits a
// working copy and hands it back only on "Apply Filters".
#pragma once

#include <QDate>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/widgets/modal_overlay.h"
#include "features/order/domain/reports/report_filters.h"
#include "features/product/domain/product.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;

namespace morvane {

class AppSelectChip;

// The pill texts of the bar, in order: the period, the status, then the payment method, category,
// customer and product where set. An unknown product reads "Product".
QStringList reportFilterPills(const ReportFilters& filters, const QList<Product>& products);

// The bar across the screen: the pills in a row; a tap anywhere on it asks for the sheet.
class ReportFilterBar final : public QPushButton {
    Q_OBJECT

public:
    explicit ReportFilterBar(QWidget* parent = nullptr);
    void showFilters(const ReportFilters& filters, const QList<Product>& products);
    QStringList pills() const { return m_pills; }

private:
    QHBoxLayout* m_row;
    QStringList m_pills;
};

// Asks for a calendar date, opening on `shown` and offering `first` to `last`; none on cancel.
using ReportDatePicker = std::function<void(QWidget* over, QDate shown, QDate first, QDate last,
                                            std::function<void(std::optional<QDate>)> picked)>;
void pickDateInDialog(QWidget* over, QDate shown, QDate first, QDate last,
                      std::function<void(std::optional<QDate>)> picked);

class ReportFiltersSheet final : public ModalOverlay {
    Q_OBJECT

public:
    // Covers `host` (which owns it), starting from `filters`; `today` is the device's date.
    ReportFiltersSheet(QWidget* host, const ReportFilters& filters, const QList<Product>& products,
                       const QStringList& categories, QDate today, ReportDatePicker pickDate = pickDateInDialog);

    const ReportFilters& working() const { return m_f; }

signals:
    // "Apply Filters", once, after the sheet has left the screen. A dismissed sheet sends nothing.
    void applied(const ReportFilters& filters);

protected:
    void dismissed() override { closeOverlay(); }
    int panelHeight(int width) const override;

private:
    void change(const ReportFiltersChange& change);
    void showWorking();
    void pickDate(bool start);
    void reset();
    void apply();

    ReportFilters m_f;
    std::optional<QDateTime> m_start, m_end;
    QDate m_today;
    ReportDatePicker m_pickDate;
    QList<AppSelectChip*> m_presets;
    QWidget* m_body = nullptr;  // the fields, which scroll on a short window
    QWidget* m_dates = nullptr;
    QPushButton* m_from = nullptr;
    QPushButton* m_to = nullptr;
    QLineEdit* m_customer = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_product = nullptr;
    QComboBox* m_payment = nullptr;
    QComboBox* m_status = nullptr;
};

}  // namespace morvane
