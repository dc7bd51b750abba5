/*
 * Answers a table view's questions about one report. Setting a report, a search or a sort runs the
 * query object over the report's rows and keeps its answer in m_shown, a list of row positions;
 * the rows in m_result stay in their own order. Cell requests go through that list, so m_shown has
 * to match the current m_result, and both change inside a model reset. The search and the sort
 * outlive the report they were set on. Cells are kept as the report wrote them and rendered for
 * the screen's language when the view asks.
 */
#include "features/order/presentation/reports/report_table_model.h"

#include <QColor>
#include <QFont>

#include <utility>

#include "core/billing/qty.h"
#include "core/i18n/app_dictionaries.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "features/order/domain/reports/report_cell_text.h"

namespace morvane {

// m_result is declared before m_table, so its empty rows exist when the first query is built over
// them, and m_table is usable before any report arrives.
ReportTableModel::ReportTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_table(std::make_shared<ReportTableQuery>(m_result.rows)) {}

QString ReportTableModel::shownCell(AppLang lang, const QString& column, const QString& cell) {
    const QString shown = shownReportCell(column, cell);
    return AppDictionaries::of(lang).value(shown, shown);
}

ReportTableQuery::ShownCell ReportTableModel::shownCells(AppLang lang, QStringList columns) {
    // The callback owns its copy of the columns, so it may outlive the report and run on another
    // thread. A column number out of range gives an empty name.
    return [lang, columns = std::move(columns)](int column, const QString& cell) {
        return shownCell(lang, columns.value(column), cell);
    };
}

ReportTableModel::Retired ReportTableModel::setResult(const ReportResult& result,
                                                      std::shared_ptr<ReportTableQuery> prepared) {
    beginResetModel();
    // m_result is swapped first because the fallback query below is built from the new rows. The
    // old report and its query leave together in the return value, so their destruction is not
    // paid for here.
    Retired retired{.result = std::exchange(m_result, result), .table = {}};
    retired.table = std::exchange(
        m_table, prepared ? std::move(prepared)
                          : std::make_shared<ReportTableQuery>(
                                m_result.rows, shownCells(AppLanguageSettings::current(), m_result.columns)));
    m_shown = m_table->apply(m_query, m_sortColumn, m_ascending);
    endResetModel();
    return retired;
}

void ReportTableModel::setQuery(const QString& query) {
    m_query = query;
    rebuild();
}

// Taps on column 1, 1, then 0 give 1 ascending, 1 descending, 0 ascending. No tap leads back to
// the report's own order; clearSort does that.
void ReportTableModel::tapHeader(int column) {
    if (m_sortColumn == column) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    rebuild();
    // The arrow is part of the header's text, so the column that loses it and the one that gains
    // it both need a repaint.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ReportTableModel::clearSort() {
    m_sortColumn.reset();
    m_ascending = true;
    rebuild();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ReportTableModel::rebuild() {
    beginResetModel();
    m_shown = m_table->apply(m_query, m_sortColumn, m_ascending);
    endResetModel();
}

QString ReportTableModel::rowCountLabel() const {
    const qsizetype total = m_result.rows.size();
    // The query is trimmed here, so a search of spaces alone still gives the plain count.
    if (m_query.trimmed().isEmpty()) return Qty::counted(double(total), t(QStringLiteral("row")), t(QStringLiteral("rows")));
    return t(QStringLiteral("%1 of %2")).arg(m_shown.size()).arg(total);
}

bool ReportTableModel::isItemsColumn(int column) const {
    return column >= 0 && column < m_result.columns.size() && m_result.columns[column] == QLatin1String("Items");
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_result.columns.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // The index's row is a place in the shown order. With m_shown holding 4 and 0, row 1 is the
    // report's first row.
    const QStringList& row = shownRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // As its columns, a report's words (a tender, a kind of entry, a status, a row of the day's
        // figures) stay English for its exports and show in the language of the screens; an amount
        // shows grouped; names, numbers and codes have no rendering and show as they are.
        return index.column() < row.size()
                   ? shownCell(AppLanguageSettings::current(), m_result.columns.value(index.column()), row[index.column()])
                   : QString();
    case Qt::FontRole: {
        QFont font;
        font.setPixelSize(14);
        if (isItemsColumn(index.column())) {
            font.setWeight(QFont::ExtraBold);
            font.setUnderline(true);
        } else if (index.column() == 0) {
            font.setWeight(QFont::DemiBold);
        }
        return font;
    }
    case Qt::ForegroundRole:
        if (isItemsColumn(index.column())) return AppPalette::primary();
        return {};
    case Qt::BackgroundRole:
        // Stripes follow the place as shown, so they still alternate after a sort or a search: row
        // 0 is white, row 1 grey.
        return index.row() % 2 ? QColor(0xF5, 0xF5, 0xF5) : QColor(Qt::white);
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) {
        // The report keeps its columns in English, as its exports write them; the screen shows
        // them in the language of the screens.
        QString text = t(m_result.columns[section]);
        // Added after the translation, which has to look up the bare column name.
        if (m_sortColumn == section) text += m_ascending ? QStringLiteral(" \u2191") : QStringLiteral(" \u2193");
        return text;
    }
    if (role == Qt::FontRole) {
        QFont font;
        font.setPixelSize(14);
        font.setBold(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

}  // namespace morvane
