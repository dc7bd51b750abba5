/*
 * Hands out, claims and takes back bill numbers with two tables: bill_series holds the last number
 * per shop and year, bill_numbers a row per number issued. A row's state lies in two columns:
 * bill_id null and released 0 means out with a counter, released 1 means waiting to go out again,
 * and a bill_id means a bill holds it. Taking a number tries the waiting ones first and moves the
 * series on only when there are none. Claiming and releasing both act only on rows whose bill_id
 * is null, which keeps a number from passing from one bill to another. The functions run in the
 * caller's transaction, so a rollback undoes the series step together with the number's row.
 */
#include "server/numbers/bill_numbers.h"

#include <ctime>

#include "server/http/iso_time.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

namespace {

// The next number of the year's series, in two statements: one moves the series on, the other
// notes the number it gave and answers it. Its digits are four at least: "INV/25-26/0001", and
// "INV/25-26/10000" after the 9999th.
std::vector<SqlStatement> nextInSeries(SqlDialect dialect, std::int64_t shopId, const std::string& year, std::int64_t nowMs,
                                       const SqlValue& holder) {
    // PostgreSQL's lpad cuts a longer text down to the width, so 10000 would come out as "1000";
    // hence it is used only below 1000. The %04d of printf is a least width and cuts nothing.
    const std::string digits = dialect == SqlDialect::postgres
                                   ? "CASE WHEN last_seq < 1000 THEN lpad(CAST(last_seq AS TEXT), 4, '0') ELSE CAST(last_seq AS TEXT) END"
                                   : "printf('%04d', last_seq)";
    // The first number of a shop's year inserts the series row with 1; later ones hit the conflict
    // and add one. The second statement reads last_seq back from that row, so it must follow the
    // first in the same transaction.
    return {{"INSERT INTO bill_series (shop_id, year, last_seq) VALUES (?, ?, 1) "
             "ON CONFLICT (shop_id, year) DO UPDATE SET last_seq = bill_series.last_seq + 1",
             {shopId, year}},
            {"INSERT INTO bill_numbers (shop_id, bill_no, year, seq, bill_id, released, issued_ms) "
             "SELECT shop_id, 'INV/' || year || '/' || " + digits + ", year, last_seq, CAST(? AS TEXT), 0, CAST(? AS BIGINT) "
             "FROM bill_series WHERE shop_id = ? AND year = ? RETURNING bill_no",
             {holder, nowMs, shopId, year}}};
}

}  // namespace

// Shifts the instant by India's offset and then reads it as UTC, so the machine's own time zone
// plays no part. January 2026 has tm_mon 0, so the year began in 2025 and gives "25-26"; for 2099
// the second half wraps to "99-00".
std::string financialYear(std::int64_t epochMs) {
    const std::time_t seconds = static_cast<std::time_t>((epochMs + kIndiaOffsetMs) / 1000);
    std::tm day{};
    gmtime_r(&seconds, &day);
    const int year = day.tm_year + 1900;
    const int first = day.tm_mon >= 3 ? year : year - 1;  // April is month 3
    char text[8];
    std::snprintf(text, sizeof text, "%02d-%02d", first % 100, (first + 1) % 100);
    return text;
}

// Ordered by seq and not by bill_no: as text, "INV/25-26/10000" would sort before
// "INV/25-26/9999".
SqlStatement numberGivenBackQuery(std::int64_t shopId, const std::string& year) {
    return {"SELECT bill_no FROM bill_numbers WHERE shop_id = ? AND year = ? AND released = 1 ORDER BY seq LIMIT 1", {shopId, year}};
}

