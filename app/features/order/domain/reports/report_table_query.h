// The search and sort of a report's table. Keeps every cell lower-cased once, and each sorted
// column's reading once, so a keystroke or a sort on a big report re-reads no text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace morvane {

class ReportTableQuery final {
public:
    // How the cell of a column reads on the screen, given the column's index; no function reads
    // each cell as it is. Called on the thread that makes the query.
    using ShownCell = std::function<QString(int column, const QString& cell)>;

    // Keeps its own copy of `rows` (shared, not copied cell by cell). Made on any thread; then one
    // thread at a time, as a sort keeps the readings of its column for the next.
    explicit ReportTableQuery(QList<QStringList> rows, const ShownCell& shown = {});

    const QList<QStringList>& rows() const { return m_rows; }

    // The indexes into `rows` of the rows that pass the search, in their new order. The query is
    // trimmed and lower-cased and matches part of what any cell of a row shows, also cells beyond
    // the columns; an amount shown grouped is found by its plain digits too, never a word by the
    // English the report keeps; a sort column below 0 or none keeps the report's order. A cell that reads
    // as no date nor number sorts by what it shows.
    std::vector<int> apply(const QString& query, std::optional<int> sortColumn, bool ascending) const;

    // Both cells in a report date form ("dd-MM-yyyy HH:mm", "dd-MM-yyyy"): by the instant; both
    // with a numeric reading: by number (-0.00 before 0); otherwise by lower-cased text, code unit
    // by code unit.
    static int compareCell(const QString& a, const QString& b);
    // Digits, "." and "-" of the text read as a decimal number; none when they do not read.
    static std::optional<double> number(const QString& text);
    // A report date cell ("dd-MM-yyyy HH:mm", "dd-MM-yyyy") read into its fields; none for any
    // other text.
    struct DateCell {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        bool withTime = false;
    };
    static std::optional<DateCell> dateCell(const QString& text);
    // The minutes of a report date cell counted on the calendar; none for any other text.
    static std::optional<qint64> dateKey(const QString& text);

private:
    // What a cell sorts by, worked out once per cell of a sorted column.
    struct SortKey {
        std::optional<qint64> date;
        std::optional<double> number;
        const QString* lower = nullptr;
    };
    static SortKey keyOf(const QString& cell, const QString& lower);
    static int compareKeys(const SortKey& a, const SortKey& b);
    const std::vector<SortKey>& keysOf(int column) const;

    QList<QStringList> m_rows;
    QList<QStringList> m_lower;  // what the cells show, lower-cased, row by row
    QList<QStringList> m_plainAmounts;  // row by row, the plain amounts that show grouped
    mutable std::vector<std::optional<std::vector<SortKey>>> m_keys;  // by column, made on first sort
};

}  // namespace morvane
