// The rows every item's sales are kept in, value by value: what a bill's write leaves in its
// items' buckets, beside rows of other items and rows of no readable shape already there.
#include "features/order/data/sold_items_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "features/order/data/bill_id_print.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Key;
using stowbox::Value;
using stowbox::ValueList;

// Repeats the bucket calculation of the code under test, so the cases also pin the key under which
// a row is stored.
Key bucketKeyOf(const std::string& key) {
    return Key(std::uint32_t(stableIdHash(key) % SoldItemsEdit::kBuckets));
}

// The order must match the fields of a stored row, and the parameter types fix the number types:
// quantity and revenue as doubles, the count as a 64-bit integer. A row of other types would be
// dropped as unreadable.
Value rowOf(const std::string& key, const std::string& productId, const std::string& name, double quantity,
            double revenue, const std::string& imagePath, std::int64_t lines) {
    return ValueList{Value(key),     Value(productId), Value(name), Value(quantity),
                     Value(revenue), Value(imagePath), Value(lines)};
}

BillLineItem lineOf(const QString& productId, const QString& name, double price, double qty) {
    return {.productId = productId, .name = name, .price = price, .quantity = qty};
}

// Another item's row, which a write of tea's bucket hands on as it found it.
const Value kOther = rowOf("other", "other", "Other \u0939", 1.5, 30, "/pics/other.png", 2);
// Rows of no readable shape: the next write of their bucket leaves them out.
const Value kTooShort = ValueList{Value("tea"), Value("tea")};
// Has the full seven fields but its quantity as text, so it gets past the size check and fails on
// the type.
const Value kQuantityAsText =
    ValueList{Value("x"), Value(""), Value("x"), Value("1"), Value(1.0), Value(""), Value(1)};
// An entry of a bucket that is a bare text and no row at all.
const Value kNotAList = Value("tea");

