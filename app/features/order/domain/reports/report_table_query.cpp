/*
 * Answers a search and a sort over a report table with row indexes, leaving the rows themselves in
 * place. The constructor lower-cases what each cell shows and sets aside plain amounts that show
 * differently; apply matches the query against both, then sorts the surviving indexes. Sorting
 * compares keys that keysOf builds on a column's first sort and caches, with dates and numbers
 * read from the stored cell and text from the shown one. Those keys point into the lower-cased
 * strings, which therefore must not change after construction.
 */
#include "features/order/domain/reports/report_table_query.h"

#include "features/order/domain/reports/report_cell_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace morvane {

namespace {

// Stands in for the missing cells of short rows; cached keys keep its address, so it needs static
// lifetime.
const QString kEmpty;

int threeWay(double a, double b) {
    if (a < b) return -1;
    if (a > b) return 1;
    // -0.00 reads as a negative zero and sorts before 0.00.
    return int(std::signbit(b)) - int(std::signbit(a));
}

template <typename T>
int threeWay(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Gives -1 at the first non-digit, which the range checks in dateCell then reject. The caller must
// keep from + count within the text.
int digitsAt(const QString& text, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

}  // namespace

ReportTableQuery::ReportTableQuery(QList<QStringList> rows, const ShownCell& shown) : m_rows(std::move(rows)) {
    m_lower.reserve(m_rows.size());
    m_plainAmounts.reserve(m_rows.size());
    for (const QStringList& row : m_rows) {
        QStringList lower, plainAmounts;
        lower.reserve(row.size());
        for (int column = 0; column < int(row.size()); ++column) {
            const QString& cell = row[column];
            const QString seen = shown ? shown(column, cell) : cell;
            lower.append(seen.toLower());
            // Lets a grouped amount be found by its digits too: 1234567.50 shown as 12,34,567.50
            // still matches "1234567".
            if (seen != cell && isAmountCell(cell)) plainAmounts.append(cell);
        }
        m_lower.append(std::move(lower));
        m_plainAmounts.append(std::move(plainAmounts));
    }
}

std::optional<double> ReportTableQuery::number(const QString& text) {
    QByteArray kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-'))
            kept.append(char(c.unicode()));
    if (kept.isEmpty() || kept == "-" || kept == ".") return std::nullopt;
    // An optional leading minus, digits with at most one point: anything else does not read.
    int points = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // A minus past the first place rejects "5-" and also a date such as "12-05-2026", so a
        // date cell gets no numeric key.
        if (kept[i] == '-' && i > 0) return std::nullopt;
        if (kept[i] == '.' && ++points > 1) return std::nullopt;
    }
    bool ok = false;
    const double value = kept.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<ReportTableQuery::DateCell> ReportTableQuery::dateCell(const QString& text) {
    // The length check comes first, as the fixed positions read below exist only in texts this
    // long.
    if (text.size() != 10 && text.size() != 16) return std::nullopt;
    if (text.at(2) != QLatin1Char('-') || text.at(5) != QLatin1Char('-')) return std::nullopt;
    DateCell cell{.year = digitsAt(text, 6, 4), .month = digitsAt(text, 3, 2), .day = digitsAt(text, 0, 2)};
    if (text.size() == 16) {
        if (text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':')) return std::nullopt;
        cell.hour = digitsAt(text, 11, 2);
        cell.minute = digitsAt(text, 14, 2);
        cell.withTime = true;
        if (cell.hour < 0 || cell.hour > 23 || cell.minute < 0 || cell.minute > 59) return std::nullopt;
    }
    if (cell.day < 1 || cell.day > 31 || cell.month < 1 || cell.month > 12 || cell.year < 0) return std::nullopt;
    return cell;
}

// Each month gets 31 day slots, so keys rise with the calendar but their differences are not
// elapsed minutes. The day part of 31-12-2025 is (2025 * 12 + 12) * 31 + 31 = 753703, and that of
// 01-01-2026 is 753704.
std::optional<qint64> ReportTableQuery::dateKey(const QString& text) {
    const std::optional<DateCell> cell = dateCell(text);
    if (!cell) return std::nullopt;
    // The shop's local calendar has no clock changes, so calendar order is the order in time.
    return ((((qint64(cell->year) * 12 + cell->month) * 31 + cell->day) * 24 + cell->hour) * 60) + cell->minute;
}

ReportTableQuery::SortKey ReportTableQuery::keyOf(const QString& cell, const QString& lower) {
    return {.date = dateKey(cell), .number = number(cell), .lower = &lower};
}

// A reading counts only when both sides have it; a date against a number, or "12" against "N/A",
// falls through to text.
int ReportTableQuery::compareKeys(const SortKey& a, const SortKey& b) {
    if (a.date && b.date) return threeWay(*a.date, *b.date);
    if (a.number && b.number) return threeWay(*a.number, *b.number);
    return threeWay(a.lower->compare(*b.lower), 0);
}

int ReportTableQuery::compareCell(const QString& a, const QString& b) {
    const QString lowerA = a.toLower(), lowerB = b.toLower();
    return compareKeys(keyOf(a, lowerA), keyOf(b, lowerB));
}

// Needs column >= 0, which apply checks. The returned reference holds only until a later call
// grows m_keys. An empty optional means not built yet, unlike the empty list of a table without
// rows.
const std::vector<ReportTableQuery::SortKey>& ReportTableQuery::keysOf(int column) const {
    if (std::size_t(column) >= m_keys.size()) m_keys.resize(std::size_t(column) + 1);
    std::optional<std::vector<SortKey>>& keys = m_keys[std::size_t(column)];
    if (!keys) {
        keys.emplace();
        keys->reserve(std::size_t(m_rows.size()));
        for (qsizetype r = 0; r < m_rows.size(); ++r) {
            const bool has = column < m_rows[r].size();
            keys->push_back(has ? keyOf(m_rows[r][column], m_lower[r][column]) : keyOf(kEmpty, kEmpty));
        }
    }
    return *keys;
}

std::vector<int> ReportTableQuery::apply(const QString& query, std::optional<int> sortColumn, bool ascending) const {
    const QString needle = query.trimmed().toLower();
    std::vector<int> kept;
    kept.reserve(std::size_t(m_rows.size()));
    const auto holds = [&needle](const QStringList& cells) {
        return std::any_of(cells.cbegin(), cells.cend(), [&](const QString& cell) { return cell.contains(needle); });
    };
    for (int r = 0; r < int(m_lower.size()); ++r) {
        if (needle.isEmpty() || holds(m_lower[r]) || holds(m_plainAmounts[r])) kept.push_back(r);
    }
    if (sortColumn && *sortColumn >= 0) {
        const std::vector<SortKey>& keys = keysOf(*sortColumn);
        // Flipping the sign instead of reversing the result leaves equal rows in report order in
        // both directions.
        const int sign = ascending ? 1 : -1;
        // Numbers, dates and texts mixed in one column do not order consistently; a merge sort
        // still ends in some order, where an introsort could run past the ends.
        std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
            return sign * compareKeys(keys[std::size_t(a)], keys[std::size_t(b)]) < 0;
        });
    }
    return kept;
}

}  // namespace morvane
