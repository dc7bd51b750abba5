// The shop's series of bill numbers, "INV/25-26/0001", one per financial year. A number is taken
// in the transaction of the caller: the one that stores the bill it names, or the one that hands
// it to a counter about to print a bill. No number is ever held by two bills; the series has no
// gap but a number a counter was given and neither used nor gave back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/sql_connection.h"

namespace morvane::server {

// "25-26" for any bill made from 1 April 2025 to 31 March 2026, by the shop's clock in India.
std::string financialYear(std::int64_t epochMs);

// The next number of the year's series: the lowest given back, else one past the last. With a
// bill id the number is that bill's at once; without, it is out with a counter until a bill
// comes back with it or the counter gives it back.
// `givenBack`: the rows of its first look for a number given back, where the caller's transaction
// sent that look with others.
std::string takeBillNumber(SqlConnection& sql, std::int64_t shopId, const std::string& year, std::int64_t nowMs,
                           const std::optional<std::string>& billId = std::nullopt, std::optional<SqlRows> givenBack = std::nullopt);
SqlStatement numberGivenBackQuery(std::int64_t shopId, const std::string& year);
// The next number past the last of the year's series, for a counter, where none was given back:
// taken with the caller's commit, in its round trip on PostgreSQL, so the series is held only while
// that commit goes to the disk and not for a trip before it. The number is `number`'s one row once
// the transaction committed.
void takeNextNumberAtCommit(SqlConnection& sql, std::int64_t shopId, const std::string& year, std::int64_t nowMs, SqlRows& number);

// Notes `billNo` as the number of `billId`, a bill that holds none yet (numberOfBill): true when
// the number was handed out by this shop's series and no other bill holds it; false (and nothing
// changed) otherwise, and the bill then needs a number of its own.
bool claimBillNumber(SqlConnection& sql, std::int64_t shopId, const std::string& billNo, const std::string& billId);
// The same claim as a statement sent with others before the bill is weighed: it claims `billNo`
// only for a bill the shop has not stored and that holds no number, and answers a row when it did.
SqlStatement claimForNewBillQuery(std::int64_t shopId, const std::string& billNo, const std::string& billId);

// The number the shop's bill `billId` holds, if any.
std::optional<std::string> numberOfBill(SqlConnection& sql, std::int64_t shopId, const std::string& billId);
// The statement that reads it and the number its rows hold, for a caller that sends it with others.
SqlStatement numberOfBillQuery(std::int64_t shopId, const std::string& billId);
std::optional<std::string> numberIn(const SqlRows& rows);

enum class Release { released, unknown, inUse };
// A counter gives back a number it was handed and did not use; it goes out again before the
// series moves on. A number a stored bill holds is never given out again.
Release releaseBillNumber(SqlConnection& sql, std::int64_t shopId, const std::string& billNo);

}  // namespace morvane::server