// Each case runs one update and one write on a fresh store, then compares the buckets of tea and
// Cake in full, including the order of rows.
TEST(SoldItemsEditTest, ABillsWriteLeavesItsItemsRowsAsTheyAreStored) {
    // The tea lines of 2 and 1 at 10 add up to quantity 3, revenue 30 and a count of 2. The cake
    // has no product id, so its name is its key.
    const Bill teaAndCake{
        .id = "a",
        .items = {lineOf("tea", "Tea", 10, 2), lineOf({}, "Cake", 30, 1), lineOf("tea", "Tea", 10, 1)}};
    Bill renamed{.id = "a", .items = {lineOf("tea", "Masala tea", 12, 1)}};
    renamed.items[0].imagePath = QStringLiteral("/pics/tea.jpg");
    // Three spaces are a picture path that is present but blank once trimmed, which must not
    // replace the stored one.
    Bill blankPicture = renamed;
    blankPicture.items[0].imagePath = QStringLiteral("   ");
    // A name outside ASCII, so that the comparison with the stored text has to convert it to UTF-8
    // first.
    const std::string chai = "\u091a\u093e\u092f";
    const Bill teaNamedInHindi{.id = "h", .items = {lineOf("tea", QString::fromStdString(chai), 10, 1)}};
    // Against a stored "Tee" the length is equal, so only the comparison of the single characters
    // can tell the names apart.
    const Bill teaNamedTea{.id = "t", .items = {lineOf("tea", "Tea", 10, 1)}};
    const struct {
        const char* name;
        std::optional<Value> storedTea;  // tea's bucket before the write
        std::optional<Bill> before, after;
        std::optional<Value> tea, cake;  // the two buckets after it; none: absent
    } cases[] = {
        {"a new sale adds a row per item, lines of one item merged", std::nullopt, std::nullopt, teaAndCake,
         ValueList{rowOf("tea", "tea", "Tea", 3, 30, "", 2)},
         ValueList{rowOf("Cake", "", "Cake", 1, 30, "", 1)}},
        {"another item's row keeps its place; unreadable rows are left out",
         ValueList{kTooShort, kOther, kQuantityAsText, rowOf("tea", "tea", "Tea", 1, 10, "/pics/old.jpg", 1),
                   kNotAList},
         std::nullopt, teaAndCake, ValueList{kOther, rowOf("tea", "tea", "Tea", 4, 40, "/pics/old.jpg", 3)},
         ValueList{rowOf("Cake", "", "Cake", 1, 30, "", 1)}},
        {"a bucket holding nothing readable is made anew", Value(ValueList{kTooShort}), std::nullopt,
         teaAndCake, ValueList{rowOf("tea", "tea", "Tea", 3, 30, "", 2)},
         ValueList{rowOf("Cake", "", "Cake", 1, 30, "", 1)}},
        {"a bill taken back takes its rows off; an emptied bucket goes",
         ValueList{kOther, rowOf("tea", "tea", "Tea", 3, 30, "", 2)}, teaAndCake, std::nullopt,
         ValueList{kOther}, std::nullopt},
        {"an edit takes the old lines off and counts the new with their name and picture",
         ValueList{rowOf("tea", "tea", "Tea", 5, 50, "", 4), kOther}, teaAndCake, renamed,
         ValueList{rowOf("tea", "tea", "Masala tea", 3, 32, "/pics/tea.jpg", 3), kOther}, std::nullopt},
        {"a blank picture keeps the one counted before",
         ValueList{rowOf("tea", "tea", "Tea", 1, 10, "/pics/old.jpg", 1)}, std::nullopt, blankPicture,
         ValueList{rowOf("tea", "tea", "Masala tea", 2, 22, "/pics/old.jpg", 2)}, std::nullopt},
        {"a name of the same length replaces the one counted",
         ValueList{rowOf("tea", "tea", "Tee", 1, 10, "", 1)}, std::nullopt, teaNamedTea,
         ValueList{rowOf("tea", "tea", "Tea", 2, 20, "", 2)}, std::nullopt},
        {"a name in another script replaces the one counted",
         ValueList{rowOf("tea", "tea", "Tea", 1, 10, "", 1)}, std::nullopt, teaNamedInHindi,
         ValueList{rowOf("tea", "tea", chai, 2, 20, "", 2)}, std::nullopt},
        {"a plain name replaces one in another script", ValueList{rowOf("tea", "tea", chai, 1, 10, "", 1)},
         std::nullopt, teaNamedTea, ValueList{rowOf("tea", "tea", "Tea", 2, 20, "", 2)}, std::nullopt},
        {"lines of an item never counted take nothing off", std::nullopt, teaAndCake, std::nullopt,
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempStowbox stowbox;
        stowbox::Box<Value> box = stowbox.box("sold");
        // Cake's bucket is absent at the start of every case. The row of the other item is put
        // into tea's bucket by hand, since the code takes the rows of a bucket as they are and
        // does not check their hash.
        if (c.storedTea) box.put(bucketKeyOf("tea"), *c.storedTea);
        SoldItemsEdit edit(box);
        edit.update(c.before ? &*c.before : nullptr, c.after ? &*c.after : nullptr);
        edit.write();
        EXPECT_EQ(box.get(bucketKeyOf("tea")), c.tea);
        EXPECT_EQ(box.get(bucketKeyOf("Cake")), c.cake);
        // Counts the buckets as well, which would show one stored under an unexpected key. The sum
        // relies on tea and Cake falling in different buckets.
        EXPECT_EQ(box.length(), std::size_t(c.tea.has_value()) + std::size_t(c.cake.has_value()));
    }
}

// Over no box, what a making of the summaries hands over to an empty box: every bucket that holds
// a row, in the order of the buckets' keys, and none that was emptied.
TEST(SoldItemsEditTest, EntriesTakenOverNoBoxAreTheNonEmptyBucketsInKeyOrder) {
    SoldItemsEdit edit;
    const Bill first{.id = "a", .items = {lineOf("tea", "Tea", 10, 2), lineOf("salt", "Salt", 5, 1)}};
    const Bill second{.id = "b", .items = {lineOf({}, "Cake", 30, 1), lineOf("tea", "Tea", 10, 1)}};
    // Three updates gather in one edit with no write between them, so the last one has to find the
    // rows the first one made.
    edit.update(nullptr, &first);
    edit.update(nullptr, &second);
    // Taking the first bill off again leaves tea at 3 - 2 = 1, revenue 30 - 20 = 10 and one line.
    // Salt loses its only line, so its bucket is empty and must not be handed over.
    edit.update(&first, nullptr);
    std::vector<std::pair<Key, Value>> expected = {
        {bucketKeyOf("tea"), ValueList{rowOf("tea", "tea", "Tea", 1, 10, "", 1)}},
        {bucketKeyOf("Cake"), ValueList{rowOf("Cake", "", "Cake", 1, 30, "", 1)}},
    };
    // Which of the two buckets comes first depends on the hashes, so the expected list is sorted
    // by key, the order in which the edit's map is walked.
    std::ranges::sort(expected, {}, [](const auto& entry) { return entry.first.asInt(); });
    EXPECT_EQ(edit.takeEntries(), expected);
    // The first call cleared the edit, so a second one has nothing left to give.
    EXPECT_TRUE(edit.takeEntries().empty()) << "handed over once";
}

}  // namespace
}  // namespace morvane
