// The rows of a report as the table shows them: narrowed by the search, ordered by the tapped
// column, the sorted header marked with an arrow. Cells stay the engine's text; nothing is read back.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "core/i18n/app_language_settings.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_table_query.h"

namespace morvane {

class ReportTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ReportTableModel(QObject* parent = nullptr);

    // A new report; the search and the sort stay as they are. `prepared`, made from the same rows
    // off the screen thread, saves lower-casing them here.
    // Gives back the report it held, for the caller to let go of where it likes.
    struct Retired {
        ReportResult result;
        std::shared_ptr<ReportTableQuery> table;
    };
    Retired setResult(const ReportResult& result, std::shared_ptr<ReportTableQuery> prepared = {});
    void setQuery(const QString& query);
    // A tap on a header: the sorted column turns round, another column sorts ascending.
    void tapHeader(int column);
    // Back to the report's own order.
    void clearSort();

    const ReportResult& result() const { return m_result; }
    const QString& query() const { return m_query; }
    std::optional<int> sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }
    // The rows as shown, top to bottom.
    const std::vector<int>& shown() const { return m_shown; }
    const QStringList& shownRow(int row) const { return m_result.rows[m_shown[std::size_t(row)]]; }
    // "120 rows" without a search, "3 of 120" with one.
    QString rowCountLabel() const;
    // A report's cell as the screen shows it in `lang`: a word of the report (a tender, a kind of
    // entry, a status) in that language, an amount grouped, a name, number or code as it is. The
    // search finds what this shows. Reads nothing but the dictionaries, so a worker may call it.
    static QString shownCell(AppLang lang, const QString& column, const QString& cell);
    // shownCell for the cells of a report with these columns, for its search.
    static ReportTableQuery::ShownCell shownCells(AppLang lang, QStringList columns);

    // The column headed exactly "Items", whose cells look like links.
    bool isItemsColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuild();

    ReportResult m_result;
    std::shared_ptr<ReportTableQuery> m_table;  // over m_result.rows
    QString m_query;
    std::optional<int> m_sortColumn;
    bool m_ascending = true;
    std::vector<int> m_shown;
};

}  // namespace morvane
