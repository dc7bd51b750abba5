// Expense records as stored: their exact field layout, and how older or damaged records read.
#include "features/expense/data/expense_model_adapter.h"

#include <gtest/gtest.h>

#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using namespace morvane::test;
using stowbox::Value;
using Kind = stowbox::Value::Kind;

// The two times differ so that swapping fields 4 and 6 would show, and the second has odd
// milliseconds so that rounding to seconds would show as well.
constexpr std::int64_t kDayMs = 1717180200000;
constexpr std::int64_t kCreatedMs = 1717221234567;

// Every member is set to something other than its read default: the notes are not empty and the
// payment mode is not cash, so a field lost on the way cannot pass unnoticed.
Expense rent() {
    return Expense{.id = "e-1",
                   .title = "June rent",
                   .category = ExpenseCategory::rent,
                   .amount = 15000,
                   .date = QDateTime::fromMSecsSinceEpoch(kDayMs),
                   .notes = "shop",
                   .paymentMode = ExpensePaymentMode::upi,
                   .createdAt = QDateTime::fromMSecsSinceEpoch(kCreatedMs)};
}

// The same expense as rent(), spelled out by hand as field numbers and values. It does not go
// through ExpenseModel, so a changed number, name or kind in the code fails against it.
std::vector<Field> storedRent() {
    return {{0, "e-1"},  {1, "June rent"}, {2, "rent"},     {3, 15000.0},
            {4, kDayMs}, {5, "shop"},      {6, kCreatedMs}, {7, "upi"}};
}

const ExpenseModelAdapter kAdapter;

// Bytes are compared as well as the expense read back, because a mistake made alike in read and
// write would survive a round trip.
TEST(ExpenseModelAdapter, WritesEveryFieldInFieldOrderAndReadsBackTheSameExpense) {
    EXPECT_EQ(adapterBytes(kAdapter, ExpenseModel::fromEntity(rent())), fieldBytes(storedRent()));
    EXPECT_EQ(storedRoundTrip<ExpenseModel>(std::make_shared<ExpenseModelAdapter>(),
                                            ExpenseModel::fromEntity(rent()))
                  ->toEntity(),
              rent());

    // The custom text goes with other here, the one fixed category that comes back unchanged
    // beside custom text; with rent it would read back as other and the comparison would fail.
    Expense bonus = rent();
    bonus.category = ExpenseCategory::other;
    bonus.customCategory = "Bonus";
    bonus.paymentMode = ExpensePaymentMode::other;
    for (const Expense& expense : {rent(), bonus}) {
        SCOPED_TRACE(expense.displayLabel().toStdString());
        const Bytes bytes = adapterBytes(kAdapter, ExpenseModel::fromEntity(expense));
        // Field 3 must be a real although 15000 is a whole number.
        EXPECT_EQ(writtenLayout(bytes), inFieldOrder({Kind::Text, Kind::Text, Kind::Text, Kind::Real,
                                                      Kind::Integer, Kind::Text, Kind::Integer, Kind::Text}));
        EXPECT_EQ(readWithAdapter(kAdapter, bytes)->toEntity(), expense);
    }
}

// Notes and payment mode are the two fields with defaults, so a record without them still reads,
// as empty notes and cash.
TEST(ExpenseModelAdapter, ReadsShortRecordsWithTheirDefaults) {
    Expense bare = rent();
    bare.notes = "";
    bare.paymentMode = ExpensePaymentMode::cash;
    // Three ways to the same expense: both fields absent, both null, and an unknown mode. "cheque"
    // passes the adapter as ordinary text and turns into cash only in toEntity().
    const std::vector<Field> kBare[] = {
        without(without(storedRent(), 5), 7),
        replaced(replaced(storedRent(), 5, nullptr), 7, nullptr),
        replaced(without(storedRent(), 5), 7, "cheque"),
    };
    for (const auto& fields : kBare)
        EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(fields))->toEntity(), bare);

    // A field number that occurs twice takes the later value, so 14500 replaces 15000, and the
    // unknown field 8 is ignored.
    auto repeated = storedRent();
    repeated.emplace_back(3, 14500.0);
    repeated.emplace_back(8, "later");
    Expense corrected = rent();
    corrected.amount = 14500;
    EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(repeated))->toEntity(), corrected);
}

// Each entry spoils one field of an otherwise good record. Fields 5 and 7 are not among the
// missing or null entries, since those read as defaults; they fail only on a wrong kind, such as 0
// or false.
TEST(ExpenseModelAdapter, RefusesAMissingRequiredFieldOrAWrongKindNamingTheField) {
    // The amount is stored as a real; an integer there is no expense this app wrote.
    expectEachUnreadable(kAdapter, "ExpenseModel", storedRent(),
                         {{0, std::nullopt},
                          {1, std::nullopt},
                          {2, std::nullopt},
                          {3, std::nullopt},
                          {4, std::nullopt},
                          {6, std::nullopt},
                          {0, Value()},
                          {1, Value()},
                          {2, Value()},
                          {3, Value()},
                          {4, Value()},
                          {6, Value()},
                          {3, 15000},
                          {4, "2024-06-01"},
                          {5, 0},
                          {7, false}});
}

}  // namespace
}  // namespace morvane