std::string takeBillNumber(SqlConnection& sql, std::int64_t shopId, const std::string& year, std::int64_t nowMs,
                           const std::optional<std::string>& billId, std::optional<SqlRows> givenBack) {
    // A null bill_id marks the number as out with a counter, which is the state claimBillNumber
    // and releaseBillNumber look for.
    const SqlValue holder = billId ? SqlValue{*billId} : SqlValue{nullptr};
    // A number given back goes out first. Two takers may pick the same one: the update takes it
    // only while it is still given back, so the later taker finds none taken and looks again.
    for (;;) {
        const SqlStatement look = numberGivenBackQuery(shopId, year);
        const SqlRows back = givenBack ? std::move(*givenBack) : sql.exec(look.sql, look.params);
        // The caller's rows serve the first pass only. Moving from them does not empty the
        // optional, so without this reset a second pass would use the moved-from rows instead of
        // looking again.
        givenBack.reset();
        if (back.empty()) break;
        // With 0002 and 0003 given back, two takers may both read 0002; the one whose update
        // answers no row goes round and finds 0003.
        if (!sql.exec("UPDATE bill_numbers SET released = 0, bill_id = ?, issued_ms = ? "
                      "WHERE shop_id = ? AND bill_no = ? AND released = 1 RETURNING bill_no",
                      {holder, nowMs, shopId, back[0].text(0)})
                 .empty())
            return back[0].text(0);
    }
    // Index 1 is the second statement, whose RETURNING gives the new bill_no as its one column.
    return sql.execAll(nextInSeries(sql.dialect(), shopId, year, nowMs, holder)).at(1).at(0).text(0);
}

// Queues the two statements in the order they depend on. `number` is filled only at the commit, so
// it must outlive the transaction's body and not be read inside it.
void takeNextNumberAtCommit(SqlConnection& sql, std::int64_t shopId, const std::string& year, std::int64_t nowMs, SqlRows& number) {
    const std::vector<SqlStatement> statements = nextInSeries(sql.dialect(), shopId, year, nowMs, nullptr);
    sql.execLater(statements[0].sql, statements[0].params);
    sql.execLater(statements[1].sql, statements[1].params, number);
}

// Also clears released: a number given back that still arrives on a bill must stop waiting to go
// out. The RETURNING row tells whether the update matched.
bool claimBillNumber(SqlConnection& sql, std::int64_t shopId, const std::string& billNo, const std::string& billId) {
    return !sql.exec("UPDATE bill_numbers SET bill_id = ?, released = 0 WHERE shop_id = ? AND bill_no = ? AND bill_id IS NULL "
                     "RETURNING bill_no",
                     {billId, shopId, billNo})
                .empty();
}

// The first NOT EXISTS keeps a bill from getting a second number, the second leaves out a bill
// already in records. With either unmet the update matches no row and changes nothing.
SqlStatement claimForNewBillQuery(std::int64_t shopId, const std::string& billNo, const std::string& billId) {
    return {"UPDATE bill_numbers SET bill_id = ?, released = 0 WHERE shop_id = ? AND bill_no = ? AND bill_id IS NULL "
            "AND NOT EXISTS (SELECT 1 FROM bill_numbers held WHERE held.shop_id = ? AND held.bill_id = ?) "
            "AND NOT EXISTS (SELECT 1 FROM records r WHERE r.shop_id = ? AND r.entity = 'bill' AND r.id = ?) RETURNING bill_no",
            {billId, shopId, billNo, shopId, billId, shopId, billId}};
}

SqlStatement numberOfBillQuery(std::int64_t shopId, const std::string& billId) {
    return {"SELECT bill_no FROM bill_numbers WHERE shop_id = ? AND bill_id = ?", {shopId, billId}};
}

std::optional<std::string> numberIn(const SqlRows& rows) {
    if (rows.empty()) return std::nullopt;
    return rows[0].text(0);
}

std::optional<std::string> numberOfBill(SqlConnection& sql, std::int64_t shopId, const std::string& billId) {
    const SqlStatement query = numberOfBillQuery(shopId, billId);
    return numberIn(sql.exec(query.sql, query.params));
}

// Reads the row first to tell a number the shop never issued from one a bill holds. Giving back a
// number that is already waiting answers released again, so a counter may repeat the call.
Release releaseBillNumber(SqlConnection& sql, std::int64_t shopId, const std::string& billNo) {
    const SqlRows number = sql.exec("SELECT bill_id FROM bill_numbers WHERE shop_id = ? AND bill_no = ?", {shopId, billNo});
    if (number.empty()) return Release::unknown;
    if (!number[0].isNull(0)) return Release::inUse;
    sql.exec("UPDATE bill_numbers SET released = 1 WHERE shop_id = ? AND bill_no = ? AND bill_id IS NULL", {shopId, billNo});
    return Release::released;
}

}  // namespace morvane::server
