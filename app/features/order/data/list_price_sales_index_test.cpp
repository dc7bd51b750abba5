// The rows every product's sales at list price are kept in, value by value: what a bill's write
// leaves in them, beside rows of no readable shape already there.
#include "features/order/data/list_price_sales_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Key;
using stowbox::Value;
using stowbox::ValueList;

Value rowOf(double quantity, double revenue, std::int64_t lines) {
    return ValueList{Value(quantity), Value(revenue), Value(lines)};
}

BillLineItem lineOf(const QString& productId, double price, double qty) {
    return {.productId = productId, .name = productId, .price = price, .quantity = qty};
}

TEST(ListPriceSalesEditTest, ABillsWriteLeavesItsProductsRowsAsTheyAreStored) {
    const Bill sale{
        .id = "a",
        .items = {lineOf("tea", 10, 2), lineOf({}, 30, 1), lineOf("tea", 10, 1), lineOf("soup", 90, 0.5)}};
    const Bill edited{.id = "a", .items = {lineOf("tea", 12, 1)}};
    const struct {
        const char* name;
        std::optional<Value> storedTea;  // tea's row before the write
        std::optional<Bill> before, after;
        std::optional<Value> tea, soup;  // the two rows after it; none: absent
    } cases[] = {
        {"a new sale adds a row per product, lines of one product merged", std::nullopt, std::nullopt, sale,
         rowOf(3, 30, 2), rowOf(0.5, 45, 1)},
        {"a stored row counts on", rowOf(1, 12, 1), std::nullopt, sale, rowOf(4, 42, 3), rowOf(0.5, 45, 1)},
        {"a row of no readable shape counts as nothing sold", Value(ValueList{Value(1.0), Value(12.0)}),
         std::nullopt, sale, rowOf(3, 30, 2), rowOf(0.5, 45, 1)},
        {"a lines count stored as a real counts as nothing sold",
         Value(ValueList{Value(1.0), Value(12.0), Value(1.0)}), std::nullopt, sale, rowOf(3, 30, 2),
         rowOf(0.5, 45, 1)},
        {"a bill taken back takes its rows off; a product left with no line goes", rowOf(4, 42, 3), sale,
         std::nullopt, rowOf(1, 12, 1), std::nullopt},
        {"an edit takes the old lines off and counts the new", rowOf(3, 30, 2), sale, edited, rowOf(1, 12, 1),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempStowbox stowbox;
        stowbox::Box<Value> box = stowbox.box("list_sales");
        if (c.storedTea) box.put("tea", *c.storedTea);
        ListPriceSalesEdit edit(box);
        edit.update(c.before ? &*c.before : nullptr, c.after ? &*c.after : nullptr);
        edit.write();
        EXPECT_EQ(box.get("tea"), c.tea);
        EXPECT_EQ(box.get("soup"), c.soup);
        EXPECT_EQ(box.length(), std::size_t(c.tea.has_value()) + std::size_t(c.soup.has_value()));
    }
}

// Over no box, what a making of the summaries hands over to an empty box: every product with a
// line counted, in the order of their ids' bytes.
TEST(ListPriceSalesEditTest, EntriesTakenOverNoBoxAreTheProductsWithALineInIdOrder) {
    ListPriceSalesEdit edit;
    const Bill first{.id = "a", .items = {lineOf("tea", 10, 2), lineOf("Salt", 5, 1)}};
    const Bill second{.id = "b", .items = {lineOf("rice", 60, 1), lineOf("tea", 10, 1), lineOf("Z", 1, 1)}};
    edit.update(nullptr, &first);
    edit.update(nullptr, &second);
    edit.update(&first, nullptr);
    const std::vector<std::pair<Key, Value>> expected = {
        {Key("Z"), rowOf(1, 1, 1)}, {Key("rice"), rowOf(1, 60, 1)}, {Key("tea"), rowOf(1, 10, 1)}};
    EXPECT_EQ(edit.takeEntries(), expected);
    EXPECT_TRUE(edit.takeEntries().empty()) << "handed over once";
}

}  // namespace
}  // namespace morvane
