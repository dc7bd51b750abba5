// The table area of the Reports screen: the search line, then the grid of the report's rows, or
// the empty panel of a report without rows, or the line that says the search matched nothing.
#pragma once

#include <QWidget>

#include <functional>

#include "features/order/presentation/reports/report_column_widths.h"
#include "features/order/presentation/reports/report_table_model.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

namespace morvane {

class ReportTableArea final : public QWidget {
    Q_OBJECT

public:
    explicit ReportTableArea(QWidget* parent = nullptr);

    ReportTableModel& model() { return *m_model; }
    QTableView* view() const { return m_view; }
    // The widths the grid's columns take now.
    std::vector<double> columnWidths() const;
    // Puts the grid inside what `wrap` makes of it, such as a pull to refresh.
    void wrapGrid(const std::function<QWidget*(QTableView* grid)>& wrap);

signals:
    // A tap on an "Items" cell, by the row's place as shown.
    void itemsTapped(int shownRow);
    // The rows shown changed: the row-count text follows.
    void shownChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layOutColumns();

    ReportTableModel* m_model;
    QLineEdit* m_search;
    QStackedWidget* m_pages;
    QTableView* m_view;
};

}  // namespace morvane
