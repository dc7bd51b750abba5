// The report table's search and sort: how cells read and compare, and what a query keeps.
#include "features/order/domain/reports/report_table_query.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Reduces a result to -1, 0 or 1, so the table below states only which side sorts first.
int sign(int value) { return (value > 0) - (value < 0); }

TEST(ReportTableQuery, CellsCompareByDateNumberOrText) {
    struct Case {
        const char* a;
        const char* b;
        int expected;  // sign of compareCell(a, b)
    };
    // Some pairs would come out the other way as text: "12%" goes after "3 pcs" because 12 > 3,
    // though "1" sorts before "3". "32-01-2026" fails the day range and its inner minus signs stop
    // a numeric reading, so text decides, "3" after "0". "1-12-2026" has 9 characters and ends up
    // compared as text too.
    const Case cases[] = {
        {"₹2,350.75", "2350.75", 0},
        {"-50.00", "999.00", -1},
        {"999.00", "2350.75", -1},
        {"-0.00", "0.00", -1},
        {"12", "N/A", -1},  // no reading on one side: by text
        {"\u2212" "50.00", "10.00", 1},  // the Unicode minus is not a minus: 50 against 10
        {"12%", "3 pcs", 1},
        {"14/12/2026", "09:30", 1},  // digits joined: 14122026 against 930
        {"1.2.3", "1.10", 1},  // two points: by text, "2" after "1"
        {"NA", "-", 1},
        {"", "0.00", -1},
        // Report dates are instants: a later month of an earlier day, and a later year.
        {"01-12-2026", "02-01-2026", 1},
        {"31-12-2025", "01-01-2026", -1},
        {"12-05-2026 10:30", "12-05-2026 09:45", 1},
        {"12-05-2026", "12-05-2026 00:00", 0},
        {"02-01-2026 08:00", "01-12-2026 23:59", -1},
        // Not a report date: falls back to text.
        {"32-01-2026", "01-02-2026", 1},
        {"1-12-2026", "01-12-2026", 1},
        {"Green tea", "green TEA", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sign(ReportTableQuery::compareCell(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.expected);
        // Swapping the sides must flip the sign, and equal pairs must stay 0, since a sort may ask
        // in either order.
        EXPECT_EQ(sign(ReportTableQuery::compareCell(QString::fromUtf8(c.b), QString::fromUtf8(c.a))), -c.expected);
    }
}

TEST(ReportTableQuery, NumericReadings) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Characters other than digits, points and minus signs drop out before parsing: "14/12/2026"
    // becomes 14122026, and the Unicode minus vanishes, leaving 5. "5-" and "--5" fail because a
    // minus stands past the first place.
    const Case cases[] = {{"₹2,350.75", 2350.75}, {"-250.00", -250}, {"12%", 12}, {"3 pcs", 3},
                          {"14/12/2026", 14122026}, {"09:30", 930}, {"\u2212" "5", 5}, {"12-05-2026", std::nullopt},
                          {"1.2.3", std::nullopt}, {"NA", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
                          {"", std::nullopt}, {"5-", std::nullopt}, {"--5", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReportTableQuery::number(QString::fromUtf8(c.text)), c.expected);
    }
}

QStringList column(const QList<QStringList>& rows, const std::vector<int>& order, int at) {
    QStringList cells;
    for (int r : order) cells.append(at < rows[r].size() ? rows[r][at] : QStringLiteral("<none>"));
    return cells;
}

TEST(ReportTableQuery, SearchIsTrimmedCaseFreeOverEveryCellAndKeepsOrder) {
    const QList<QStringList> rows = {{"Green TEA bag", "10.00"},
                                     {"Coffee", "20.00", "tea in an extra cell"},
                                     {"Sugar", "30.00"},
                                     {" Teacup", "5.00"}};
    const ReportTableQuery query(rows);
    // The needle becomes "tea": row 1 matches through its third cell, row 3 through "teacup".
    EXPECT_EQ(query.apply(QStringLiteral("  Tea "), std::nullopt, true), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(query.apply(QString(), std::nullopt, true), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(query.apply(QStringLiteral("milk"), std::nullopt, true).empty());
    // Filter and sort together: the amounts 20, 10 and 5 fall by number, where descending text
    // would put "5.00" first.
    EXPECT_EQ(query.apply(QStringLiteral("tea"), 1, false), (std::vector<int>{1, 0, 3}));
}

TEST(ReportTableQuery, SearchFindsWhatTheCellsShowAndAnAmountByItsDigits) {
    // A Hindi screen: the tender shows in its word, the amount grouped; the plain cells stay.
    const QList<QStringList> rows = {{"INV-1", "Cash", "1234567.50"}, {"INV-2", "UPI", "80.00"}, {"INV-3", "Card", "2.00"}};
    const ReportTableQuery query(rows, [](int column, const QString& cell) {
        if (column == 1) return cell == QLatin1String("Cash") ? QStringLiteral("नकद") : cell == QLatin1String("Card") ? QStringLiteral("कार्ड") : cell;
        return cell == QLatin1String("1234567.50") ? QStringLiteral("12,34,567.50") : cell;
    });
    struct Case {
        const char* query;
        std::vector<int> found;
    };
    // "1234567" can match only the plain amount, as the shown cell has commas; "34,5" can match
    // only the shown one. "cash" finds nothing because its row shows another word and the stored
    // word is not kept for searching.
    const Case cases[] = {
        {"नकद", {0}},          {"कार्ड", {2}},     {"upi", {1}},
        {"12,34,567", {0}},    {"1234567", {0}},   {"inv", {0, 1, 2}},
        {"34,5", {0}},         {"cash", {}},       {"card", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(query.apply(QString::fromUtf8(c.query), std::nullopt, true), c.found);
    }
    // The words sort as they show: कार्ड before नकद, whatever their English.
    EXPECT_EQ(query.apply({}, 1, true), (std::vector<int>{1, 2, 0}));
}

TEST(ReportTableQuery, SortsEachColumnByItsReadingAndShortRowsAsEmpty) {
    const QList<QStringList> rows = {{"INV-3", "01-12-2026 10:00", "2,350.75"},
                                     {"INV-1", "02-01-2026 09:00", "-50.00"},
                                     {"INV-2", "15-06-2026 18:30"},
                                     {"INV-4", "15-06-2026 08:05", "999.00"}};
    const ReportTableQuery query(rows);
    // As text "01-12-2026" would lead; as an instant it comes last, and the two 15-06 rows are
    // split by their times.
    EXPECT_EQ(column(rows, query.apply({}, 1, true), 1),
              (QStringList{"02-01-2026 09:00", "15-06-2026 08:05", "15-06-2026 18:30", "01-12-2026 10:00"}));
    // INV-2 has no third cell, so it sorts as empty text, ahead of "-50.00"; the rest go by
    // number: -50, 999, 2350.75.
    EXPECT_EQ(column(rows, query.apply({}, 2, true), 0), (QStringList{"INV-2", "INV-1", "INV-4", "INV-3"}));
    EXPECT_EQ(column(rows, query.apply({}, 2, false), 0), (QStringList{"INV-3", "INV-4", "INV-1", "INV-2"}));
    // A negative column skips the sort, so the rows stay in report order.
    EXPECT_EQ(query.apply({}, -1, true), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace morvane
