// The top of a searchable list: a search field with a clear button and, when the list filters by
// period, chips for all, today and this month.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QLineEdit;

namespace morvane {

class AppSelectChip;

class ListFilterHeader final : public QWidget {
public:
    struct Setup {
        QString hint{};
        std::function<void(const QString&)> onSearchChanged{};
        std::optional<QString> selectedPeriod{};                // none: "all"
        std::function<void(const QString&)> onPeriodChanged{};  // none: no period chips
        QString searchFieldName = QStringLiteral("listFilterSearch");
    };

    explicit ListFilterHeader(Setup setup, QWidget* parent = nullptr);

    // The field holds the search text; the caller reads it, and may set it.
    QLineEdit* searchField() const { return m_search; }
    // Selects the chip of the period; none selects "all". The caller sets it after a chip press.
    void setSelectedPeriod(const std::optional<QString>& period);

private:
    struct PeriodChip {
        const char* value;
        AppSelectChip* chip;
    };

    QLineEdit* m_search;
    QAction* m_clear;
    std::array<PeriodChip, 3> m_periods{};
};

}  // namespace morvane
